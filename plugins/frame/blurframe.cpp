/*
 * Supplies the steps of a blur with a border: growing an image by a transparent margin, wrapping
 * its pixels for OpenCV and blurring them. The blur runs plane by plane through an optional
 * external function, or through cv::GaussianBlur when that function is absent, not worthwhile or
 * declines.
 */
#include "blurframe.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

// The shared library's plane blur (common/imageproc/gaussianblur.cpp), when
// the host has it loaded.
extern "C" __attribute__((weak)) int korvaGaussianBlurPlane(const unsigned char* source, unsigned char* target,
                                                            int width, int height, double sigma, int border);

namespace transformationframe {

// Pixels are read as 32-bit words with alpha in the top byte, so the image must be in a format
// such as ARGB32.
QImage padWithTransparentEdges(const QImage& image, int border)
{
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0 || border < 0)
        return QImage();
    QImage padded(width + 2 * border, height + 2 * border, QImage::Format_ARGB32);
    if (!allocated(padded))
        return QImage();
    constexpr quint32 colorBits = 0x00FFFFFFu;
    for (int y = 0; y < padded.height(); ++y) {
        const bool inside = y >= border && y < height + border;
        // With height 10 and border 3, rows 0 to 2 use source row 0, rows 3 to 12 use rows 0 to 9,
        // and rows 13 to 15 use row 9.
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
    // The matrix does not own the pixels, so the image must outlive it. bits() detaches a shared
    // image first, which keeps writes out of other copies.
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

bool gaussianBlurImage(const cv::Mat& source, cv::Mat& result, double sigma)
{
    // OpenCV's own side for 8-bit planes; below it OpenCV is as quick on
    // large images, whose blur then takes well under a second anyway.
    const int side = cvRound(sigma * 6 + 1) | 1;
    // Sigma 4 gives side 25 and qualifies at any size; sigma 2 gives 13 and qualifies only up to
    // 1024 x 1024 pixels.
    constexpr int WideKernel = 25;
    constexpr int SmallImage = 1 << 20;
    // A weak symbol that nothing defines has a null address, so it is tested before the call.
    if (korvaGaussianBlurPlane && source.type() == CV_8UC4 && (side >= WideKernel || source.total() <= SmallImage)) {
        std::vector<cv::Mat> planes;
        cv::split(source, planes);
        bool handled = true;
        for (cv::Mat& plane : planes) {
            const int done
                = korvaGaussianBlurPlane(plane.data, plane.data, plane.cols, plane.rows, sigma, cv::BORDER_DEFAULT);
            // These two results end the whole blur, with no second try through OpenCV.
            if (done == 0 || done == -2)
                return false;
            // Other negative results fall back to OpenCV. The planes are copies made by split(),
            // so source is still unblurred even if some planes were finished.
            if (done < 0) {
                handled = false;
                break;
            }
        }
        if (handled) {
            // A result that already has this size and type is filled in place, which
            // blurWithBorder() checks afterwards.
            cv::merge(planes, result);
            return true;
        }
    }
    cv::GaussianBlur(source, result, cv::Size(0, 0), sigma, sigma, cv::BORDER_DEFAULT);
    return true;
}

} // namespace transformationframe
