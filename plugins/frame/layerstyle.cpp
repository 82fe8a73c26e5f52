/*
 * Builds glow and shadow images from a glyph's alpha in three stages: padding the alpha into an
 * 8-bit plane, reshaping that plane, and turning every byte into a pixel through a 256-entry
 * table. Shadows take this path in blurredCaster. Glows enter at applyGlow, which clamps the
 * settings, and drawGlow then picks the softer route (morphology and blur) or the precise one
 * (distance to the edge) before composing glow and glyph. A stage that fails or is interrupted
 * hands back an empty plane or a null image, so each caller tests the result before going on. The
 * gradient table is made beforehand with glowGradient and passed in, so it has to match the stops
 * in the settings.
 */
#include "layerstyle.h"

#include "transformationframe.h"

#include "imageproc/distancetransform.h"
#include "imageproc/ellipticmorphology.h"
#include "imageproc/gaussianblur.h"
#include "korva/korvagradient.h"
#include "imageproc/pixelcomponents.h"

#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace korvadesk::common;

namespace transformationframe {

SpreadGeometry spreadGeometry(int size, int spread)
{
    SpreadGeometry geometry;
    // Integer division drops the fraction and the soft rest takes it up: size 3 with spread 50
    // gives radius 1 and sigma 2/3, size 10 with spread 50 gives radius 5 and sigma 5/3.
    geometry.radius = size * spread / 100;
    geometry.sigma = float(size - geometry.radius) / 3.0f;
    // Spread 100 leaves no soft rest, and a zero sigma together with the (0, 0) blur kernel would
    // be refused by spreadAndBlur.
    if (!(geometry.sigma > 0.0f))
        geometry.sigma = 0.001f;
    return geometry;
}

bool spreadAndBlur(cv::Mat& plane, Morphology morphology, int kernel, cv::Size blurKernel, double sigma, int blurBorder)
{
    // A blur kernel of (0, 0) is accepted only with a positive sigma, since the kernel's size then
    // has to come from sigma. Otherwise both sides must be positive and odd, so that the kernel
    // has a centre pixel.
    const bool derivedBlur = blurKernel == cv::Size(0, 0) && sigma > 0.0;
    const bool oddBlur
        = blurKernel.width > 0 && blurKernel.height > 0 && blurKernel.width % 2 == 1 && blurKernel.height % 2 == 1;
    if (plane.empty() || plane.type() != CV_8UC1 || kernel < 1 || kernel % 2 == 0 || !(derivedBlur || oddBlur))
        return false;
    // The morphology writes to a separate plane, so a refusal there leaves the caller's plane as
    // it was. With kernel 1 this stays empty and the blur reads the plane directly.
    cv::Mat morphed;
    if (kernel > 1) {
        const bool done = morphology == Morphology::Dilate ? imageproc::dilateEllipse(plane, morphed, kernel)
                                                           : imageproc::erodeEllipse(plane, morphed, kernel);
        if (!done)
            return false;
    }
    // Back into the caller's memory (the plane may be a header over an
    // image): the destination has the source's size and type, so the blur
    // writes it in place.
    return imageproc::gaussianBlur(kernel > 1 ? morphed : plane, plane, blurKernel, sigma, sigma, blurBorder);
}

bool spreadAndBlur(cv::Mat& plane, Morphology morphology, const SpreadGeometry& geometry, int blurBorder)
{
    return spreadAndBlur(plane, morphology, geometry.kernel(), cv::Size(0, 0), double(geometry.sigma), blurBorder);
}

cv::Mat paddedAlpha(const QImage& image, int border)
{
    const int width = image.width();
    const int height = image.height();
    // The sums are widened to 64 bits before the comparison, so a huge border cannot overflow int
    // and slip under the limit. The int sizes computed below rely on this check.
    if (image.format() != QImage::Format_ARGB32 || image.isNull() || border < 0
        || qint64(width) + 2 * qint64(border) > MaximumCanvasSide
        || qint64(height) + 2 * qint64(border) > MaximumCanvasSide)
        return cv::Mat();
    cv::Mat plane = cv::Mat::zeros(height + 2 * border, width + 2 * border, CV_8UC1);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(y));
        // Shifted by the border both down and across: with border 10, image pixel (0, 0) lands at
        // plane position (10, 10). Pixels not written here keep the zero from the allocation.
        uchar* out = plane.ptr<uchar>(y + border) + border;
        for (int x = 0; x < width; ++x)
            out[x] = uchar(in[x] >> 24);
    }
    return plane;
}

