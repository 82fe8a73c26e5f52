#ifndef KORVA_PLUGINS_LIGHTSHIFT_H
#define KORVA_PLUGINS_LIGHTSHIFT_H

// The light of the shadows and the satin: an angle in degrees, counter-
// clockwise from the +x axis, and a shift along it that QPainter draws at
// sub-pixel positions.

#include <QImage>
#include <QPointF>
#include <QTransform>

namespace transformationframe {

// The longest shift a block keeps and the editors offer. Beyond it, a
// stored distance would make canvases of hundreds of millions of pixels per
// glyph on the generator's thread.
constexpr int MaximumLightDistance = 500;

// An angle brought into [0, 360): fmod keeps the stored sign, a negative
// remainder gets 360 added in single precision. A remainder so close to 0
// that the sum rounds to 360 becomes 0, so the result stays below 360.
float wrapDegrees(float degrees);

// The step of `distance` pixels towards the light on the screen, where y
// grows downwards: (cos t x distance, -sin t x distance) with t the angle in
// radians; none for an angle that is not finite (only a setter can give
// one). A shadow falls the other way.
QPointF towardsLight(float degrees, int distance);

// A translation by (tx, ty) with the projective term 1e-9. QPainter blits an
// image under a pure translation at whole pixels; the projective term takes
// it through the transformed, bilinearly sampled path, so a fractional shift
// gives soft edges instead of a rounded one.
QTransform subPixelTranslation(double tx, double ty);

// `image` as QPainter samples it under subPixelTranslation onto an ARGB32
// canvas: premultiplied at 16 bits per channel. Given an ARGB32 image there,
// QPainter converts the four pixels under every canvas pixel again, one call
// each; given this, it reads the same values directly, and draws the same
// bytes in about two thirds of the time. The image itself where the copy
// would draw other bytes (Qt's SSE4.1 routines), would be large, or finds no
// memory: that draws the same, only slower.
QImage shiftSource(const QImage& image);

} // namespace transformationframe

#endif
