#ifndef KORVADESK_IMAGEPROC_ELLIPTICMORPHOLOGY_H
#define KORVADESK_IMAGEPROC_ELLIPTICMORPHOLOGY_H

#include "korvadesk_common_global.h"
#include "imageproc/workspace.h"

#include <opencv2/core.hpp>

namespace korvadesk {
namespace common {
namespace imageproc {

// What dilateEllipse and erodeEllipse keep from call to call. Used by one
// thread at a time.
struct MorphologyWorkspaceContents;
using MorphologyWorkspace = Workspace<MorphologyWorkspaceContents>;
extern template class KORVADESK_COMMON_EXPORT Workspace<MorphologyWorkspaceContents>;

// Dilation and erosion of an 8-bit image (any number of channels, each on its
// own) by the k x k disc of cv::getStructuringElement(cv::MORPH_ELLIPSE)
// anchored at its centre, one iteration, with a constant border of 0 in every
// channel. The bytes equal those of cv::dilate / cv::erode called with the
// same arguments, but the disc is taken apart into its rows: each row is a
// horizontal running extremum, so the cost grows with k rather than with the
// k * k points of the disc. dst is (re)allocated to src's size and type
// unless it already has them, and must not share src's pixels. k must be odd
// and positive. False when the input is refused or memory runs out.
//
// A caller that runs many of them (a generator lane, glyph after glyph)
// lends its own workspace: the working rows and the last disc's rows then
// serve the next call. Without one, each call makes its own.
KORVADESK_COMMON_EXPORT bool dilateEllipse(const cv::Mat& src, cv::Mat& dst, int k,
                                           MorphologyWorkspace* workspace = nullptr);
KORVADESK_COMMON_EXPORT bool erodeEllipse(const cv::Mat& src, cv::Mat& dst, int k,
                                          MorphologyWorkspace* workspace = nullptr);

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
