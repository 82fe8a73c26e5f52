#ifndef SATINTRANSFORMATION_H
#define SATINTRANSFORMATION_H

#include "transformationframe.h"

#include <QColor>

// Lays a satin sheen over the glyph: two copies of its blurred shape,
// moved towards and away from the light, overlap by exclusive or; the
// colour is blended through that mask onto the glyph, whose size, origin
// and alpha stay.
class SatinTransformation : public transformationframe::TransformationBase<SatinTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"satin", QT_TRANSLATE_NOOP("QObject", "Satin"),
                    QT_TRANSLATE_NOOP("QObject", "Apply a satin effect based on the shape of the image"),
                    QT_TRANSLATE_NOOP("QObject", "Compositing Transformations")};
    static constexpr qint32 BlockVersion = 1;
    // The largest size a block keeps.
    static constexpr int MaximumSize = 250;

    // Only red, green and blue are used and stored.
    QColor color() const { return mColor; }
    void setColor(const QColor& color) { mColor = color; }
    // Degrees, counter-clockwise from the +x axis.
    float angle() const { return mAngle; }
    void setAngle(float angle) { mAngle = angle; }
    // One of the 24 blend modes.
    int blendMode() const { return mBlendMode; }
    void setBlendMode(int blendMode) { mBlendMode = blendMode; }
    int opacity() const { return mOpacity; }
    void setOpacity(int opacity) { mOpacity = opacity; }
    int distance() const { return mDistance; }
    void setDistance(int distance) { mDistance = distance; }
    int size() const { return mSize; }
    void setSize(int size) { mSize = size; }
    // 1 inverts the mask, 0 does not.
    int invert() const { return mInvert; }
    void setInvert(int invert) { mInvert = invert; }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32 version);
    void writeFields(transformationframe::BlockWriter& out) const;

private:
    QColor mColor = QColor(0, 0, 0);
    float mAngle = 135.0f;
    int mBlendMode = 0;
    int mOpacity = 192;
    int mDistance = 2;
    int mSize = 2;
    int mInvert = 0;
};

#endif
