/*
 * Stores the radius and declares the blur that uses it. Radius 3 averages 7 x 7 = 49 pixels and
 * grows a 100 x 50 image to 106 x 56.
 */
#ifndef BOXBLURTRANSFORMATION_H
#define BOXBLURTRANSFORMATION_H

#include "transformationframe.h"

// Averages each pixel over a (2 radius + 1) square and grows the image by
// the radius on every side.
class BoxBlurTransformation : public transformationframe::TransformationBase<BoxBlurTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription Description{
        "boxblur", QT_TRANSLATE_NOOP("QObject", "Box Blur"),
        QT_TRANSLATE_NOOP("QObject", "Smooth the image using box blur"),
        QT_TRANSLATE_NOOP("QObject", "Area Transformations||Blur")};
    static constexpr qint32 BlockVersion = 1;

    int radius() const { return mRadius; }
    // Stored unchecked; apply rejects a negative radius and caps the box size of a very large one.
    void setRadius(int radius) { mRadius = radius; }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32)
    {
        // The 3 repeats the member's default; keep the two equal.
        const qint32 value = in.readBoundedInt32(0, 250, 3);
        if (in.complete())
            mRadius = decltype(mRadius)(value);
    }
    void writeFields(transformationframe::BlockWriter& out) const { out.writeInt32(mRadius); }

private:
    int mRadius = 3;
};

#endif
