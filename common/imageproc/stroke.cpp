#include "imageproc/stroke.h"
#include "imageproc/ellipticmorphology.h"
#include "imageproc/scratchbuffer.h"

#include <QImage>

#include <opencv2/core.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

enum StrokePosition { Outside = 0, Center = 1, Inside = 2 };

// The image's own pixels as a matrix, without a copy; results written into
// the matrix land in the image.
cv::Mat wrap(QImage& image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

// The three large images of a stroke (the enlarged shape, its dilation and
// its erosion) live in memory that each thread keeps for its next glyph.
thread_local ScratchBuffer tShape, tDilated, tEroded;

struct TrimScratch {
    ~TrimScratch()
    {
        tShape.trim();
        tDilated.trim();
        tEroded.trim();
    }
};

// An ARGB32 image over scratch memory; null when that cannot be had.
QImage scratchImage(ScratchBuffer& buffer, int width, int height)
{
    const int bytesPerLine = 4 * width;
    uchar* data = buffer.get(size_t(bytesPerLine) * size_t(height));
    return data ? QImage(data, width, height, bytesPerLine, QImage::Format_ARGB32) : QImage();
}

// Each pixel becomes a factor x factor block of itself: what
// QImage::scaledToWidth(factor * width, Qt::FastTransformation) gives, done
// on scan lines (Qt goes through its general transform here, several times
// slower than the morphology that follows).
QImage enlarge(const QImage& image, int factor)
{
    QImage large = scratchImage(tShape, image.width() * factor, image.height() * factor);
    if (large.isNull())
        return large;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const quint32* in = reinterpret_cast<const quint32*>(image.constScanLine(y));
        quint32* first = reinterpret_cast<quint32*>(large.scanLine(y * factor));
        for (int x = 0; x < width; ++x)
            for (int i = 0; i < factor; ++i)
                first[x * factor + i] = in[x];
        for (int i = 1; i < factor; ++i)
            std::memcpy(large.scanLine(y * factor + i), first, size_t(large.bytesPerLine()));
    }
    return large;
}

// Smooth reduction turns partly covered blocks into partial alpha.
QImage* reduce(const QImage& image, int width)
{
    const QImage reduced = image.scaledToWidth(width, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    if (reduced.isNull())
        return nullptr;
    return new (std::nothrow) QImage(reduced);
}

// Enlarged images must fit a QImage; anything bigger is refused before any
// size is formed in int.
bool fitsEnlarged(qint64 width, qint64 height, int factor)
{
    const qint64 w = width * factor, h = height * factor;
    return w > 0 && h > 0 && w <= 32767 * 4 && h <= 32767 * 4 && w * h * 4 <= qint64(INT_MAX);
}

// Outside: the dilated shape less the shape, at twice the resolution.
// Centre: the dilation less the erosion, at four times (half of a half-pixel
// width must still be a whole pixel). Inside: the shape less its erosion, at
// twice; the border counts as empty, so the band also runs along the edges
// of the image that the shape touches.
QImage* band(const QImage& image, int position, int pad, int k)
{
    const QImage source = pad > 0 ? image.copy(-pad, -pad, image.width() + 2 * pad, image.height() + 2 * pad) : image;
    if (source.isNull())
        return nullptr;
    QImage shape = enlarge(source, position == Center ? 4 : 2);
    if (shape.isNull())
        return nullptr;
    cv::Mat s = wrap(shape);
    // The morphology of the shape into an image of its own over scratch memory.
    auto morphology = [&](ScratchBuffer& memory, bool dilate, QImage& result, cv::Mat& matrix) {
        result = scratchImage(memory, shape.width(), shape.height());
        if (result.isNull())
            return false;
        matrix = wrap(result);
        return dilate ? dilateEllipse(s, matrix, k) : erodeEllipse(s, matrix, k);
    };
    QImage dilated, eroded;
    cv::Mat d, e;
    if (position == Inside) {
        if (!morphology(tEroded, false, eroded, e))
            return nullptr;
        cv::subtract(s, e, s, cv::noArray(), -1);
        return reduce(shape, source.width());
    }
    if (!morphology(tDilated, true, dilated, d))
        return nullptr;
    if (position == Center) {
        if (!morphology(tEroded, false, eroded, e))
            return nullptr;
        cv::subtract(d, e, d, cv::noArray(), -1);
    } else {
        cv::subtract(d, s, d, cv::noArray(), -1);
    }
    return reduce(dilated, source.width());
}

} // namespace

QImage* createStrokeFromImage(const QImage* image, float width, int position)
{
    if (!image || image->format() != QImage::Format_ARGB32 || !std::isfinite(width))
        return nullptr;
    // Half-pixel steps: twice the resolution makes them whole.
    const float w = float(std::round(2.0 * double(width)) * 0.5);
    if (!(w > 0.0f))
        return nullptr;
    if (position != Center && position != Inside)
        position = Outside;

    const double padExact = std::ceil(double(w));
    const int factor = position == Center ? 4 : 2;
    const qint64 margin = position == Inside ? 0 : qint64(std::min(padExact, 1.0e9));
    if (!fitsEnlarged(image->width() + 2 * margin, image->height() + 2 * margin, factor))
        return nullptr;
    const int pad = int(margin);
    // The disc's radius, 2w enlarged pixels, is w source pixels at twice the
    // resolution and w / 2 at four times. Only the inside band can meet a
    // disc wider than its image; every disc that reaches past all edges
    // erodes the image to nothing alike, so the size is capped there.
    const qint64 widest = 2 * qint64(factor) * std::max(image->width(), image->height()) + 1;
    const int k = int(std::min(double(4.0f * w + 1.0f), double(widest)));

    const TrimScratch trim;
    try {
        return band(*image, position, pad, k);
    } catch (const cv::Exception&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
