/*
 * Turns the glyph's blurred shape into a satin mask, colours it and blends it onto the glyph.
 * apply() clamps the settings, gets the mask from satinMask() and returns a new image the caller
 * owns, or null when the input does not apply, a step is interrupted or an allocation fails.
 * readFields() and writeFields() carry the settings from and to a block and must keep the same
 * field order.
 */
#include "satintransformation.h"

#include "compositing.h"
#include "layerstyle.h"
#include "lightshift.h"
#include "satintransformationwidget.h"

#include "imageproc/pixelblender.h"

#include <QPainter>

#include <algorithm>
#include <memory>

using namespace transformationframe;

namespace {

// Two copies of the blurred shape, one moved by `shift` and one by
// -shift, combined by exclusive or: the sheen's alpha in the glyph's
// coordinates. Only the w x h area of the glyph is ever read, so that is
// all that is drawn.
QImage* satinMask(const QImage& glyph, int size, const QPointF& shift)
{
    // The copies' colours never reach the result: an alpha ramp will do.
    const QImage shape = blurredCaster(glyph, Caster::Shape, size, spreadGeometry(size, 0), 0, 255);
    auto mask = std::make_unique<QImage>(glyph.size(), QImage::Format_ARGB32);
    if (shape.isNull() || stepInterrupted() || !allocated(*mask) || !clearedInBands(*mask))
        return nullptr;
    QPainter painter(mask.get());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The blurred shape has a border of size pixels, taken off here. Size 2 and shift (1, 0) put
    // the two copies at (-1, -2) and (-3, -2).
    painter.setWorldTransform(subPixelTranslation(shift.x() - size, shift.y() - size));
    drawShifted(painter, QPointF(0.0, 0.0), shape);
    // Xor keeps a copy's alpha where the other is clear: alphas 1 and 0.25 leave 0.75, two of 1
    // leave nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Xor);
    painter.setWorldTransform(subPixelTranslation(-shift.x() - size, -shift.y() - size));
    drawShifted(painter, QPointF(0.0, 0.0), shape);
    painter.end();
    return mask.release();
}

} // namespace

QImage* SatinTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!isApplicable(image))
        return nullptr;
    return guarded([&]() -> QImage* {
        const int size = std::clamp(mSize, 0, MaximumSize);
        const int distance = std::clamp(mDistance, 0, MaximumLightDistance);
        std::unique_ptr<QImage> result(satinMask(*image, size, towardsLight(mAngle, distance)));
        if (!result)
            return nullptr;
        // Inverting comes before colouring: it turns alpha 64 into 191 but changes the colour too,
        // which colorize() then replaces.
        if (mInvert == 1)
            result->invertPixels(QImage::InvertRgba);
        colorize(*result, mColor.rgb(), 255);
        if (!blendFillKeepingAlpha(*result, *image, mBlendMode, mOpacity))
            return nullptr;
        return result.release();
    });
}

void SatinTransformation::readFields(BlockReader& in, qint32)
{
    // The fields go to locals first, so an incomplete block leaves the object as it was.
    const quint32 blendMode = in.readUInt32();
    const QColor color = in.readRgbBytes();
    const int opacity = in.readUInt8();
    const float angle = in.readFiniteFloat32(135.0f);
    const qint32 distance = in.readInt32();
    const qint32 size = in.readInt32();
    const qint32 invert = in.readInt32();
    if (!in.complete())
        return;
    // Read as unsigned, a negative mode becomes a large number and falls back to 0 too.
    mBlendMode = blendMode < quint32(korvadesk::common::imageproc::BlendModeCount) ? int(blendMode) : 0;
    mColor = color;
    mOpacity = opacity;
    mAngle = wrapDegrees(angle);
    mDistance = std::clamp(distance, 0, MaximumLightDistance);
    mSize = std::clamp(size, 0, MaximumSize);
    mInvert = invert == 1 ? 1 : 0;
}

void SatinTransformation::writeFields(BlockWriter& out) const
{
    out.writeInt32(mBlendMode);
    out.writeRgbBytes(mColor);
    out.writeUInt8(quint8(mOpacity));
    out.writeFloat32(mAngle);
    out.writeInt32(mDistance);
    out.writeInt32(mSize);
    out.writeInt32(mInvert);
}

KORVA_TRANSFORMATION_PLUGIN(SatinTransformation, SatinTransformationWidget)
