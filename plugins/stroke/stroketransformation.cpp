/*
 * Draws a filled band along the glyph's edge and puts the glyph behind it. apply() gets the band's
 * shape as an image, moves the chain's offset by the band's border, lets fillBand() colour it and
 * then composes the glyph underneath; the offset must move first, as the fill is anchored to it.
 * The caller owns the returned image, and null means the input did not apply or the work broke
 * off. Block reading and writing share one field order.
 */
#include "stroketransformation.h"

#include "compositing.h"
#include "stroketransformationwidget.h"

#include "imageproc/stroke.h"
#include "korva/korvagradient.h"

#include <QPainter>

#include <memory>

using namespace korvadesk::common;
using namespace transformationframe;

namespace {

// What replaces a pattern that cannot be held or was refused: one
// transparent pixel.
QImage placeholderPattern()
{
    QImage pattern(1, 1, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the clear value has to be written.
    pattern.fill(0);
    return pattern;
}

} // namespace

StrokeTransformation::StrokeTransformation()
{
    // If the resource cannot be loaded the image is null and setPattern() puts in the placeholder.
    setPattern(QImage(QStringLiteral(":/misc/default-pattern")));
}

// Held as ARGB32 whatever it came as: save() writes four bytes a pixel.
void StrokeTransformation::setPattern(const QImage& pattern)
{
    // The check below catches a conversion that fails and gives a null image.
    mPattern = pattern.isNull() ? placeholderPattern() : pattern.convertToFormat(QImage::Format_ARGB32);
    if (mPattern.isNull())
        mPattern = placeholderPattern();
}

QImage* StrokeTransformation::apply(QImage* image, const QRect*, QPointF* offset)
{
    if (!isApplicable(image))
        return nullptr;
    return guarded([&]() -> QImage* {
        // 1. No band: the glyph as it is.
        if (mStrokeSize == 0.0f)
            return new QImage(image->copy());
        std::unique_ptr<QImage> band(imageproc::createStrokeFromImage(image, mStrokeSize, mPosition));
        if (!band)
            return stepInterrupted() ? nullptr : new QImage(image->copy());
        // 2. The band image has the same border on all four sides.
        const int border = (band->width() - image->width()) / 2;
        // A band image 26 wide round a glyph 20 wide has a border of 3, so an offset of (5, 7)
        // becomes (8, 10).
        if (offset)
            *offset += QPointF(border, border);
        // 3. Fill it, anchored at the moved offset.
        fillBand(*band, offset);
        if (stepInterrupted())
            return nullptr;
        // 4. The glyph behind the band.
        QPainter painter(band.get());
        // The band is already in place, so the glyph shows only where the band is not fully
        // opaque.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.drawImage(border, border, *image);
        painter.end();
        return band.release();
    });
}

void StrokeTransformation::fillBand(QImage& band, const QPointF* offset) const
{
    const QPoint origin = fillOrigin(offset, mPlacement.translation);
    switch (mFillType) {
    case GradientFill:
        // SourceIn keeps the band's alpha as a mask: a fill pixel of alpha 255 over band alpha 128
        // ends at 128, and scaleAlpha() then applies the opacity.
        paintFill(band, gradientBrush(*mGradient), fillTransform(mPlacement), origin,
                  QPainter::CompositionMode_SourceIn);
        scaleAlpha(band, mOpacity);
        break;
    case PatternFill:
        paintFill(band, QBrush(mPattern), patternTransform(mPlacement, mPattern.size()), origin,
                  QPainter::CompositionMode_SourceIn);
        scaleAlpha(band, mOpacity);
        break;
    default:
        // Any other fill type given by a setter ends here as a plain colour.
        colorize(band, mColor.rgb(), mOpacity);
        break;
    }
}

void StrokeTransformation::readFields(BlockReader& in, qint32)
{
    const float strokeSize = in.readFiniteFloat32(2.0f);
    const quint32 position = in.readUInt32();
    const quint32 fillType = in.readUInt32();
    const QColor color = in.readRgbBytes();
    const qint32 gradientType = in.readInt32();
    const qint32 spread = in.readInt32();
    QGradientStops stops = in.readStops();
    const float angle = in.readFiniteFloat32(0.0f);
    const float distance = in.readFiniteFloat32(30.0f);
    const float focalDistance = in.readFiniteFloat32(0.0f);
    const qint32 width = in.readInt32();
    const qint32 height = in.readInt32();
    QImage pattern;
    // Either branch must leave the reader just past the pixels, as placement and opacity follow.
    // Width 0 and height 5 skip 0 bytes and take the placeholder.
    if (width >= 1 && width <= LargestPatternSide && height >= 1 && height <= LargestPatternSide) {
        pattern = in.readPixels(width, height);
    } else {
        // A refused size still says how many pixel bytes follow, as an
        // unsigned 32-bit count.
        in.skip(quint32(width) * quint32(height) * 4u);
        pattern = placeholderPattern();
    }
    FillPlacement placement;
    placement.read(in);
    const quint8 opacity = in.readUInt8();
    if (!in.complete())
        return;

    // Out of range means no band instead of the nearest limit: 300 becomes 0, not 250.
    mStrokeSize = strokeSize >= 0.0f && strokeSize <= 250.0f ? strokeSize : 0.0f;
    mPosition = position <= 2 ? int(position) : Outside;
    mFillType = fillType <= 2 ? int(fillType) : ColorFill;
    mColor = color;
    mGradient->setType(korva::KorvaGradient::Type(gradientType));
    mGradient->setSpreadBehaviour(korva::KorvaGradient::SpreadBehaviour(spread));
    mGradient->setStops(stops.size() < 2 ? getDefaultGradientStops() : stops);
    mGradient->setAngle(double(angle));
    mGradient->setDistance(double(distance));
    mGradient->setFocalDistance(double(focalDistance));
    mPattern = pattern;
    mPlacement = placement;
    mOpacity = opacity;
}

void StrokeTransformation::writeFields(BlockWriter& out) const
{
    out.writeFloat32(mStrokeSize);
    out.writeInt32(mPosition);
    out.writeInt32(mFillType);
    out.writeRgbBytes(mColor);
    out.writeInt32(mGradient->type());
    out.writeInt32(mGradient->spreadBehaviour());
    out.writeStops(mGradient->stops());
    out.writeFloat32(float(mGradient->angle()));
    out.writeFloat32(float(mGradient->distance()));
    out.writeFloat32(float(mGradient->focalDistance()));
    // Stands for the width, height and pixels that readFields() takes one by one.
    out.writeImage(mPattern);
    mPlacement.write(out);
    out.writeUInt8(quint8(mOpacity));
}

KORVA_TRANSFORMATION_PLUGIN(StrokeTransformation, StrokeTransformationWidget)
