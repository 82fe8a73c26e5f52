/*
 * Recolours an image by looking up each pixel's intensity in a row of gradient colours, built
 * afresh on each apply().
 */
#include "gradientmaptransformation.h"

#include "gradientmaptransformationwidget.h"

#include "compositing.h"

#include "imageproc/pixelcomponents.h"
#include "korva/korvagradient.h"

using namespace korvadesk::common;

GradientMapTransformation::GradientMapTransformation() : mStops(getDefaultGradientStops())
{}

QImage* GradientMapTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    const QImage table = transformationframe::gradientRow(mStops, QPointF(0, 0), QPointF(256, 0));
    if (table.isNull())
        return nullptr;
    // The lambda keeps a bare pointer into table, so table has to outlive the mapping.
    const auto* entries = reinterpret_cast<const quint32*>(table.constScanLine(0));
    return transformationframe::mapPixels(*image, [entries](quint32 s) {
        const int intensity = imageproc::pixelIntensityI(int((s >> 16) & 0xFF), int((s >> 8) & 0xFF), int(s & 0xFF));
        // Colour comes from the gradient and alpha from the source: entry 0xFF3366CC and pixel
        // 0x80808080 give 0x803366CC.
        return (entries[intensity & 0xFF] & 0x00FFFFFFu) | (s & 0xFF000000u);
    });
}

void GradientMapTransformation::readFields(transformationframe::BlockReader& in, qint32)
{
    // Read into a local first, so that an incomplete block leaves the current stops alone.
    const QGradientStops stops = in.readStops();
    if (in.complete())
        mStops = stops.size() < 2 ? getDefaultGradientStops() : stops;
}

KORVA_TRANSFORMATION_PLUGIN(GradientMapTransformation, GradientMapTransformationWidget)
