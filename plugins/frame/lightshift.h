#ifndef KORVA_PLUGINS_LIGHTSHIFT_H
#define KORVA_PLUGINS_LIGHTSHIFT_H

// The light of the shadows and the satin: an angle in degrees, counter-
// clockwise from the +x axis, and a shift along it that QPainter draws at
// sub-pixel positions.

#include <QPointF>
#include <QTransform>

class QImage;
class QPainter;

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
// gives soft edges instead of a rounded one (imageproc/upstreaminternals.h).
QTransform subPixelTranslation(double tx, double ty);

// painter.drawImage(at, image) under such a translation: the same bytes,
// in about two thirds of the time where they can be shown to be the same.
// Qt samples a Format_ARGB32 image by premultiplying the four pixels around
// every sample anew; an image premultiplied once beforehand it reads as it
// is. True when the image went that faster way.
bool drawShifted(QPainter& painter, const QPointF& at, const QImage& image);

} // namespace transformationframe

#endif
