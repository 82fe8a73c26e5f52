/*
 * Blends one colour into each pixel while the pixel keeps its alpha, and converts colour and mode
 * to and from their stored form.
 */
#include "coloroverlaytransformation.h"

#include "coloroverlaytransformationwidget.h"

#include <algorithm>

using namespace korvadesk::common;

QImage* ColorOverlayTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    // Only a setter can give a mode outside the table.
    const imageproc::PixelBlendFunction blend
        = imageproc::blendFunctionI[std::clamp(int(mBlendMode), 0, imageproc::BlendModeCount - 1)];
    const quint32 color = mColor;
    return transformationframe::mapPixels(*image, [blend, color](quint32 s) {
        // The alpha that the blend function returns is dropped in favour of the pixel's own.
        return (blend(color, s) & 0x00FFFFFFu) | (s & 0xFF000000u);
    });
}

void ColorOverlayTransformation::readFields(transformationframe::BlockReader& in, qint32 version)
{
    const quint32 red = in.readUInt8();
    const quint32 green = in.readUInt8();
    const quint32 blue = in.readUInt8();
    const quint32 opacity = in.readUInt8();
    // A version 1 block is read as four bytes without a mode, so mode 0 stands in.
    const quint32 mode = version == 2 ? in.readUInt32() : 0u;
    if (!in.complete())
        return;
    // Opacity 0x80 with red 0x12, green 0x34 and blue 0x56 gives 0x80123456.
    mColor = opacity << 24 | red << 16 | green << 8 | blue;
    // Being unsigned, a negative stored mode is also above 23 and becomes 0.
    mBlendMode = BlendModeEnum(mode > 23 ? 0 : mode);
}

void ColorOverlayTransformation::writeFields(transformationframe::BlockWriter& out) const
{
    // Red, green, blue, opacity: the order readFields expects.
    out.writeUInt8(quint8(mColor >> 16));
    out.writeUInt8(quint8(mColor >> 8));
    out.writeUInt8(quint8(mColor));
    out.writeUInt8(quint8(mColor >> 24));
    out.writeInt32(mBlendMode);
}

KORVA_TRANSFORMATION_PLUGIN(ColorOverlayTransformation, ColorOverlayTransformationWidget)
