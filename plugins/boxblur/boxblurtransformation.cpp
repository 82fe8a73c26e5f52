#include "boxblurtransformation.h"

#include "blurframe.h"
#include "boxblurtransformationwidget.h"

#include <opencv2/imgproc.hpp>

QImage* BoxBlurTransformation::apply(QImage* image, const QRect*, QPointF* offset)
{
    // A negative radius (only a setter can give one) has no box.
    if (!transformationframe::isApplicable(image) || mRadius < 0)
        return nullptr;
    const int side = 2 * qMin(mRadius, 32767) + 1;
    return transformationframe::blurWithBorder(*image, mRadius, offset,
                                               [side](const cv::Mat& source, cv::Mat& result) {
                                                   cv::blur(source, result, cv::Size(side, side), cv::Point(-1, -1),
                                                            cv::BORDER_DEFAULT);
                                                   return true;
                                               });
}

KORVA_TRANSFORMATION_PLUGIN(BoxBlurTransformation, BoxBlurTransformationWidget)
