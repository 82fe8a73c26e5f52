/*
 * Draws a shadow inside a glyph. The area outside the shape is blurred and coloured, moved over a
 * layer of flat shadow colour, and that layer is then painted onto a copy of the glyph. apply
 * checks the image and runs castInside through guarded.
 */
#include "innershadowtransformation.h"

#include "innershadowtransformationwidget.h"
#include "layerstyle.h"
#include "lightshift.h"

#include <QPainter>

#include <memory>

using namespace transformationframe;

namespace {

// Returns a new image that the caller owns, or null when the blur gives no image, the step is
// interrupted or a buffer cannot be allocated.
QImage* castInside(const QImage& glyph, const ShadowParameters::Shadow& shadow)
{
    const int s = shadow.size;
    // The outside of the shape is what casts the shadow: the inverted alpha,
    // whose padding is fully covered.
    const QImage colored
        = blurredCaster(glyph, Caster::Outside, s, shadow.spread, shadow.color, shadow.opacity);

    // What the moved caster uncovers keeps the flat colour: it lies outside
    // the shape as well.
    QImage layer(glyph.size(), QImage::Format_ARGB32);
    auto result = std::make_unique<QImage>(glyph.size(), QImage::Format_ARGB32);
    if (colored.isNull() || stepInterrupted() || !allocated(layer) || !allocated(*result)
        || !clearedInBands(*result))
        return nullptr;
    // Packs opacity above the colour: opacity 128 with colour 0x102030 gives 0x80102030.
    layer.fill(quint32(shadow.opacity) << 24 | shadow.color);
    {
        // The scope ends this painter before the layer is read as a source below.
        QPainter painter(&layer);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Source mode replaces the flat fill; blending would add the two translucent shadows
        // together.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Subtracting the size cancels the caster's padding: a shift of 5 with size 3 draws at 2.
        painter.setWorldTransform(subPixelTranslation(shadow.shift.x() - s, shadow.shift.y() - s));
        drawShifted(painter, QPointF(0.0, 0.0), colored);
    }
    QPainter painter(result.get());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, glyph);
    // SourceAtop keeps the alpha of the destination, so nothing appears outside the glyph.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.drawImage(0, 0, layer);
    painter.end();
    return result.release();
}

} // namespace

QImage* InnerShadowTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!isApplicable(image))
        return nullptr;
    return guarded([&] { return castInside(*image, shadow()); });
}

KORVA_TRANSFORMATION_PLUGIN(InnerShadowTransformation, InnerShadowTransformationWidget)
