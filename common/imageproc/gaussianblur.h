#ifndef KORVADESK_IMAGEPROC_GAUSSIANBLUR_H
#define KORVADESK_IMAGEPROC_GAUSSIANBLUR_H

#include "korvadesk_common_global.h"

#include <opencv2/core.hpp>

namespace korvadesk {
namespace common {
namespace imageproc {

// cv::GaussianBlur with the same arguments, to the byte. OpenCV blurs an
// 8-bit plane with a kernel of 8 fraction bits that sums to exactly one, in
// integer sums that never round until the last step: its bytes are fixed by
// the kernel and the border alone. The same sums are taken here in passes
// over whole rows that vectorise; OpenCV's own loops run pixel by pixel on
// planes narrower than 64 (every glyph's), several times slower. Anything
// other than an 8-bit single-channel plane that is not a view into a larger
// one, with a constant, reflected or replicated border, goes to OpenCV.
// dst may be src. False when the pass that runs the step asked it to stop
// part way (StepContext); dst then holds no result.
KORVADESK_COMMON_EXPORT bool gaussianBlur(const cv::Mat& src, cv::Mat& dst, cv::Size ksize, double sigmaX,
                                          double sigmaY, int borderType);

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
