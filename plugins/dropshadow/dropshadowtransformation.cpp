#include "dropshadowtransformation.h"

#include "dropshadowtransformationwidget.h"
#include "layerstyle.h"
#include "lightshift.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace transformationframe;

namespace {

QImage* castBehind(const QImage& glyph, const ShadowParameters::Shadow& shadow, QPointF* offset)
{
    const int s = shadow.size;
    const QImage colored
        = blurredCaster(glyph, Caster::Shape, s, shadow.spread, shadow.color, shadow.opacity);
    if (colored.isNull() || stepInterrupted())
        return nullptr;

    // The canvas reaches from the floor of the left and top edges of glyph
    // and shadow to the ceiling of their right and bottom edges: rounding
    // up the united width instead would cut the shadow's last column and row
    // whenever it starts between pixels. The edges are taken as they are,
    // not as x + width of a united QRectF, whose rounding can add a column.
    const QPointF at = shadow.shift - QPointF(s, s);
    const double left = std::floor(std::min(0.0, at.x()));
    const double top = std::floor(std::min(0.0, at.y()));
    const double width = std::ceil(std::max(double(glyph.width()), at.x() + colored.width())) - left;
    const double height = std::ceil(std::max(double(glyph.height()), at.y() + colored.height())) - top;
    if (width > MaximumCanvasSide || height > MaximumCanvasSide)
        return nullptr;
    auto result = std::make_unique<QImage>(int(width), int(height), QImage::Format_ARGB32);
    if (!allocated(*result))
        return nullptr;
    result->fill(0);
    QPainter painter(result.get());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(subPixelTranslation(-left, -top));
    drawShifted(painter, at, colored);
    if (stepInterrupted())
        return nullptr;
    drawShifted(painter, QPointF(0.0, 0.0), glyph);
    painter.end();
    if (offset)
        *offset -= QPointF(left, top);
    return result.release();
}

} // namespace

QImage* DropShadowTransformation::apply(QImage* image, const QRect*, QPointF* offset)
{
    if (!isApplicable(image))
        return nullptr;
    return guarded([&] { return castBehind(*image, shadow(), offset); });
}

KORVA_TRANSFORMATION_PLUGIN(DropShadowTransformation, DropShadowTransformationWidget)
