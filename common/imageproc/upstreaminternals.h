#ifndef KORVADESK_IMAGEPROC_UPSTREAMINTERNALS_H
#define KORVADESK_IMAGEPROC_UPSTREAMINTERNALS_H

// What this project relies on from inside Qt and OpenCV, beyond their
// documented interfaces, each checked against the output of the versions below;
// code that repeats one names it from here. Another minor version is refused
// here, to be checked again first.

#include <QtGlobal>
#include <opencv2/core/version.hpp>

#if QT_VERSION < QT_VERSION_CHECK(5, 15, 0) || QT_VERSION >= QT_VERSION_CHECK(5, 16, 0)
#error "Built against a Qt other than 5.15: check the internals listed in imageproc/upstreaminternals.h first"
#endif
#if CV_VERSION_MAJOR != 4
#error "Built against an OpenCV other than 4: check its bit-exact Gaussian (imageproc/upstreaminternals.h) first"
#endif

namespace korvadesk {
namespace common {
namespace imageproc {

// Qt (QImage::convertToFormat, QImage::smoothScaled and the conversions
// behind them): images of this many bytes and more are cut into pieces for
// the global thread pool, and the caller waits there. Inside the generator's
// lanes that nests threads, and when the system refuses the pool a thread
// the wait never ends: such work is done in smaller pieces, each of which
// stays on the calling thread.
constexpr qint64 QtImagePoolThreshold = 128 * 1024;

// OpenCV's bit-exact 8-bit GaussianBlur (getGaussianKernelBitExact and the
// fixed-point row and column filters of smooth.simd.hpp): the kernel in
// software floating point, taps of this many fraction bits whose sum is
// exactly one, integer sums that round once at the end.
constexpr int OpenCvGaussianFractionBits = 8;

// OpenCV's precise Euclidean distance transform (trueDistTrans of
// distransform.cpp): a column without a zero gives this squared distance,
// and the row pass bounds its parabolas' intersections with it.
constexpr float OpenCvDistanceInfinity = 1e15f;

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
