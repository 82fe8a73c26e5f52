#ifndef KORVA_PLUGINS_BLURFRAME_H
#define KORVA_PLUGINS_BLURFRAME_H

// The padding and image wrapping shared by the blur plug-ins. They link Qt
// and OpenCV only, so this is compiled into each of them.

#include <QImage>
#include <QPointF>

#include "stepreport.h"

#include <opencv2/core.hpp>

namespace transformationframe {

// The image grown by `border` pixels on every side. The border repeats the
// colour of the nearest edge pixel with alpha 0, so that blurring the four
// channels independently neither darkens nor tints the edges. A null image
// when the grown image cannot be made.
QImage padWithTransparentEdges(const QImage& image, int border);

// A header over the image's own pixels, no copy.
cv::Mat wrapImage(QImage& image);

// cv::GaussianBlur of a four-channel 8-bit image with ksize (0, 0), sigma
// both ways and BORDER_DEFAULT, into `result` (allocated, of the source's
// size and type). Where the host has the shared library loaded, wide
// kernels and small images go channel by channel through its blur: the same
// bytes, several times faster for wide kernels, and it gives up when the
// pass stops. False when it stopped or failed (the cause is reported).
bool gaussianBlurImage(const cv::Mat& source, cv::Mat& result, double sigma);

// Pads the image, runs `blur(source, result)` from the padded image into a
// new one of the same size and moves the anchor by the border. Null when the
// border is negative or too large, memory runs out, OpenCV refuses or the
// blur returns false (stopped or failed).
template <class Blur>
QImage* blurWithBorder(const QImage& image, qint64 border, QPointF* offset, Blur blur)
{
    if (border < 0 || image.width() + 2 * border > 32767 || image.height() + 2 * border > 32767)
        return nullptr;
    QImage padded = padWithTransparentEdges(image, int(border));
    if (padded.isNull())
        return nullptr;
    auto* result = new QImage(padded.size(), QImage::Format_ARGB32);
    if (!allocated(*result)) {
        delete result;
        return nullptr;
    }
    try {
        const cv::Mat source = wrapImage(padded);
        cv::Mat target = wrapImage(*result);
        if (!blur(source, target)) {
            delete result;
            return nullptr;
        }
        // The result must have been written in place, not reallocated.
        if (target.data != result->bits()) {
            delete result;
            return nullptr;
        }
    } catch (...) {
        reportCurrentException();
        delete result;
        return nullptr;
    }
    if (offset)
        *offset += QPointF(double(border), double(border));
    return result;
}

} // namespace transformationframe

#endif
