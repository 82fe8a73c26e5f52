/*
 * Holds the gradient's geometry and stops, next to the overlay settings that come from the base
 * class. Editor slots write single values through the setters, and apply() reads them all when it
 * draws. Blocks are written as version 2 and read as version 1 or 2.
 */
#ifndef GRADIENTOVERLAYTRANSFORMATION_H
#define GRADIENTOVERLAYTRANSFORMATION_H

#include "overlaytransformation.h"

#include <QGradientStops>

// Fills the glyph with a linear, radial or conical gradient placed at the
// glyph origin, blended over the glyph with its alpha kept.
class GradientOverlayTransformation
    : public transformationframe::OverlayTransformationBase<GradientOverlayTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"gradientoverlay", QT_TRANSLATE_NOOP("QObject", "Gradient Overlay"),
                    QT_TRANSLATE_NOOP("QObject", "Fills the image with the selected gradient and blending options"),
                    QT_TRANSLATE_NOOP("QObject", "Compositing Transformations")};
    static constexpr qint32 BlockVersion = 2;
    // Version 1 lacks the focal distance, which readFields() then sets to 0. A further version
    // needs its own branch there, since anything but 2 is read as 1.
    static bool acceptsVersion(qint32 version) { return version == 1 || version == 2; }

    GradientOverlayTransformation();

    int gradientType() const { return mType; }
    int gradientSpread() const { return mSpread; }
    QGradientStops gradientStops() const { return mStops; }
    float gradientAngle() const { return mAngle; }
    float gradientDistance() const { return mDistance; }
    float gradientFocalDistance() const { return mFocalDistance; }
    // The setters check nothing; only readFields() limits type and spread to 0..2 and distance to
    // 0 or more.
    void setGradientType(int type) { mType = type; }
    void setGradientSpread(int spread) { mSpread = spread; }
    void setGradientStops(const QGradientStops& stops) { mStops = stops; }
    void setGradientAngle(float angle) { mAngle = angle; }
    void setGradientDistance(float distance) { mDistance = distance; }
    void setGradientFocalDistance(float distance) { mFocalDistance = distance; }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32 version);
    void writeFields(transformationframe::BlockWriter& out) const;

private:
    int mType = 0;
    int mSpread = 0;
    // Filled by the constructor, because the default stops come from a function call.
    QGradientStops mStops;
    float mAngle = 0.0f;
    float mDistance = 10.0f;
    float mFocalDistance = 0.0f;
};

#endif
