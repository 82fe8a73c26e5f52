/*
 * Turns an image into pure black and white, or into fully on or off colour channels, by comparing
 * each pixel with the stored thresholds.
 */
#include "thresholdtransformation.h"

#include "thresholdtransformationwidget.h"

#include "imageproc/pixelcomponents.h"

using namespace korvadesk::common;

// The rectangle and offset are not used. An image that isApplicable rejects gives a null result.
QImage* ThresholdTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    // A value equal to its threshold becomes 0.
    if (mValues.mode == 1) {
        // Copied to locals so that the lambda captures plain numbers. With all three at 128, pixel
        // 0xFF64C880 becomes 0xFF00FF00: only green, 200, is above its threshold.
        const int red = mValues.red;
        const int green = mValues.green;
        const int blue = mValues.blue;
        return transformationframe::mapPixels(*image, [=](quint32 pixel) {
            return (pixel & 0xFF000000u) | (int((pixel >> 16) & 0xFF) > red ? 0xFF0000u : 0u)
                | (int((pixel >> 8) & 0xFF) > green ? 0xFF00u : 0u) | (int(pixel & 0xFF) > blue ? 0xFFu : 0u);
        });
    }
    // Every mode other than 1 ends up here.
    const int gray = mValues.all;
    return transformationframe::mapPixels(*image, [=](quint32 pixel) {
        const int intensity
            = imageproc::pixelIntensityI(int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)) & 0xFF;
        return (pixel & 0xFF000000u) | (intensity > gray ? 0xFFFFFFu : 0u);
    });
}

KORVA_TRANSFORMATION_PLUGIN(ThresholdTransformation, ThresholdTransformationWidget)
