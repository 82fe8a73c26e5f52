#ifndef CURVESTRANSFORMATION_H
#define CURVESTRANSFORMATION_H

#include "compositing.h"
#include "tonecurves.h"
#include "transformationframe.h"

// Maps red, green and blue through a curve of their own and then through
// the composite RGB curve; alpha passes unchanged. Channels: 0 RGB, 1 red,
// 2 green, 3 blue.
class CurvesTransformation : public transformationframe::TransformationBase<CurvesTransformation>
{
public:
    using SplineInterpolator = korvadesk::common::interpolation::SplineInterpolator;

    static constexpr transformationframe::TransformationDescription
        Description{"curves", QT_TRANSLATE_NOOP("QObject", "Curves"),
                    QT_TRANSLATE_NOOP("QObject", "Adjust the curves of the image per channel"),
                    QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Levels")};
    static constexpr qint32 BlockVersion = 1;
    static constexpr int ChannelCount = 4;

    CurvesTransformation();

    // The transformation keeps owning the curve; setInterpolationMode and
    // load replace it.
    SplineInterpolator* splineInterpolator(int channel) const { return mCurves.at(size_t(channel)).get(); }
    int interpolationMode(int channel) const { return mModes.at(size_t(channel)); }
    void setInterpolationMode(int channel, int mode);
    // Knots from an ".acv" file; the channel keeps its mode.
    void setKnots(int channel, const transformationframe::Knots& knots);
    void updateLookUpTable();

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32 version);
    void writeFields(transformationframe::BlockWriter& out) const;

private:
    std::array<transformationframe::OwnedCurve, ChannelCount> mCurves;
    std::array<int, ChannelCount> mModes{{3, 3, 3, 3}};
    transformationframe::LookUpTable mLookUp{};
};

#endif
