/*
 * Scales the alpha of an image by the stored opacity, using a ready-made product table.
 */
#include "opacitytransformation.h"

#include "opacitytransformationwidget.h"

#include "imageproc/pixelcomponents.h"

using namespace korvadesk::common;

QImage* OpacityTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    // Row `opacity` of the product table: entry a is floor(a * opacity / 255).
    const unsigned char* product = imageproc::mLUT1.data() + mOpacity;
    return transformationframe::mapPixels(*image, [product](quint32 pixel) {
        // Moving 256 entries per alpha step stays in the column for this opacity. With opacity
        // 128, alpha 200 gives floor(25600 / 255) = 100.
        return (pixel & 0x00FFFFFFu) | quint32(product[(pixel >> 24) * 256]) << 24;
    });
}

KORVA_TRANSFORMATION_PLUGIN(OpacityTransformation, OpacityTransformationWidget)
