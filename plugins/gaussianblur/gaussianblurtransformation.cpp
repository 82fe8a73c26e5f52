/*
 * Blurs an ARGB32 image with a Gaussian, taking both the border width and the sigma from one
 * radius, and restores that radius from a parameter block.
 */
#include "gaussianblurtransformation.h"

#include "blurframe.h"
#include "gaussianblurtransformationwidget.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

QImage* GaussianBlurTransformation::apply(QImage* image, const QRect*, QPointF* offset)
{
    if (!transformationframe::isApplicable(image) || !std::isfinite(mRadius))
        return nullptr;
    // A negative radius (only a setter can give one) adds no border.
    const double border = std::ceil(std::max(0.0, double(mRadius)));
    // Tested while still a double, since a huge float radius would not fit the qint64 conversion
    // below.
    if (border > 32767.0)
        return nullptr;
    float sigma = (mRadius + 1.0f) / 3.0f;
    // Radius 3 gives sigma 4/3, and radius 0 still gives 1/3; only -1 or less ends up here.
    if (!(sigma > 0.0f))
        sigma = 0.001f;
    return transformationframe::blurWithBorder(*image, qint64(border), offset,
                                               [sigma](const cv::Mat& source, cv::Mat& result) {
                                                   return transformationframe::gaussianBlurImage(source, result,
                                                                                                 double(sigma));
                                               });
}

void GaussianBlurTransformation::readFields(transformationframe::BlockReader& in, qint32)
{
    const float radius = in.readFloat32();
    // An out-of-range radius is replaced, not clamped: 300 becomes 3, not 250.
    if (in.complete())
        mRadius = radius >= 0.0f && radius <= 250.0f ? radius : 3.0f; // NaN fails both tests
}

KORVA_TRANSFORMATION_PLUGIN(GaussianBlurTransformation, GaussianBlurTransformationWidget)
