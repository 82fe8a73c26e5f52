/*
 * Refuses a negative radius, then has blurWithBorder run a box average over the image.
 */
#include "boxblurtransformation.h"

#include "blurframe.h"
#include "boxaverage.h"
#include "boxblurtransformationwidget.h"

QImage* BoxBlurTransformation::apply(QImage* image, const QRect*, QPointF* offset)
{
    // A negative radius (only a setter can give one) has no box.
    if (!transformationframe::isApplicable(image) || mRadius < 0)
        return nullptr;
    // The cap holds the side of the box, 2 * radius + 1, to at most 65535. For radii a block can
    // give, up to 250, it changes nothing.
    const int radius = qMin(mRadius, 32767);
    return transformationframe::blurWithBorder(*image, mRadius, offset,
                                               [radius](const cv::Mat& source, cv::Mat& result) {
                                                   return transformationframe::boxAverage(source, result, radius);
                                               });
}

KORVA_TRANSFORMATION_PLUGIN(BoxBlurTransformation, BoxBlurTransformationWidget)