QImage blurredCaster(const QImage& glyph, Caster caster, int border, const SpreadGeometry& spread, QRgb color,
                     int opacity)
{
    cv::Mat plane = paddedAlpha(glyph, border);
    if (plane.empty())
        return QImage();
    // Inverting after the padding turns the border's zeros into 255, so the surroundings of the
    // image cast as well. Inside the image an alpha of 200 becomes 55.
    if (caster == Caster::Outside)
        cv::bitwise_not(plane, plane);
    if (!spreadAndBlur(plane, Morphology::Dilate, spread, cv::BORDER_DEFAULT) || stepInterrupted())
        return QImage();
    return planeThroughTable(plane, colorRamp(color, opacity));
}

LookUpTable colorRamp(QRgb color, int opacity)
{
    // The table is laid out in rows of 256 by alpha, so starting at the opacity and stepping by
    // 256 walks one column. With opacity 128, alpha 100 gives floor(100 x 128 / 255) = 50.
    const quint8* scaled = imageproc::mLUT1.data() + std::clamp(opacity, 0, 255);
    const quint32 rgb = color & 0x00FFFFFFu;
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
    if (!allocated(image))
        return image;
    constexpr int RowsBetweenStopChecks = 64;
    for (int y = 0; y < plane.rows; ++y) {
        // Polled at rows 63, 127 and so on, which keeps the cost low; a plane of fewer than 64
        // rows is finished without a check.
        if (y % RowsBetweenStopChecks == RowsBetweenStopChecks - 1 && stepInterrupted())
            return QImage();
        const uchar* in = plane.ptr<uchar>(y);
        auto* out = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < plane.cols; ++x)
            out[x] = table[in[x]];
    }
    return image;
}

// Glows -------------------------------------------------------------------

namespace {

bool usableShape(const QImage& image, const GlowShape& shape)
{
    // These ranges also keep size x spread at 25000 or less, so the integer products in
    // spreadGeometry and glowFactor cannot overflow.
    return image.format() == QImage::Format_ARGB32 && !image.isNull() && shape.size >= 0 && shape.size <= 250
        && shape.spread >= 0 && shape.spread <= 100;
}

// The exact Euclidean distance of every non-zero pixel to the nearest zero
// one; 0 on the zero pixels. Empty when the pass stopped.
cv::Mat distanceToOutside(const cv::Mat& plane)
{
    cv::Mat distance;
    if (!imageproc::preciseDistanceTransform(plane, distance))
        return cv::Mat();
    return distance;
}

// glowCurve at round(clamp(value, 0, 255)), halves away from zero. The
// difference value - floor is exact in single precision in this range, so
// no half is lost to the addition of 0.5.
inline quint8 curveAt(float value)
{
    // The negated test sends NaN to the first entry along with zero and negative values, before
    // the conversion to int, which would be undefined for NaN.
    if (!(value > 0.0f))
        return glowCurve[0];
    if (value >= 255.0f)
        return glowCurve[255];
    // For example 127.5 truncates to 127, its remainder of 0.5 raises the index to 128, and the
    // curve gives 129. The early returns keep the index within 0..255.
    int index = int(value);
    if (value - float(index) >= 0.5f)
        ++index;
    return glowCurve[size_t(index)];
}

cv::Mat softerGlowOf(const QImage& image, const GlowShape& shape)
{
    const bool inner = shape.direction == GlowDirection::Inner;
    // An inner glow stays within the glyph and needs no margin, while an outer one needs `size`
    // pixels on every side to fade out in.
    cv::Mat plane = paddedAlpha(image, inner ? 0 : shape.size);
    // An inner glow chokes the glyph with its sides as outside; an outer one
    // spreads it over its canvas.
    if (plane.empty()
        || !spreadAndBlur(plane, inner ? Morphology::Erode : Morphology::Dilate,
                          spreadGeometry(shape.size, shape.spread), inner ? cv::BORDER_CONSTANT : cv::BORDER_DEFAULT))
        return cv::Mat();
    // Strongest at the edge: where the choked, blurred glyph is weakest.
    if (inner && shape.source == 0)
        cv::bitwise_not(plane, plane);
    return plane;
}

cv::Mat preciseGlowOf(const QImage& image, const GlowShape& shape)
{
    const float size = float(shape.size);
    const float k = glowFactor(shape.size, shape.spread);
    if (shape.direction == GlowDirection::Inner) {
        // One transparent pixel around the image, so that a glyph running
        // into the image's side has its edge there.
        const cv::Mat alpha = paddedAlpha(image, 1);
        if (alpha.empty())
            return cv::Mat();
        // The alpha is not thresholded here: even a faint pixel counts as inside, and distances
        // run to the nearest fully transparent one.
        const cv::Mat distance = distanceToOutside(alpha);
        if (distance.empty())
            return cv::Mat();
        cv::Mat glow(image.height(), image.width(), CV_8UC1);
        // XOR with 0xFF is 255 minus the value, which turns a glow that is strongest at the edge
        // into one that is strongest at the centre.
        const quint8 flip = shape.source == 1 ? 0xFF : 0x00;
        for (int y = 0; y < glow.rows; ++y) {
            // Skips the one-pixel margin, so that distances line up with the image's own pixels.
            const float* d = distance.ptr<float>(y + 1) + 1;
            uchar* out = glow.ptr<uchar>(y);
            for (int x = 0; x < glow.cols; ++x)
                out[x] = curveAt((size - d[x]) * k) ^ flip;
        }
        return glow;
    }
    cv::Mat alpha = paddedAlpha(image, shape.size);
    if (alpha.empty())
        return cv::Mat();
    // Alpha 129 and above becomes 255 and the rest 0. The two distance passes need a two-valued
    // plane, so that its inverse is exactly the other side of the edge.
    cv::threshold(alpha, alpha, 128, 255, cv::THRESH_BINARY);
    const cv::Mat inside = distanceToOutside(alpha);
    if (inside.empty())
        return cv::Mat();
    // The inside distances must be taken before this inversion, which overwrites the shape they
    // are measured on.
    cv::bitwise_not(alpha, alpha);
    const cv::Mat outside = distanceToOutside(alpha);
    if (outside.empty())
        return cv::Mat();
    // The signed distance to the edge, shifted by the size: the plane is
    // reused for the glow.
    for (int y = 0; y < alpha.rows; ++y) {
        const float* in = inside.ptr<float>(y);
        const float* out = outside.ptr<float>(y);
        uchar* glow = alpha.ptr<uchar>(y);
        for (int x = 0; x < alpha.cols; ++x)
            glow[x] = curveAt(((in[x] - out[x]) + size) * k);
    }
    return alpha;
}

} // namespace

