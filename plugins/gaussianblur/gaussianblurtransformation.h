/*
 * Holds the blur radius, the one parameter of the effect, and saves it as a single float32. The
 * editor goes through radius() and setRadius(), stored blocks through readFields() and
 * writeFields().
 */
#ifndef GAUSSIANBLURTRANSFORMATION_H
#define GAUSSIANBLURTRANSFORMATION_H

#include "transformationframe.h"

// Blurs the image with a gaussian of sigma (radius + 1) / 3 and grows it by
// ceil(radius) on every side.
class GaussianBlurTransformation : public transformationframe::TransformationBase<GaussianBlurTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"gaussianblur", QT_TRANSLATE_NOOP("QObject", "Gaussian Blur"),
                    QT_TRANSLATE_NOOP("QObject", "Smooth the image using gaussian blur"),
                    QT_TRANSLATE_NOOP("QObject", "Area Transformations||Blur")};
    // readFields() has to take exactly what writeFields() puts out, so a change to the fields
    // calls for a new number here.
    static constexpr qint32 BlockVersion = 1;

    float radius() const { return mRadius; }
    // Stores the value as given, with no range check.
    void setRadius(float radius) { mRadius = radius; }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32);
    void writeFields(transformationframe::BlockWriter& out) const { out.writeFloat32(mRadius); }

private:
    float mRadius = 3.0f;
};

#endif
