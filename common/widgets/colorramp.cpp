/*
 * Builds horizontal colour ramps and the hue stops they can be fed with. createRampImage()
 * computes the first row pixel by pixel and copies it into the others, so the cost of
 * interpolation depends on the width alone.
 */
#include "widgets/colorramp.h"

#include <cstring>

namespace korvadesk {
namespace common {
namespace widgets {

QGradientStops hueSpectrumStops()
{
    return QGradientStops{{0.0, QColor(255, 0, 0)},   {0.166, QColor(255, 255, 0)}, {0.333, QColor(0, 255, 0)},
                          {0.5, QColor(0, 255, 255)}, {0.666, QColor(0, 0, 255)},   {0.833, QColor(255, 0, 255)},
                          {1.0, QColor(255, 0, 0)}};
}

QImage createRampImage(const QGradientStops& stops, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(0));
    if (stops.isEmpty()) {
        std::memset(row, 0, size_t(width) * sizeof(QRgb));
    } else {
        int segment = 0;
        for (int x = 0; x < width; ++x) {
            // A single column takes position 0 instead of dividing by zero. With width 5 the
            // columns sit at 0, 0.25, 0.5, 0.75 and 1; a component going from 0 to 255 then gives
            // 0, 64, 128, 191 and 255.
            const double t = width > 1 ? double(x) / (width - 1) : 0.0;
            // t only grows with x, so the segment need not step back; this relies on stops sorted
            // by position.
            while (segment + 1 < stops.size() && stops.at(segment + 1).first < t)
                ++segment;
            const QGradientStop& a = stops.at(segment);
            if (segment + 1 >= stops.size() || t <= a.first) {
                row[x] = a.second.rgba();
                continue;
            }
            const QGradientStop& b = stops.at(segment + 1);
            const double span = b.first - a.first;
            const double f = span > 0.0 ? (t - a.first) / span : 1.0;
            const QRgb ca = a.second.rgba();
            const QRgb cb = b.second.rgba();
            auto mix = [f](int u, int v) { return int(u + (v - u) * f + 0.5); };
            row[x] = qRgba(mix(qRed(ca), qRed(cb)), mix(qGreen(ca), qGreen(cb)), mix(qBlue(ca), qBlue(cb)),
                           mix(qAlpha(ca), qAlpha(cb)));
        }
    }
    const size_t bytes = size_t(width) * sizeof(QRgb);
    for (int y = 1; y < height; ++y)
        std::memcpy(image.scanLine(y), row, bytes);
    return image;
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
