#ifndef KORVA_PLUGINS_COMPOSITING_H
#define KORVA_PLUGINS_COMPOSITING_H

// Pixel steps that many plug-ins take: a 256-entry table through the shared
// channel mapper, colouring a mask, scaling alpha by an opacity, blending a
// fill over the glyph while keeping the glyph's alpha, and a gradient laid
// out as a row of 256 pixels. All work scan line by scan line on ARGB32
// images and keep no state between calls.

#include "imageproc/channelmapping.h"

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QPointF>

#include <array>
#include <cmath>

namespace transformationframe {

// A value on the 0..255 scale as a level: rounded with halves away from zero
// and clamped before the conversion, so that curves and gammas far outside
// the scale never overflow an int. NaN gives 0.
inline int levelOf(double value)
{
    if (!(value >= 0.0))
        return 0;
    return value >= 255.0 ? 255 : int(std::round(value));
}

// Entry i holds, in each component, the new value of input value i.
using LookUpTable = std::array<quint32, 256>;

// The table as the 256 x 1 ARGB32 look-up image of the channel mapper; null
// when it cannot be allocated.
QImage lookUpImage(const LookUpTable& table);

// The image with the chosen channels mapped through the table: a new image
// the caller owns, or null.
QImage* mapThroughTable(const QImage& image, const LookUpTable& table,
                        korvadesk::common::imageproc::ImageChannels channels);

// Every pixel takes the colour's red, green and blue; its alpha becomes
// floor(alpha x opacity / 255). Opacity is clamped to 0..255.
void colorize(QImage& image, QRgb color, int opacity);

// Every pixel's alpha becomes floor(alpha x opacity / 255).
void scaleAlpha(QImage& image, int opacity);

// In place over `fill` (same size as `glyph`): the fill's alpha is scaled by
// the opacity, the blend mode's function gets that fill pixel as source and
// the glyph pixel as destination, and the pixel keeps the blend's colour
// with the glyph's alpha. Mode and opacity are clamped to their ranges.
// False when the sizes differ or either image has no pixels.
bool blendFillKeepingAlpha(QImage& fill, const QImage& glyph, int blendMode, int opacity);

// The stops a QGradient takes: Qt drops positions outside 0..1 with a
// warning per stop, and a stored block may hold any number of them.
QGradientStops paintableStops(const QGradientStops& stops);

// A 256 x 1 ARGB32 row, transparent, over which a linear gradient with the
// stops runs from `start` to `finalStop` (no render hints, pad spread).
QImage gradientRow(const QGradientStops& stops, const QPointF& start, const QPointF& finalStop);

} // namespace transformationframe

#endif
