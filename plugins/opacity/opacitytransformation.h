/*
 * Holds one opacity level, scales alpha with it in apply, and reads or writes it as a single
 * integer.
 */
#ifndef OPACITYTRANSFORMATION_H
#define OPACITYTRANSFORMATION_H

#include "transformationframe.h"

// Scales the alpha of every pixel by an opacity level 0..255; colours are
// kept.
class OpacityTransformation : public transformationframe::TransformationBase<OpacityTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription Description{
        "opacity", QT_TRANSLATE_NOOP("QObject", "Opacity"),
        QT_TRANSLATE_NOOP("QObject", "Sets the level of opacity of the image"),
        QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Opacity")};
    static constexpr qint32 BlockVersion = 1;

    int opacity() const { return mOpacity; }
    // The cast keeps the low eight bits, so callers must stay within 0 to 255: 256 would be stored
    // as 0.
    void setOpacity(int opacity) { mOpacity = quint8(opacity); }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32)
    {
        const qint32 value = in.readBoundedInt32(0, 255, 255);
        // An incomplete block leaves the present opacity in place.
        if (in.complete())
            mOpacity = decltype(mOpacity)(value);
    }
    void writeFields(transformationframe::BlockWriter& out) const { out.writeInt32(mOpacity); }

private:
    // Eight bits keep the value within 0 to 255, as apply uses it as an offset into the product
    // table.
    quint8 mOpacity = 255;
};

#endif
