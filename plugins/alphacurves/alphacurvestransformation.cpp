/*
 * Samples the curve into a 256-entry table and maps the alpha of an image through that table. The
 * constructor, a change of mode and a block read each rebuild it; apply never looks at the curve
 * itself.
 */
#include "alphacurvestransformation.h"

#include "alphacurvestransformationwidget.h"

#include "compositing.h"

using namespace transformationframe;

AlphaCurvesTransformation::AlphaCurvesTransformation()
{
    updateLookUpTable();
}

void AlphaCurvesTransformation::setInterpolationMode(int channel, int mode)
{
    // The cast makes a negative mode huge (-1 becomes 4294967295), so one comparison rejects both
    // ends.
    if (channel != 0 || quint32(mode) > 3 || mode == mMode)
        return;
    mMode = mode;
    // The new curve is built from the old knots before reset destroys the old curve.
    mCurve.reset(createCurve(mode, mCurve->knots()));
    updateLookUpTable();
}

void AlphaCurvesTransformation::setKnots(int channel, const Knots& knots)
{
    if (channel == 0)
        mCurve->setKnots(knots);
}

void AlphaCurvesTransformation::updateLookUpTable()
{
    const CurveTable alpha = sampleCurve(*mCurve);
    // If the curve maps 128 to 64, entry 128 becomes 0x40808080.
    for (size_t i = 0; i < 256; ++i)
        mLookUp[i] = quint32(alpha[i]) << 24 | quint32(i) * 0x010101u;
}

QImage* AlphaCurvesTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!isApplicable(image))
        return nullptr;
    return guarded([&] { return mapThroughTable(*image, mLookUp, korvadesk::common::imageproc::ImageChannelsAlpha); });
}

void AlphaCurvesTransformation::readFields(BlockReader& in, qint32)
{
    // Read into a local first, so a rejected block leaves curve and table alone.
    StoredCurve stored;
    stored.read(in);
    if (!in.complete())
        return;
    mMode = stored.mode;
    mCurve.reset(createCurve(stored.mode, stored.knots));
    updateLookUpTable();
}

void AlphaCurvesTransformation::writeFields(BlockWriter& out) const
{
    StoredCurve{mMode, mCurve->knots()}.write(out);
}

KORVA_TRANSFORMATION_PLUGIN(AlphaCurvesTransformation, AlphaCurvesTransformationWidget)
