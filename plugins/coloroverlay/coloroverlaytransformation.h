/*
 * Keeps colour and opacity packed in one 32-bit value next to the blend mode. The setters each
 * replace their own part of that value, and apply passes the whole of it to the blend function.
 */
#ifndef COLOROVERLAYTRANSFORMATION_H
#define COLOROVERLAYTRANSFORMATION_H

#include "transformationframe.h"

#include "imageproc/pixelblender.h"

#include <QColor>

// Recolours the glyph with one colour through a blend mode; the colour's
// alpha byte is the opacity, and the glyph keeps its own alpha.
class ColorOverlayTransformation : public transformationframe::TransformationBase<ColorOverlayTransformation>
{
public:
    using BlendModeEnum = korvadesk::common::imageproc::BlendModeEnum;

    static constexpr transformationframe::TransformationDescription
        Description{"coloroverlay", QT_TRANSLATE_NOOP("QObject", "Color Overlay"),
                    QT_TRANSLATE_NOOP("QObject", "Fills the image with the selected color and blending options"),
                    QT_TRANSLATE_NOOP("QObject", "Compositing Transformations")};
    static constexpr qint32 BlockVersion = 2;
    // Blocks are written as version 2 but version 1 is still accepted; a new version needs a
    // matching branch in readFields.
    static bool acceptsVersion(qint32 version) { return version == 1 || version == 2; }

    QColor color() const { return QColor::fromRgb(mColor | 0xFF000000u); }
    // The alpha of the given colour is ignored: green set on 0x80FF0000 gives 0x8000FF00, with the
    // opacity unchanged.
    void setColor(const QColor& color) { mColor = (mColor & 0xFF000000u) | (color.rgb() & 0x00FFFFFFu); }
    int opacity() const { return int(mColor >> 24); }
    // Expects 0..255; higher bits are lost in the shift.
    void setOpacity(int opacity) { mColor = quint32(opacity) << 24 | (mColor & 0x00FFFFFFu); }
    BlendModeEnum blendMode() const { return mBlendMode; }
    // Stored unchecked; apply clamps the mode before it indexes the function table.
    void setBlendMode(BlendModeEnum mode) { mBlendMode = mode; }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32 version);
    void writeFields(transformationframe::BlockWriter& out) const;

private:
    quint32 mColor = 0xFFFF0000u; // 0xAARRGGBB, the alpha byte is the opacity
    BlendModeEnum mBlendMode = korvadesk::common::imageproc::BlendModeNormal;
};

#endif
