/*
 * Holds the settings of a stroke effect and declares the steps that draw it. Setters store values
 * unchecked, apart from the pattern, which is brought to one pixel format, and the gradient, whose
 * contents are copied; size, position and fill type are limited when a block is read. Settings for
 * the three fill types are kept side by side, and the fill type picks the one apply() uses.
 */
#ifndef STROKETRANSFORMATION_H
#define STROKETRANSFORMATION_H

#include "fillplacement.h"
#include "ownedobject.h"
#include "transformationframe.h"

#include <QColor>
#include <QImage>

// A band of a given width along the edge of the glyph's alpha shape,
// outside it, centred on it or inside it, filled with a colour, a gradient
// or a tiled pattern, with the glyph drawn behind it. The result grows by
// the band's border and the chain's offset moves with it.
class StrokeTransformation : public transformationframe::TransformationBase<StrokeTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"stroke", QT_TRANSLATE_NOOP("QObject", "Stroke"),
                    QT_TRANSLATE_NOOP("QObject", "Creates a border around the image based on its shape"),
                    QT_TRANSLATE_NOOP("QObject", "Compositing Transformations")};
    static constexpr qint32 BlockVersion = 1;

    // These numbers are stored in the block as they stand, so changing one would alter the meaning
    // of blocks already written.
    enum Position { Outside = 0, Center = 1, Inside = 2 };
    // readFields() accepts 0 to 2 and takes anything else as ColorFill.
    enum FillType { ColorFill = 0, GradientFill = 1, PatternFill = 2 };

    StrokeTransformation();

    float strokeSize() const { return mStrokeSize; }
    int position() const { return mPosition; }
    int fillType() const { return mFillType; }
    QColor color() const { return mColor; }
    // Still owned by the transformation: it must not be deleted or used after it is gone.
    const korvadesk::common::korva::KorvaGradient* gradient() const { return mGradient.get(); }
    QImage pattern() const { return mPattern; }
    QPointF translation() const { return mPlacement.translation; }
    float rotation() const { return mPlacement.rotation; }
    QPointF scale() const { return mPlacement.scale; }
    QPointF shear() const { return mPlacement.shear; }
    int transformationsOrder() const { return mPlacement.order; }
    int opacity() const { return mOpacity; }

    // A size of exactly 0 makes apply() return a plain copy.
    void setStrokeSize(float size) { mStrokeSize = size; }
    void setPosition(int position) { mPosition = position; }
    void setFillType(int fillType) { mFillType = fillType; }
    void setColor(const QColor& color) { mColor = color; }
    // Copies into the gradient already held, so a pointer got from gradient() stays the same.
    void setGradient(const korvadesk::common::korva::KorvaGradient& gradient) { gradient.copy(mGradient.get()); }
    void setPattern(const QImage& pattern);
    void setTranslation(const QPointF& translation) { mPlacement.translation = translation; }
    void setRotation(float rotation) { mPlacement.rotation = rotation; }
    void setScale(const QPointF& scale) { mPlacement.scale = scale; }
    void setShear(const QPointF& shear) { mPlacement.shear = shear; }
    void setTransformationsOrder(int order) { mPlacement.order = order; }
    void setOpacity(int opacity) { mOpacity = opacity; }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32 version);
    void writeFields(transformationframe::BlockWriter& out) const;

private:
    // Takes the offset after apply() has added the band's border.
    void fillBand(QImage& band, const QPointF* offset) const;

    float mStrokeSize = 2.0f;
    int mPosition = Outside;
    int mFillType = ColorFill;
    QColor mColor{0, 0, 0};
    transformationframe::OwnedGradient mGradient;
    QImage mPattern;
    transformationframe::FillPlacement mPlacement;
    // From 0 to 255, as the block holds it in one byte.
    int mOpacity = 255;
};

#endif
