#ifndef KORVA_PLUGINS_FILLPLACEMENT_H
#define KORVA_PLUGINS_FILLPLACEMENT_H

// Where a gradient or pattern fill lands: a translation that moves its
// origin from the glyph origin, and a rotation, scale and shear applied in
// one of six orders. The stroke and the gradient and pattern overlays all
// place their fills this way.

#include "blockfields.h"

#include <QBrush>
#include <QGradientStops>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QTransform>

namespace korvadesk {
namespace common {
namespace korva {
class KorvaGradient;
}
} // namespace common
} // namespace korvadesk

namespace transformationframe {

struct FillPlacement
{
    QPointF translation{0.0, 0.0}; // pixels
    float rotation = 0.0f; // degrees, counter-clockwise on screen
    QPointF scale{100.0, 100.0}; // per cent
    QPointF shear{0.0, 0.0}; // per cent
    int order = 0; // 0..5, which operation acts first

    // Block fields: translation x, y, rotation, scale x, y, shear x, y as
    // float32 and the order as int32. Non-finite values read as the
    // defaults; the order is taken as stored.
    void read(BlockReader& in);
    void write(BlockWriter& out) const;
};

// The operations of the placement's order on an identity transform. Each
// call acts on a point before the earlier ones; an order outside 0..5
// applies none.
QTransform fillTransform(const FillPlacement& placement);

// The fill transform of a tiled pattern: centred on the pattern's middle
// (integer halves) after the order's operations.
QTransform patternTransform(const FillPlacement& placement, const QSize& patternSize);

// trunc(offset + translation) per coordinate, or trunc(translation) without
// an offset. Kept within the range a painter can take.
QPoint fillOrigin(const QPointF* offset, const QPointF& translation);

// The brush of a gradient by type: 0 linear from the origin along the angle
// over the distance, 1 radial of that radius with its focal point along the
// angle, 2 conical at the angle; any other type draws as linear. Spread 0
// pad, 1 reflect, 2 repeat (others pad).
QBrush gradientBrush(int type, int spread, double angle, double distance, double focalDistance,
                     const QGradientStops& stops);
QBrush gradientBrush(const korvadesk::common::korva::KorvaGradient& gradient);

// The placement and the blending that both overlays store after their own
// fields: the placement, then int32 blend mode and int32 opacity.
struct OverlayParameters
{
    FillPlacement placement;
    int blendMode = 0; // index into the blend functions, 0..23
    int opacity = 255; // 0..255

    // An order above 5 or a blend mode above 23 reads as 0 and an opacity
    // above 255 as 255, each compared unsigned (negative values too).
    void read(BlockReader& in);
    void write(BlockWriter& out) const;
};

// An overlay's result: a transparent image of the glyph's size filled with
// the brush under the transform, its origin at the glyph offset plus the
// translation, then blended over the glyph with the blend mode and opacity,
// keeping the glyph's alpha. Null when an image cannot be had.
QImage* overlayFill(const QImage& glyph, const QBrush& brush, const QTransform& transform, const QPointF* offset,
                    const OverlayParameters& parameters);

// Fills the whole image with the brush under the transform, its origin at
// `origin`, antialiased and with smooth pixmap transforms, in the given
// composition mode.
void paintFill(QImage& image, QBrush brush, const QTransform& transform, const QPoint& origin,
               QPainter::CompositionMode mode);

} // namespace transformationframe

#endif
