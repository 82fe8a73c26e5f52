#ifndef KORVA_PLUGINS_BOXAVERAGE_H
#define KORVA_PLUGINS_BOXAVERAGE_H

#include <opencv2/core.hpp>

namespace transformationframe {

// cv::blur(source, result, (2 radius + 1)^2 box, anchor at the centre,
// BORDER_DEFAULT) of a four-channel 8-bit image, to the byte: OpenCV sums
// the box in integers and scales the sum once, rounding to nearest even, in
// single precision but at the end of a row of odd width in double
// (imageproc/upstreaminternals.h). The sums run here down the columns and
// along each row, so the work per pixel does not grow with the radius and
// the pass's stop flag is looked at between bands of rows (stepreport.h).
// Other types go to OpenCV. `result` must not share memory with `source`;
// it is made of the source's size and type unless it already is. False when
// the pass stopped; `result` then holds no result.
bool boxAverage(const cv::Mat& source, cv::Mat& result, int radius);

} // namespace transformationframe

#endif
