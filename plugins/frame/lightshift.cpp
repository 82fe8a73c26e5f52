#include "lightshift.h"

#include "imageproc/qtimagepool.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace transformationframe {

namespace {
constexpr double Pi = 3.141592653589793;
}

float wrapDegrees(float degrees)
{
    float wrapped = float(std::fmod(double(degrees), 360.0));
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    return wrapped < 360.0f ? wrapped : 0.0f;
}

QPointF towardsLight(float degrees, int distance)
{
    if (!std::isfinite(degrees))
        return QPointF();
    const double theta = double(degrees) * Pi / 180.0;
    return QPointF(std::cos(theta) * distance, -std::sin(theta) * distance);
}

QTransform subPixelTranslation(double tx, double ty)
{
    return QTransform(1.0, 0.0, 1e-9, 0.0, 1.0, 0.0, tx, ty, 1.0);
}

namespace {

QImage copyForShift(const QImage& image)
{
    // Bands below Qt's pool threshold, before and after, stay on this thread.
    using korvadesk::common::imageproc::QtImagePoolThreshold;
    // Beyond this the copy would add tens of megabytes per lane to what the
    // largest chains need anyway, for the same bytes.
    constexpr qint64 LargestCopy = 8 * 1024 * 1024;
    const qint64 rowBytes = qint64(image.width()) * 8;
    if (rowBytes * image.height() > LargestCopy)
        return image;
    if (rowBytes * image.height() < QtImagePoolThreshold) {
        const QImage converted = image.convertToFormat(QImage::Format_RGBA64_Premultiplied);
        return converted.isNull() ? image : converted;
    }
    QImage result(image.size(), QImage::Format_RGBA64_Premultiplied);
    if (result.isNull())
        return image;
    const int bandRows
        = int(std::max<qint64>(1, (QtImagePoolThreshold - 1) / std::max<qint64>(rowBytes, image.bytesPerLine())));
    for (int top = 0; top < image.height(); top += bandRows) {
        const int rows = std::min(bandRows, image.height() - top);
        const QImage band(image.constScanLine(top), image.width(), rows, image.bytesPerLine(), image.format());
        const QImage converted = band.convertToFormat(QImage::Format_RGBA64_Premultiplied);
        if (converted.isNull())
            return image;
        for (int y = 0; y < rows; ++y)
            std::memcpy(result.scanLine(top + y), converted.constScanLine(y), size_t(rowBytes));
    }
    return result;
}

QImage probeDraw(const QImage& source, QPainter::CompositionMode mode, double tx, double ty)
{
    QImage canvas(source.width() + 6, source.height() + 6, QImage::Format_ARGB32);
    if (canvas.isNull())
        return QImage();
    canvas.fill(mode == QPainter::CompositionMode_SourceOver ? 0u : 0x80C04020u);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(mode);
    painter.setWorldTransform(subPixelTranslation(tx, ty));
    painter.drawImage(0, 0, source);
    return canvas;
}

// Which routine premultiplies the sampled pixels is Qt's choice, by
// processor. Its AVX2 and plain routines give every pixel the values the
// copy holds; its SSE4.1 routine rounds the pixels left over after its
// groups of four another way, so there the copy would draw other bytes.
// Small odd widths leave such pixels: the copy is used where a probe of them
// draws the same bytes both ways.
bool copyDrawsTheSame()
{
    static const bool same = [] {
        quint32 seed = 0x2545F491u;
        for (int width : {1, 3, 5, 7}) {
            QImage source(width, 5, QImage::Format_ARGB32);
            if (source.isNull())
                return false;
            for (int y = 0; y < source.height(); ++y) {
                auto* line = reinterpret_cast<quint32*>(source.scanLine(y));
                for (int x = 0; x < width; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    line[x] = seed;
                }
            }
            const QImage copy = copyForShift(source);
            if (copy.format() != QImage::Format_RGBA64_Premultiplied)
                return false; // no memory: nothing was learnt
            for (int step = 0; step < 16; ++step) {
                const double tx = 2.0 + step * 11 / 64.0, ty = 1.0 + step * 7 / 64.0;
                for (QPainter::CompositionMode mode :
                     {QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Source,
                      QPainter::CompositionMode_Xor}) {
                    const QImage expected = probeDraw(source, mode, tx, ty);
                    if (expected.isNull() || probeDraw(copy, mode, tx, ty) != expected)
                        return false;
                }
            }
        }
        return true;
    }();
    return same;
}

} // namespace

QImage shiftSource(const QImage& image)
{
    return copyDrawsTheSame() ? copyForShift(image) : image;
}

} // namespace transformationframe
