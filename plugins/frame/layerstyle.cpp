#include "layerstyle.h"

#include "imageproc/ellipticmorphology.h"
#include "imageproc/pixelcomponents.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>

using namespace korvadesk::common;

namespace transformationframe {

SpreadGeometry spreadGeometry(int size, int spread)
{
    SpreadGeometry geometry;
    geometry.radius = size * spread / 100;
    geometry.sigma = float(size - geometry.radius) / 3.0f;
    if (!(geometry.sigma > 0.0f))
        geometry.sigma = 0.001f;
    return geometry;
}

bool spreadAndBlur(cv::Mat& plane, Morphology morphology, int kernel, cv::Size blurKernel, double sigma, int blurBorder)
{
    if (plane.empty() || plane.type() != CV_8UC1 || kernel < 1 || kernel % 2 == 0)
        return false;
    try {
        cv::Mat morphed;
        if (kernel > 1) {
            const bool done = morphology == Morphology::Dilate ? imageproc::dilateEllipse(plane, morphed, kernel)
                                                               : imageproc::erodeEllipse(plane, morphed, kernel);
            if (!done)
                return false;
        }
        // Back into the caller's memory (the plane may be a header over an
        // image): the destination has the source's size and type, so OpenCV
        // writes it in place.
        cv::GaussianBlur(kernel > 1 ? morphed : plane, plane, blurKernel, sigma, sigma, blurBorder);
        return true;
    } catch (...) {
        return false;
    }
}

bool spreadAndBlur(cv::Mat& plane, Morphology morphology, const SpreadGeometry& geometry, int blurBorder)
{
    return spreadAndBlur(plane, morphology, geometry.kernel(), cv::Size(0, 0), double(geometry.sigma), blurBorder);
}

cv::Mat paddedAlpha(const QImage& image, int border)
{
    const int width = image.width();
    const int height = image.height();
    if (image.format() != QImage::Format_ARGB32 || image.isNull() || border < 0
        || qint64(width) + 2 * qint64(border) > MaximumCanvasSide
        || qint64(height) + 2 * qint64(border) > MaximumCanvasSide)
        return cv::Mat();
    try {
        cv::Mat plane = cv::Mat::zeros(height + 2 * border, width + 2 * border, CV_8UC1);
        for (int y = 0; y < height; ++y) {
            const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(y));
            uchar* out = plane.ptr<uchar>(y + border) + border;
            for (int x = 0; x < width; ++x)
                out[x] = uchar(in[x] >> 24);
        }
        return plane;
    } catch (...) {
        return cv::Mat();
    }
}

LookUpTable colourRamp(QRgb colour, int opacity)
{
    const quint8* scaled = imageproc::mLUT1.data() + std::clamp(opacity, 0, 255);
    const quint32 rgb = colour & 0x00FFFFFFu;
    LookUpTable ramp;
    for (int a = 0; a < 256; ++a)
        ramp[size_t(a)] = quint32(scaled[a * 256]) << 24 | rgb;
    return ramp;
}

QImage planeThroughTable(const cv::Mat& plane, const LookUpTable& table)
{
    if (plane.empty() || plane.type() != CV_8UC1)
        return QImage();
    QImage image(plane.cols, plane.rows, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < plane.rows; ++y) {
        const uchar* in = plane.ptr<uchar>(y);
        auto* out = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < plane.cols; ++x)
            out[x] = table[in[x]];
    }
    return image;
}

} // namespace transformationframe