cv::Mat softerGlow(const QImage& image, const GlowShape& shape)
{
    return usableShape(image, shape) ? softerGlowOf(image, shape) : cv::Mat();
}

cv::Mat preciseGlow(const QImage& image, const GlowShape& shape)
{
    return usableShape(image, shape) ? preciseGlowOf(image, shape) : cv::Mat();
}

float glowFactor(int size, int spread)
{
    // Unlike the radius in spreadGeometry, the spread part keeps its fraction: size 3 with spread
    // 50 divides by 1.5. At spread 100 the divisor is 0, and the large factor makes the glow a
    // hard step.
    const double divisor = double(size) - double(size * spread) / 100.0;
    return divisor < 0.001 ? 128000.0f : float(128.0 / divisor);
}

LookUpTable glowGradient(const QGradientStops& stops)
{
    LookUpTable table{};
    const QImage row = gradientRow(stops, QPointF(256.0, 0.0), QPointF(0.0, 0.0));
    // A null row leaves the zero-initialised table, so the glow is drawn fully transparent instead
    // of failing.
    if (!row.isNull())
        std::copy_n(reinterpret_cast<const quint32*>(row.constScanLine(0)), 256, table.begin());
    return table;
}

LookUpTable glowColors(int fillType, QRgb color, const LookUpTable& gradient, int opacity)
{
    if (fillType == 0)
        return colorRamp(color, opacity);
    const quint8* scaled = imageproc::mLUT1.data() + std::clamp(opacity, 0, 255);
    LookUpTable words;
    for (int a = 0; a < 256; ++a) {
        const quint32 entry = gradient[size_t(a)];
        // Faint glow fades the gradient out linearly below alpha 32.
        const int fade = imageproc::mLUT1[size_t((entry >> 24) * 256 + std::min(8 * a, 255))];
        words[size_t(a)] = quint32(scaled[fade * 256]) << 24 | (entry & 0x00FFFFFFu);
    }
    return words;
}

QImage colorizeGlow(const cv::Mat& glow, const LookUpTable& colors)
{
    return planeThroughTable(glow, colors);
}

QGradientStops GlowSettings::defaultGlowStops()
{
    return getDefaultGradientStops();
}

