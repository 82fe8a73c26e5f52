/*
 * Applies four tone curves to an image through one table of 256 packed entries.
 * updateLookUpTable() samples the curves into mLookUp and apply() reads nothing else, so a changed
 * curve shows only once the table is rebuilt.
 */
#include "curvestransformation.h"

#include "curvestransformationwidget.h"

#include "compositing.h"

using namespace transformationframe;

CurvesTransformation::CurvesTransformation()
{
    // Mode 3 has to agree with the initial values of mModes, which are not set here.
    for (OwnedCurve& curve : mCurves)
        curve.reset(createCurve(3, identityKnots()));
    updateLookUpTable();
}

void CurvesTransformation::setInterpolationMode(int channel, int mode)
{
    // The cast turns a negative number into a huge one, so one comparison rejects both ends: -1
    // becomes 4294967295.
    if (quint32(channel) >= ChannelCount || quint32(mode) > 3 || mode == mModes[size_t(channel)])
        return;
    mModes[size_t(channel)] = mode;
    // The new curve is made from the old one's knots before reset() deletes the old one.
    mCurves[size_t(channel)].reset(createCurve(mode, mCurves[size_t(channel)]->knots()));
    updateLookUpTable();
}

// Leaves mLookUp as it was; updateLookUpTable() must run before apply() uses the new knots.
void CurvesTransformation::setKnots(int channel, const Knots& knots)
{
    if (quint32(channel) < ChannelCount)
        mCurves[size_t(channel)]->setKnots(knots);
}

void CurvesTransformation::updateLookUpTable()
{
    std::array<CurveTable, ChannelCount> tables;
    for (size_t c = 0; c < ChannelCount; ++c)
        tables[c] = sampleCurve(*mCurves[c]);
    for (size_t i = 0; i < 256; ++i) {
        // If the red curve maps 100 to 120 and the composite maps 120 to 140, entry 100 holds 140
        // in bits 16 to 23.
        mLookUp[i] = 0xFF000000u | quint32(tables[0][tables[1][i]]) << 16 | quint32(tables[0][tables[2][i]]) << 8
            | quint32(tables[0][tables[3][i]]);
    }
}

QImage* CurvesTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!isApplicable(image))
        return nullptr;
    return guarded([&] { return mapThroughTable(*image, mLookUp, korvadesk::common::imageproc::ImageChannelsRGB); });
}

void CurvesTransformation::readFields(BlockReader& in, qint32)
{
    std::array<StoredCurve, ChannelCount> stored;
    for (StoredCurve& curve : stored)
        curve.read(in);
    // Nothing is assigned until all four curves are read, so a short block leaves curves, modes
    // and table unchanged.
    if (!in.complete())
        return;
    for (size_t c = 0; c < ChannelCount; ++c) {
        mModes[c] = stored[c].mode;
        mCurves[c].reset(createCurve(stored[c].mode, stored[c].knots));
    }
    updateLookUpTable();
}

void CurvesTransformation::writeFields(BlockWriter& out) const
{
    for (size_t c = 0; c < ChannelCount; ++c)
        StoredCurve{mModes[c], mCurves[c]->knots()}.write(out);
}

KORVA_TRANSFORMATION_PLUGIN(CurvesTransformation, CurvesTransformationWidget)
