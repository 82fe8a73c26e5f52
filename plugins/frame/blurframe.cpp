#include "blurframe.h"

#include <cstring>

namespace transformationframe {

QImage padWithTransparentEdges(const QImage& image, int border)
{
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0 || border < 0)
        return QImage();
    QImage padded(width + 2 * border, height + 2 * border, QImage::Format_ARGB32);
    if (padded.isNull())
        return QImage();
    constexpr quint32 colorBits = 0x00FFFFFFu;
    for (int y = 0; y < padded.height(); ++y) {
        const bool inside = y >= border && y < height + border;
        const int sourceRow = y < border ? 0 : (y < height + border ? y - border : height - 1);
        const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(sourceRow));
        auto* out = reinterpret_cast<quint32*>(padded.scanLine(y));
        const quint32 left = in[0] & colorBits;
        const quint32 right = in[width - 1] & colorBits;
        for (int x = 0; x < border; ++x)
            out[x] = left;
        quint32* middle = out + border;
        if (inside) {
            std::memcpy(middle, in, size_t(width) * 4);
        } else {
            for (int x = 0; x < width; ++x)
                middle[x] = in[x] & colorBits;
        }
        for (int x = width + border; x < width + 2 * border; ++x)
            out[x] = right;
    }
    return padded;
}

cv::Mat wrapImage(QImage& image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

} // namespace transformationframe