void GlowSettings::read(BlockReader& in, bool withSource)
{
    // Everything is read into locals first, in the order write() uses, and the members are
    // assigned only once the block proves complete. Reading the enumerations unsigned lets one
    // comparison catch negative values too.
    const quint32 storedFillType = in.readUInt32();
    const QColor storedColor = in.readRgbBytes();
    QGradientStops storedStops = in.readStops();
    const quint8 storedOpacity = in.readUInt8();
    const quint32 storedTechnique = in.readUInt32();
    const quint32 storedSource = withSource ? in.readUInt32() : 0u;
    const qint32 storedSpread = in.readInt32();
    const qint32 storedSize = in.readInt32();
    if (!in.complete())
        return;
    if (storedStops.size() <= 1)
        storedStops = defaultGlowStops();
    fillType = storedFillType < 2 ? int(storedFillType) : 0;
    color = storedColor;
    gradientStops = storedStops;
    opacity = storedOpacity;
    technique = storedTechnique < 2 ? int(storedTechnique) : 0;
    // Without a source field the member keeps its value instead of being reset by the placeholder
    // 0.
    if (withSource)
        source = storedSource < 2 ? int(storedSource) : 0;
    spread = std::clamp(storedSpread, 0, 100);
    size = std::clamp(storedSize, 0, 250);
}

void GlowSettings::write(BlockWriter& out, bool withSource) const
{
    // Values go out as the setters left them, without clamping; read() brings them into range. The
    // opacity takes a single byte, so only its low eight bits are stored.
    out.writeInt32(fillType);
    out.writeRgbBytes(color);
    out.writeStops(gradientStops);
    out.writeUInt8(quint8(opacity & 0xFF));
    out.writeInt32(technique);
    if (withSource)
        out.writeInt32(source);
    out.writeInt32(spread);
    out.writeInt32(size);
}

GlowSettings GlowSettings::clamped() const
{
    // Any value other than 1 falls back to 0, the same rule read() applies to stored enumerations.
    auto choice = [](int value) { return value == 1 ? 1 : 0; };
    GlowSettings settings = *this;
    settings.fillType = choice(fillType);
    settings.technique = choice(technique);
    settings.source = choice(source);
    settings.opacity = std::clamp(opacity, 0, 255);
    settings.spread = std::clamp(spread, 0, 100);
    settings.size = std::clamp(size, 0, 250);
    return settings;
}

namespace {

// The glow coloured and drawn with the glyph, the settings in range.
QImage* drawGlow(const QImage& image, const GlowSettings& s, const LookUpTable& gradient, GlowDirection direction,
                 QPointF* offset)
{
    const GlowShape shape{direction, s.source, s.spread, s.size};
    const cv::Mat plane = s.technique == 1 ? preciseGlow(image, shape) : softerGlow(image, shape);
    if (plane.empty() || stepInterrupted())
        return nullptr;
    const QImage glow = colorizeGlow(plane, glowColors(s.fillType, s.color.rgb(), gradient, s.opacity));
    if (glow.isNull() || stepInterrupted())
        return nullptr;
    // Owned here until the end, so that every early return frees it; release() then passes
    // ownership to the caller.
    auto result = std::make_unique<QImage>(glow.size(), QImage::Format_ARGB32);
    if (!allocated(*result) || !clearedInBands(*result))
        return nullptr;
    QPainter painter(result.get());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (direction == GlowDirection::Inner) {
        // The glow shows only as far as the glyph is opaque.
        painter.drawImage(0, 0, image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.drawImage(0, 0, glow);
    } else {
        // The canvas already has the grown size, so the glow goes to its corner and the glyph lies
        // over it, shifted by the border: at (2, 2) for size 2.
        painter.drawImage(0, 0, glow);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(s.size, s.size, image);
    }
    painter.end();
    // Moved only after the drawing is done, so a null result leaves the caller's offset unchanged.
    // An inner glow keeps the image's size and needs no shift.
    if (direction == GlowDirection::Outer && offset)
        *offset += QPointF(s.size, s.size);
    return result.release();
}

} // namespace

QImage* applyGlow(const QImage& image, const GlowSettings& settings, const LookUpTable& gradient,
                  GlowDirection direction, QPointF* offset) noexcept
{
    if (image.format() != QImage::Format_ARGB32 || image.isNull())
        return nullptr;
    // Clamping here is what lets drawGlow use the settings directly: out-of-range values from the
    // setters would otherwise make usableShape refuse the glow.
    return guarded([&] { return drawGlow(image, settings.clamped(), gradient, direction, offset); });
}

} // namespace transformationframe
