#ifndef KORVA_PLUGINS_LAYERSTYLE_H
#define KORVA_PLUGINS_LAYERSTYLE_H

// Steps that the layer styles (glows, shadows, satin) share. They all build
// a mask from the glyph's alpha alone, grown or choked by an elliptic
// element and blurred, and colour it at the end: the colour channels of the
// intermediate images never reach the result, so the mask is worked on as a
// single 8-bit plane (a quarter of the bytes of the four-channel image, with
// the same alpha bytes). Nothing here keeps state between calls.

#include "compositing.h"

#include <QImage>
#include <QRgb>

#include <opencv2/core.hpp>

namespace transformationframe {

// The largest side a padded canvas may have; QPainter works in 16-bit device
// coordinates beyond that.
constexpr int MaximumCanvasSide = 32767;

// How a style's reach `size` (pixels) divides into a hard part of
// `spread` per cent and a soft rest: radius r = size x spread / 100
// (truncated), sigma = (size - r) / 3 in single precision, 0.001 when that
// is not positive (a blur of one pixel, which changes nothing).
struct SpreadGeometry
{
    int radius;
    float sigma;

    int kernel() const { return 2 * radius + 1; }
};
SpreadGeometry spreadGeometry(int size, int spread);

enum class Morphology { Dilate, Erode };

// In place on an 8-bit single-channel plane: a dilation (Dilate) or erosion
// (Erode) by the elliptic element of side `kernel` (odd, 1 leaves the plane
// alone), anchored at its centre, one iteration; then cv::GaussianBlur with
// `blurKernel` ((0, 0): derived from sigma), sigma in both directions and
// the border type `blurBorder`. The morphology's border is constant: pixels
// beyond the plane count as 0, so an erosion eats in from the plane's sides
// and a dilation is never fed from outside. These are the bytes of cv::erode
// with BORDER_CONSTANT and value 0, and of cv::dilate with BORDER_CONSTANT
// and the default morphology border value; the work is O(kernel) per pixel
// instead of O(kernel^2). False when the plane is refused, OpenCV fails or
// memory runs out.
bool spreadAndBlur(cv::Mat& plane, Morphology morphology, int kernel, cv::Size blurKernel, double sigma,
                   int blurBorder);
// The same with the kernel and sigma of a spread geometry.
bool spreadAndBlur(cv::Mat& plane, Morphology morphology, const SpreadGeometry& geometry, int blurBorder);

// The alpha of an ARGB32 image inside a border of `border` zero bytes on
// every side: the alpha plane of image.copy(-border, -border, w + 2 border,
// h + 2 border). Empty when the image is not ARGB32, the border is negative,
// the canvas would exceed MaximumCanvasSide or memory runs out.
cv::Mat paddedAlpha(const QImage& image, int border);

// The pixel words of a colour at every alpha scaled by an opacity: entry a
// is the colour's red, green and blue with alpha floor(a x opacity / 255)
// (opacity clamped to 0..255).
LookUpTable colourRamp(QRgb colour, int opacity);

// A new ARGB32 image of an 8-bit plane's size whose every pixel is
// table[the plane's byte]. Null when the plane is not 8-bit single-channel or
// the image cannot be made.
QImage planeThroughTable(const cv::Mat& plane, const LookUpTable& table);

} // namespace transformationframe

#endif
