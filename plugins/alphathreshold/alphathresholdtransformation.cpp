/*
 * Replaces the alpha of each pixel by 0 or 255 with a single comparison.
 */
#include "alphathresholdtransformation.h"

#include "alphathresholdtransformationwidget.h"

QImage* AlphaThresholdTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    const quint32 threshold = mThreshold;
    return transformationframe::mapPixels(*image, [threshold](quint32 pixel) {
        // The comparison is strict: with threshold 128, alpha 128 becomes 0 and 129 becomes 255.
        return (pixel & 0x00FFFFFFu) | ((pixel >> 24) > threshold ? 0xFF000000u : 0u);
    });
}

KORVA_TRANSFORMATION_PLUGIN(AlphaThresholdTransformation, AlphaThresholdTransformationWidget)
