#ifndef KORVADESK_IMAGEPROC_UPSTREAMINTERNALS_H
#define KORVADESK_IMAGEPROC_UPSTREAMINTERNALS_H

// What this project relies on from inside Qt and OpenCV, beyond their
// documented interfaces, each checked against the output of the versions below;
// code that repeats one names it from here. Another Qt 5.15 patch release or
// another processor is caught at run time where the bytes depend on it (the
// shifted draw probes its sampling against QPainter once per process and
// leaves every draw to QPainter when they part); another minor version is
// refused here, to be checked again first.

#include <QtGlobal>
#include <opencv2/core/version.hpp>

#if QT_VERSION < QT_VERSION_CHECK(5, 15, 0) || QT_VERSION >= QT_VERSION_CHECK(5, 16, 0)
#error "Built against a Qt other than 5.15: check the raster internals listed in imageproc/upstreaminternals.h first"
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

// Qt's raster paint engine as QPainter::drawImage uses it for an image under
// a projective transform with smooth sampling and antialiasing (the shifted
// draw of the layer styles repeats it).
namespace qtraster {

// QSpanData::setupMatrix: the texture mapping is the inverse of the device
// transform after a translation by (1/65536, 1/65536).
constexpr double TextureNudge = 1.0 / 65536;
// QTransform::map of a path (Q_NEAR_CLIP): a corner whose homogeneous w
// falls below this is clipped, not divided.
constexpr double NearClip = 0.000001;
// QOutlineMapper hands the rasteriser points in 26.6 fixed point (qRound of
// the position times 64); beyond its coordinate limit it clips the outline
// first. Coordinates below this bound never reach that limit.
constexpr int FixedOne = 64;
constexpr double CoordinateBound = 16384.0;
// qgrayraster.c (qt_ft_grays_raster): cells in 1/256 pixel, coverage =
// area >> 9 taken positive and capped at 255, spans handed on in batches of
// QT_FT_MAX_GRAY_SPANS; qBlendTexture gets each batch at once and joins the
// spans that touch on a row into one run.
constexpr int GraySpanBatch = 256;
// qdrawhelper.cpp (BufferSize): a run is fetched and blended in pieces of
// this many pixels, each piece starting its walk afresh.
constexpr int SpanBuffer = 2048;
// fetchTransformedBilinear64_uint32, perspective branch: per pixel
// px = fx / fw - 0.5 with x1 = int(px) - (px < 0) and the weight
// int((px - x1) * 65536) (likewise y); the walk adds fdx, fdy, fdw per pixel
// and steps once more where fw becomes 0. The four pixels x1, x1 + 1 on rows
// y1, y1 + 1, clamped to the image, are gathered for up to SpanBuffer / 2
// pixels and premultiplied by qPixelLayouts' convertToRGBA64PM in one call;
// interpolate_4_pixels_rgb64 (SSE2) weighs rows, then columns, with
// _mm_mulhi_epu16 by 0x10000 - d and d.
// convertARGB32ToRGBA64PM: the plain routine rounds (qt_div_65535); the
// SSE4.1 one works in groups of PremultiplySse4Group gathered pixels and
// leaves the rest of a call to the plain one; the AVX2 one (used where AVX
// is also on) works in groups of PremultiplyAvx2Group, the last group short.
// A vector group of opaque pixels is only widened.
constexpr int PremultiplySse4Group = 4;
constexpr int PremultiplyAvx2Group = 8;
// comp_func_SourceOver_rgb64 and friends at a span's coverage c:
// multiplyAlpha65535 by c x 257, qt_div_65535 rounding.

} // namespace qtraster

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
