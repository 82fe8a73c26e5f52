#include "lightshift.h"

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

QImage shiftSource(const QImage& image)
{
    // Qt converts images of 128 KiB and more on its global thread pool and
    // waits there, which would nest threads in the generator's lanes (and
    // never return when the system refuses the pool a thread): bands below
    // that size, before or after, are converted here, each on its own.
    constexpr qint64 PoolThreshold = 128 * 1024;
    // Beyond this the copy would add tens of megabytes per lane to what the
    // largest chains need anyway, for the same bytes.
    constexpr qint64 LargestCopy = 8 * 1024 * 1024;
    const qint64 rowBytes = qint64(image.width()) * 8;
    if (rowBytes * image.height() > LargestCopy)
        return image;
    if (rowBytes * image.height() < PoolThreshold) {
        const QImage converted = image.convertToFormat(QImage::Format_RGBA64_Premultiplied);
        return converted.isNull() ? image : converted;
    }
    QImage result(image.size(), QImage::Format_RGBA64_Premultiplied);
    if (result.isNull())
        return image;
    const int bandRows
        = int(std::max<qint64>(1, (PoolThreshold - 1) / std::max<qint64>(rowBytes, image.bytesPerLine())));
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

} // namespace transformationframe
