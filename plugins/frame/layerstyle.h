#ifndef KORVA_PLUGINS_LAYERSTYLE_H
#define KORVA_PLUGINS_LAYERSTYLE_H

// Steps that the layer styles (glows, shadows, satin) share. They all build
// a mask from the glyph's alpha alone, grown or choked by an elliptic
// element and blurred, and colour it at the end: the colour channels of the
// intermediate images never reach the result, so the mask is worked on as a
// single 8-bit plane (a quarter of the bytes of the four-channel image, with
// the same alpha bytes). Nothing here keeps state between calls.

#include "blockfields.h"
#include "compositing.h"

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QPointF>
#include <QRgb>

#include <opencv2/core.hpp>

#include <array>

namespace transformationframe {

// The largest side a padded canvas may have; QPainter works in 16-bit device
// coordinates beyond that.
constexpr int MaximumCanvasSide = 32767;

// How a style's reach `size` (pixels) divides into a hard part of
// `spread` per cent and a soft rest: radius r = size x spread / 100
// (truncated), sigma = (size - r) / 3 in single precision, so that the
// blur's reach of about 3 sigma ends at `size`; 0.001 when that is not
// positive (a blur of one pixel, which changes nothing).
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
// alone), anchored at its centre, one iteration; then the bytes of
// cv::GaussianBlur with `blurKernel` ((0, 0): derived from sigma), sigma in
// both directions and the border type `blurBorder`. The morphology's border is constant: pixels
// beyond the plane count as 0, so an erosion eats in from the plane's sides
// and a dilation is never fed from outside. These are the bytes of cv::erode
// with BORDER_CONSTANT and value 0, and of cv::dilate with BORDER_CONSTANT
// and the default morphology border value; the work is O(kernel) per pixel
// instead of O(kernel^2). False when the plane, the element or the blur
// kernel is refused.
bool spreadAndBlur(cv::Mat& plane, Morphology morphology, int kernel, cv::Size blurKernel, double sigma,
                   int blurBorder);
// The same with the kernel and sigma of a spread geometry.
bool spreadAndBlur(cv::Mat& plane, Morphology morphology, const SpreadGeometry& geometry, int blurBorder);

// The alpha of an ARGB32 image inside a border of `border` zero bytes on
// every side: the alpha plane of image.copy(-border, -border, w + 2 border,
// h + 2 border). Empty when the image is not ARGB32, the border is negative
// or the canvas would exceed MaximumCanvasSide.
cv::Mat paddedAlpha(const QImage& image, int border);

// What casts a shadow: the glyph's shape, or (inner shadow) everything
// outside it.
enum class Caster { Shape, Outside };

// The caster in a border of `border` pixels (paddedAlpha), spread by the
// geometry's elliptic element, blurred with its sigma (BORDER_DEFAULT) and
// coloured through colorRamp(color, opacity): the soft shape that the
// shadows and the satin move along the light. Null when the image or the
// border is refused.
QImage blurredCaster(const QImage& glyph, Caster caster, int border, const SpreadGeometry& spread, QRgb color,
                     int opacity);

// The pixel words of a colour at every alpha scaled by an opacity: entry a
// is the colour's red, green and blue with alpha floor(a x opacity / 255)
// (opacity clamped to 0..255).
LookUpTable colorRamp(QRgb color, int opacity);

// A new ARGB32 image of an 8-bit plane's size whose every pixel is
// table[the plane's byte]. Null when the plane is not 8-bit single-channel or
// the image cannot be made.
QImage planeThroughTable(const cv::Mat& plane, const LookUpTable& table);

// Glows -------------------------------------------------------------------

namespace detail {
constexpr std::array<quint8, 256> makeGlowCurve()
{
    std::array<quint8, 256> curve{};
    for (int i = 0; i < 128; ++i) {
        curve[size_t(i)] = quint8((i * i) >> 7);
        curve[size_t(255 - i)] = quint8(255 - ((i * i) >> 7));
    }
    return curve;
}
} // namespace detail

// The S-curve that shapes a precise glow's fall-off: for i in 0..127 entry
// i is (i x i) >> 7 and entry 255 - i is 255 - ((i x i) >> 7).
inline constexpr std::array<quint8, 256> glowCurve = detail::makeGlowCurve();

enum class GlowDirection { Inner, Outer };

// What shapes a glow's alpha. Inner glows are strongest at the glyph's edge
// (source 0) or deep inside it (source 1); outer glows ignore the source.
struct GlowShape
{
    GlowDirection direction;
    int source; // 0 edge, 1 centre
    int spread; // 0..100 per cent of the size that stays solid
    int size; // 0..250 pixels of reach
};

// The glow's alpha as an 8-bit plane, of the image's size for an inner glow
// and grown by `size` on every side for an outer one. The softer technique
// chokes (inner) or spreads (outer) the alpha by the spread radius and blurs
// the rest; the precise one maps the Euclidean distance to the edge through
// glowCurve. Empty when the image is not ARGB32, the shape is out of range
// or the pass stopped.
cv::Mat softerGlow(const QImage& image, const GlowShape& shape);
cv::Mat preciseGlow(const QImage& image, const GlowShape& shape);

// The scale from distance to glowCurve index of the precise technique:
// 128 / (size - size x spread / 100) in single precision, 128000 where that
// divisor is below 0.001.
float glowFactor(int size, int spread);

// A glow gradient as 256 pixel words: the stops run from right (position 0)
// to left (position 1), so that a glow alpha of 255 takes the gradient's
// start and 0 its end.
LookUpTable glowGradient(const QGradientStops& stops);

// The pixel word for every glow alpha: the colour (fill type 0) or the
// gradient's entry (fill type 1, its alpha fading out below glow alpha 32),
// at the glow alpha scaled by the opacity.
LookUpTable glowColors(int fillType, QRgb color, const LookUpTable& gradient, int opacity);

// The glow plane coloured into a new ARGB32 image; null when it cannot be
// made.
QImage colorizeGlow(const cv::Mat& glow, const LookUpTable& colors);

// The parameters of both glow plug-ins and their block fields (the outer
// glow has no source field).
struct GlowSettings
{
    int fillType = 0; // 0 colour, 1 gradient
    QColor color = QColor(0, 0, 0);
    QGradientStops gradientStops = defaultGlowStops();
    int opacity = 192;
    int technique = 0; // 0 softer, 1 precise
    int source = 0;
    int spread = 0;
    int size = 2;

    static QGradientStops defaultGlowStops();

    // The fields in block order. Enumerations outside 0..1 read as 0, the
    // colour as opaque, fewer than two stops as the default stops, spread and
    // size clamped; a short block changes nothing.
    void read(BlockReader& in, bool withSource);
    void write(BlockWriter& out, bool withSource) const;
    // The settings with every value in its range, as apply() takes them:
    // setters store what they are given.
    GlowSettings clamped() const;
};

// A glow drawn with the glyph: inside it, keeping the glyph's alpha, or
// around it on a canvas grown by `size`, with the offset moved by the
// border. Null when the image is not ARGB32, a step refuses its input,
// OpenCV fails or memory runs out: this is the glows' apply(), and the one
// place where their steps' exceptions stop.
QImage* applyGlow(const QImage& image, const GlowSettings& settings, const LookUpTable& gradient,
                  GlowDirection direction, QPointF* offset) noexcept;

} // namespace transformationframe

#endif
