#ifndef KORVADESK_IMAGEPROC_DISTANCETRANSFORM_H
#define KORVADESK_IMAGEPROC_DISTANCETRANSFORM_H

#include "korvadesk_common_global.h"

#include <opencv2/core.hpp>

namespace korvadesk {
namespace common {
namespace imageproc {

// cv::distanceTransform(src, dst, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F)
// to the bit: for every pixel of an 8-bit single-channel plane, the exact
// Euclidean distance to the nearest zero pixel (0 on the zeros themselves).
// OpenCV walks each column in turn through the whole plane and cannot be
// stopped; here both passes go over whole rows and look at the pass's stop
// flag between bands of them (StepContext). False when stopped part way, or
// when src is not an 8-bit single-channel plane; dst then holds no result.
// dst must not share memory with src.
KORVADESK_COMMON_EXPORT bool preciseDistanceTransform(const cv::Mat& src, cv::Mat& dst);

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
