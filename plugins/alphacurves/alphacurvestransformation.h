/*
 * Holds one curve, its interpolation mode and the lookup table derived from the curve. The editor
 * changes the curve through the setters, blocks restore and save mode and knots, and apply works
 * from the table.
 */
#ifndef ALPHACURVESTRANSFORMATION_H
#define ALPHACURVESTRANSFORMATION_H

#include "compositing.h"
#include "tonecurves.h"
#include "transformationframe.h"

// Maps the alpha of every pixel through one curve; colours pass unchanged.
// The channel arguments exist so that the curves editor steps serve both
// curve plug-ins; there is only channel 0.
class AlphaCurvesTransformation : public transformationframe::TransformationBase<AlphaCurvesTransformation>
{
public:
    using SplineInterpolator = korvadesk::common::interpolation::SplineInterpolator;

    static constexpr transformationframe::TransformationDescription
        Description{"alphacurves", QT_TRANSLATE_NOOP("QObject", "AlphaCurves"),
                    QT_TRANSLATE_NOOP("QObject", "Adjust the curves of the alpha channel"),
                    QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Opacity")};
    static constexpr qint32 BlockVersion = 1;
    static constexpr int ChannelCount = 1;

    AlphaCurvesTransformation();

    // The object keeps ownership. The pointer becomes invalid when the mode changes or a block is
    // read, because both replace the curve.
    SplineInterpolator* splineInterpolator(int = 0) const { return mCurve.get(); }
    int interpolationMode(int = 0) const { return mMode; }
    void setInterpolationMode(int mode) { setInterpolationMode(0, mode); }
    void setInterpolationMode(int channel, int mode);
    // Unlike setInterpolationMode, this leaves the table as it was; updateLookUpTable has to
    // follow before apply sees the new knots.
    void setKnots(int channel, const transformationframe::Knots& knots);
    void updateLookUpTable();

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32 version);
    void writeFields(transformationframe::BlockWriter& out) const;

private:
    // Members are initialised in this order, so the curve cannot read mMode yet: the literal 3 has
    // to match the value below.
    transformationframe::OwnedCurve mCurve{transformationframe::createCurve(3, transformationframe::identityKnots())};
    int mMode = 3;
    transformationframe::LookUpTable mLookUp{};
};

#endif
