/*
 * Places a gradient or pattern brush over a glyph image and blends it in. A stored placement gives
 * two separate things: a transform made of rotation, scale and shear, and a whole-pixel brush
 * origin made of the translation and an optional offset. The overlay path paints the brush into a
 * fresh transparent image with both, then blends that image with the glyph so that the glyph's
 * alpha survives. Each read takes its fields in the order the matching write stores them, so the
 * two must change together.
 */
#include "fillplacement.h"

#include "compositing.h"
#include "stepreport.h"

#include "korva/korvagradient.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace transformationframe {

namespace {

constexpr double Pi = 3.141592653589793;

// Far beyond any glyph image, and well inside what a painter's integer
// coordinates can hold.
constexpr double FarthestOrigin = 1 << 24;

enum class Operation { Rotate, Scale, Shear };

int truncatedCoordinate(double value)
{
    // NaN and infinities give 0. The clamp precedes the conversion because a double outside the
    // range of int has no defined result: 1e12 becomes 16777216, and -3.7 becomes -3.
    if (!std::isfinite(value))
        return 0;
    return int(std::trunc(std::clamp(value, -FarthestOrigin, FarthestOrigin)));
}

} // namespace

void FillPlacement::read(BlockReader& in)
{
    const FillPlacement defaults;
    translation = in.readPoint(defaults.translation);
    rotation = in.readFiniteFloat32(defaults.rotation);
    scale = in.readPoint(defaults.scale);
    shear = in.readPoint(defaults.shear);
    order = in.readInt32();
}

void FillPlacement::write(BlockWriter& out) const
{
    out.writePoint(translation);
    out.writeFloat32(rotation);
    out.writePoint(scale);
    out.writePoint(shear);
    out.writeInt32(order);
}

// Order 0 scales a point first, then shears, then rotates it. With x scale 200, no shear and
// rotation 90, (1, 0) becomes (2, 0) and then (0, -2), whereas order 5 rotates first and gives (0,
// -1). The angle is negated because Qt's y axis points down, so positive angles turn
// counterclockwise on screen. An order outside 0..5 gives the identity; the translation is left to
// fillOrigin.
QTransform fillTransform(const FillPlacement& placement)
{
    // The calls of each order, in call order; the last one acts first.
    static constexpr Operation calls[6][3] = {{Operation::Rotate, Operation::Shear, Operation::Scale},
                                              {Operation::Rotate, Operation::Scale, Operation::Shear},
                                              {Operation::Shear, Operation::Rotate, Operation::Scale},
                                              {Operation::Shear, Operation::Scale, Operation::Rotate},
                                              {Operation::Scale, Operation::Rotate, Operation::Shear},
                                              {Operation::Scale, Operation::Shear, Operation::Rotate}};
    QTransform transform;
    if (placement.order < 0 || placement.order > 5)
        return transform;
    for (Operation operation : calls[placement.order]) {
        switch (operation) {
        case Operation::Rotate:
            transform.rotate(-double(placement.rotation), Qt::ZAxis);
            break;
        case Operation::Scale:
            transform.scale(placement.scale.x() / 100.0, placement.scale.y() / 100.0);
            break;
        case Operation::Shear:
            transform.shear(placement.shear.x() / 100.0, placement.shear.y() / 100.0);
            break;
        }
    }
    return transform;
}

QTransform patternTransform(const FillPlacement& placement, const QSize& patternSize)
{
    QTransform transform = fillTransform(placement);
    // Called last, so it acts first: the pattern's middle moves to the origin, and the rotation,
    // scale and shear then work around it. Halves are whole pixels, so a width of 5 shifts by 2.
    transform.translate(-(patternSize.width() / 2), -(patternSize.height() / 2));
    return transform;
}

QPoint fillOrigin(const QPointF* offset, const QPointF& translation)
{
    // The sum is truncated, not its parts: 1.6 + 1.6 gives 3, not 2.
    const QPointF anchor = offset ? *offset + translation : translation;
    return QPoint(truncatedCoordinate(anchor.x()), truncatedCoordinate(anchor.y()));
}

QBrush gradientBrush(int type, int spread, double angle, double distance, double focalDistance,
                     const QGradientStops& stops)
{
    // Radians serve the sine and cosine only; the conical gradient takes degrees. The minus before
    // each sine makes angles run counterclockwise on screen: 90 degrees at distance 50 ends at
    // about (0, -50).
    const double a = angle * Pi / 180.0;
    QGradient gradient;
    switch (type) {
    case 1:
        gradient = QRadialGradient(QPointF(0.0, 0.0), distance,
                                   QPointF(std::cos(a) * focalDistance, -std::sin(a) * focalDistance));
        break;
    case 2:
        gradient = QConicalGradient(QPointF(0.0, 0.0), angle);
        break;
    default:
        gradient = QLinearGradient(QPointF(0.0, 0.0), QPointF(std::cos(a) * distance, -std::sin(a) * distance));
        break;
    }
    // Spread and stops come after the switch, since assigning a gradient there replaces the whole
    // object.
    gradient.setSpread(spread == 1       ? QGradient::ReflectSpread
                           : spread == 2 ? QGradient::RepeatSpread
                                         : QGradient::PadSpread);
    gradient.setStops(paintableStops(stops));
    return QBrush(gradient);
}

QBrush gradientBrush(const korvadesk::common::korva::KorvaGradient& gradient)
{
    return gradientBrush(gradient.type(), gradient.spreadBehaviour(), gradient.angle(), gradient.distance(),
                         gradient.focalDistance(), gradient.stops());
}

void OverlayParameters::read(BlockReader& in)
{
    placement.read(in);
    const quint32 mode = in.readUInt32();
    const quint32 level = in.readUInt32();
    // The cast turns a negative order into a large number, so one comparison catches both ends. An
    // unknown blend mode likewise falls back to 0, but too large an opacity becomes 255.
    if (quint32(placement.order) > 5)
        placement.order = 0;
    blendMode = mode > 23 ? 0 : int(mode);
    opacity = level > 255 ? 255 : int(level);
}

void OverlayParameters::write(BlockWriter& out) const
{
    placement.write(out);
    out.writeInt32(blendMode);
    out.writeInt32(opacity);
}

QImage* overlayFill(const QImage& glyph, const QBrush& brush, const QTransform& transform, const QPointF* offset,
                    const OverlayParameters& parameters)
{
    if (glyph.isNull())
        return nullptr;
    auto* result = new QImage(glyph.size(), QImage::Format_ARGB32);
    if (!allocated(*result)) {
        delete result;
        return nullptr;
    }
    result->fill(0);
    paintFill(*result, brush, transform, fillOrigin(offset, parameters.placement.translation),
              QPainter::CompositionMode_SourceOver);
    blendFillKeepingAlpha(*result, glyph, parameters.blendMode, parameters.opacity);
    return result;
}

void paintFill(QImage& image, QBrush brush, const QTransform& transform, const QPoint& origin,
               QPainter::CompositionMode mode)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setCompositionMode(mode);
    // The brush is a by-value copy, so the caller's keeps its own transform. The origin is set on
    // the painter, which keeps the translation from being rotated or scaled.
    brush.setTransform(transform);
    painter.setBrushOrigin(origin);
    painter.fillRect(image.rect(), brush);
}

} // namespace transformationframe
