/*
 * Fills an image with a gradient and reads and writes its parameters. apply() builds a brush from
 * the stored gradient values and hands it, with the placement transform and blending options, to
 * overlayFill(). readFields() gathers a whole block in locals before it touches the members, so a
 * partly read block changes nothing.
 */
#include "gradientoverlaytransformation.h"

#include "gradientoverlaytransformationwidget.h"

#include "korva/korvagradient.h"

using namespace korvadesk::common;
using namespace transformationframe;

GradientOverlayTransformation::GradientOverlayTransformation() : mStops(getDefaultGradientStops())
{}

QImage* GradientOverlayTransformation::apply(QImage* image, const QRect*, QPointF* offset)
{
    if (!isApplicable(image))
        return nullptr;
    return guarded([&] {
        const QBrush brush = gradientBrush(mType, mSpread, mAngle, mDistance, mFocalDistance, mStops);
        return overlayFill(*image, brush, fillTransform(mOverlay.placement), offset, mOverlay);
    });
}

void GradientOverlayTransformation::readFields(BlockReader& in, qint32 version)
{
    // Read unsigned though written signed, so that one test against 2 also catches negatives: -1
    // arrives as 4294967295 and becomes 0.
    const quint32 type = in.readUInt32();
    const quint32 spread = in.readUInt32();
    QGradientStops stops = in.readStops();
    const float angle = in.readFiniteFloat32(0.0f);
    const float distance = in.readFiniteFloat32(10.0f);
    // Version 1 blocks have no such field; reading one would take the bytes of the overlay that
    // follows.
    const float focalDistance = version == 2 ? in.readFiniteFloat32(0.0f) : 0.0f;
    OverlayParameters overlay;
    overlay.read(in);
    if (!in.complete())
        return;
    mType = type > 2 ? 0 : int(type);
    mSpread = spread > 2 ? 0 : int(spread);
    mStops = stops.size() < 2 ? getDefaultGradientStops() : stops;
    mAngle = angle;
    mDistance = distance < 0.0f ? 0.0f : distance;
    mFocalDistance = focalDistance;
    mOverlay = overlay;
}

void GradientOverlayTransformation::writeFields(BlockWriter& out) const
{
    // Same order as in readFields(), in the version 2 layout.
    out.writeInt32(mType);
    out.writeInt32(mSpread);
    out.writeStops(mStops);
    out.writeFloat32(mAngle);
    out.writeFloat32(mDistance);
    out.writeFloat32(mFocalDistance);
    mOverlay.write(out);
}

KORVA_TRANSFORMATION_PLUGIN(GradientOverlayTransformation, GradientOverlayTransformationWidget)
