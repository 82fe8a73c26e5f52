#include "imageproc/gaussianblur.h"

#include "imageproc/stepcontext.h"
#include "imageproc/upstreaminternals.h"

#include <opencv2/core/softfloat.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <vector>

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

constexpr int kFractionBits = OpenCvGaussianFractionBits;
constexpr int kOne = 1 << kFractionBits;

// The Gaussian of n taps as OpenCV's bit-exact blur makes it: in software
// floating point, so that every machine gets the same values, normalised to
// a sum of one. A sigma of 0 takes the binomial kernels up to 9 taps and a
// sigma derived from n beyond.
std::vector<cv::softdouble> exactGaussian(int n, double sigma)
{
    using cv::softdouble;
    if (sigma <= 0 && n <= 9) {
        static const int binomial[5][9] = {{256},
                                           {64, 128, 64},
                                           {16, 64, 96, 64, 16},
                                           {8, 28, 56, 72, 56, 28, 8},
                                           {4, 13, 30, 51, 60, 51, 30, 13, 4}};
        std::vector<softdouble> kernel;
        for (int i = 0; i < n; ++i)
            kernel.push_back(softdouble(binomial[n / 2][i]) / softdouble(256));
        return kernel;
    }
    const softdouble sigmaX = sigma > 0 ? softdouble(sigma)
                                        : cv::mulAdd(softdouble(n), softdouble::fromRaw(0x3fc3333333333333), // 0.15
                                                     softdouble::fromRaw(0x3fd6666666666666)); // 0.35
    const softdouble scale = softdouble::fromRaw(0xbfc0000000000000) / (sigmaX * sigmaX); // -0.125
    const int half = (n - 1) / 2;
    std::vector<softdouble> values(static_cast<size_t>(half));
    softdouble sum = softdouble::zero();
    for (int i = 0, x = 1 - n; i < half; ++i, x += 2) {
        values[size_t(i)] = cv::exp(softdouble(x * x) * scale);
        sum += values[size_t(i)];
    }
    sum = sum * softdouble(2) + softdouble::one();
    const softdouble norm = softdouble::one() / sum;
    std::vector<softdouble> kernel(static_cast<size_t>(n));
    for (int i = 0; i < half; ++i)
        kernel[size_t(i)] = kernel[size_t(n - 1 - i)] = values[size_t(i)] * norm;
    kernel[size_t(half)] = softdouble::one() * norm;
    return kernel;
}

// The taps in 8 fraction bits, each side rounded with the error carried to
// the next, the centre taking what makes the sum exactly one.
std::vector<uint16_t> fixedKernel(int n, double sigma)
{
    const std::vector<cv::softdouble> exact = exactGaussian(n, sigma);
    const cv::softdouble scale(static_cast<int64_t>(kOne));
    std::vector<uint16_t> taps(static_cast<size_t>(n));
    cv::softdouble error = cv::softdouble::zero();
    int sideSum = 0;
    for (int i = 0; i < n / 2; ++i) {
        const cv::softdouble adjusted = exact[size_t(i)] * scale + error;
        const int tap = cvRound(adjusted);
        error = adjusted - cv::softdouble(int64_t(tap));
        taps[size_t(i)] = taps[size_t(n - 1 - i)] = uint16_t(tap);
        sideSum += tap;
    }
    taps[size_t(n / 2)] = uint16_t(kOne - 2 * sideSum);
    return taps;
}

// Where row or column p of a line of `length` reads from; -1 for the
// constant border's zeros.
int sourceIndex(int p, int length, int border)
{
    if (p >= 0 && p < length)
        return p;
    return border == cv::BORDER_CONSTANT ? -1 : cv::borderInterpolate(p, length, border);
}

// Twice the lanes where the processor has them; the sums are integers, so
// every version gives the same bytes. The version is chosen while the
// library is being relocated, which ThreadSanitizer's runtime does not
// survive.
#if defined(__SANITIZE_THREAD__)
#define KORVA_VECTOR_CLONES
#else
#define KORVA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// Both passes sum symmetric pairs first: the kernel is symmetric. The
// horizontal sums wrap at 16 bits on the way, as OpenCV's do; their true
// value is below 2^16 (255 at most times a sum of one), so the wrapped sum
// is the true one. `span` is the width rounded up to whole vectors: the
// lanes past the width sum zeros and are never written out.
KORVA_VECTOR_CLONES void horizontalPass(const uchar* row, int width, int span, const int* columns,
                                        const std::vector<uint16_t>& taps, uint16_t* extended, uint16_t* out)
{
    const int n = int(taps.size());
    const int half = n / 2;
    for (int i = 0; i < half; ++i) {
        extended[i] = columns[i] < 0 ? 0 : row[columns[i]];
        extended[width + half + i] = columns[half + i] < 0 ? 0 : row[columns[half + i]];
    }
    for (int x = 0; x < width; ++x)
        extended[half + x] = row[x];
    std::fill(extended + width + 2 * half, extended + span + 2 * half, uint16_t(0));
    const uint16_t* e = extended;
    const uint16_t centre = taps[size_t(half)];
    for (int x = 0; x < span; ++x)
        out[x] = uint16_t(centre * e[x + half]);
    for (int k = 0; k < half; ++k) {
        const uint16_t tap = taps[size_t(k)];
        const uint16_t* left = e + k;
        const uint16_t* right = e + n - 1 - k;
        for (int x = 0; x < span; ++x)
            out[x] = uint16_t(out[x] + uint16_t(tap * uint16_t(left[x] + right[x])));
    }
}

KORVA_VECTOR_CLONES void verticalPass(const uint16_t* const* rows, const std::vector<uint16_t>& taps, int width,
                                      int span, uint32_t* acc, uchar* out)
{
    const int n = int(taps.size());
    const int half = n / 2;
    // Products of two 16-bit numbers, which vector units widen directly.
    const uint16_t centre = taps[size_t(half)];
    const uint16_t* middle = rows[size_t(half)];
    for (int x = 0; x < span; ++x)
        acc[x] = uint32_t(centre) * uint32_t(middle[x]);
    for (int k = 0; k < half; ++k) {
        const uint16_t tap = taps[size_t(k)];
        const uint16_t* top = rows[size_t(k)];
        const uint16_t* bottom = rows[size_t(n - 1 - k)];
        for (int x = 0; x < span; ++x)
            acc[x] += uint32_t(tap) * uint32_t(top[x]) + uint32_t(tap) * uint32_t(bottom[x]);
    }
    for (int x = 0; x < width; ++x)
        out[x] = uchar(std::min<uint32_t>(255u, (acc[x] + (1u << 15)) >> 16));
}

// Up to this size every row summed across is kept, twice the plane's bytes;
// beyond it only a kernel's height of them, in a ring.
constexpr double kLargestPlane = 4.0 * 1024 * 1024;

bool handledHere(const cv::Mat& src, int border)
{
    return src.type() == CV_8UC1 && !src.empty() && !src.isSubmatrix()
        && (border == cv::BORDER_CONSTANT || border == cv::BORDER_REFLECT_101 || border == cv::BORDER_REFLECT
            || border == cv::BORDER_REPLICATE);
}

int derivedSide(int side, double sigma)
{
    return side <= 0 && sigma > 0 ? cvRound(sigma * 3 * 2 + 1) | 1 : side;
}

} // namespace

bool gaussianBlur(const cv::Mat& src, cv::Mat& dst, cv::Size ksize, double sigmaX, double sigmaY, int borderType)
{
    if (!handledHere(src, borderType)) {
        cv::GaussianBlur(src, dst, ksize, sigmaX, sigmaY, borderType);
        return true;
    }
    // A line of one pixel is not blurred along its length but across.
    if (borderType != cv::BORDER_CONSTANT) {
        if (src.rows == 1)
            ksize.height = 1;
        if (src.cols == 1)
            ksize.width = 1;
    }
    if (sigmaY <= 0)
        sigmaY = sigmaX;
    ksize.width = derivedSide(ksize.width, sigmaX);
    ksize.height = derivedSide(ksize.height, sigmaY);
    if (ksize.width <= 0 || ksize.width % 2 == 0 || ksize.height <= 0 || ksize.height % 2 == 0) {
        cv::GaussianBlur(src, dst, ksize, sigmaX, sigmaY, borderType); // refuses them
        return true;
    }
    if (ksize.width == 1 && ksize.height == 1) {
        src.copyTo(dst);
        return true;
    }
    sigmaX = std::max(sigmaX, 0.0);
    sigmaY = std::max(sigmaY, 0.0);
    const std::vector<uint16_t> tapsX = fixedKernel(ksize.width, sigmaX);
    const std::vector<uint16_t> tapsY = ksize.height == ksize.width && std::abs(sigmaX - sigmaY) < DBL_EPSILON
        ? tapsX
        : fixedKernel(ksize.height, sigmaY);

    const int width = src.cols;
    const int height = src.rows;
    const int halfX = ksize.width / 2;
    const int halfY = ksize.height / 2;
    // One block for all working memory, on the stack for glyph-sized planes:
    // the row pointers, the sums of a row, the border's columns, every row
    // summed across with a row of zeros (the constant border) after them,
    // and the row being summed with its border.
    const int span = (width + 15) & ~15;
    // A row's vertical pass reads rows y - halfY .. y + halfY only (borders
    // reflect once when the plane is taller than the kernel), so a large
    // plane keeps a ring of a kernel's height of them.
    const int slots = double(src.total()) > kLargestPlane && height > ksize.height ? ksize.height : height;
    const size_t acrossCount = size_t(span) * size_t(slots + 1);
    const size_t bytes = sizeof(const uint16_t*) * size_t(ksize.height) + sizeof(uint32_t) * size_t(span)
        + sizeof(int) * size_t(2 * halfX) + sizeof(uint16_t) * (acrossCount + size_t(span + 2 * halfX));
    cv::AutoBuffer<uchar, 32 * 1024> block(bytes);
    auto** rows = reinterpret_cast<const uint16_t**>(block.data());
    auto* sums = reinterpret_cast<uint32_t*>(rows + ksize.height);
    auto* columns = reinterpret_cast<int*>(sums + span);
    auto* across = reinterpret_cast<uint16_t*>(columns + 2 * halfX);
    uint16_t* extended = across + acrossCount;

    for (int i = 0; i < halfX; ++i) {
        columns[i] = sourceIndex(i - halfX, width, borderType);
        columns[halfX + i] = sourceIndex(width + i, width, borderType);
    }
    // Every row is summed across once; the passes down then read them in
    // place, so src may be dst.
    auto summedRow = [&](int row) { return across + size_t(row % slots) * size_t(span); };
    uint16_t* zeros = across + size_t(slots) * size_t(span);
    std::fill(zeros, zeros + span, uint16_t(0));

    // A source row is summed across before the output row of the same
    // index is written, so dst may be src.
    dst.create(src.size(), CV_8UC1);
    int summed = 0;
    for (int y = 0; y < height; ++y) {
        if (interruptedAtRow(y))
            return false;
        for (const int needed = std::min(height, y + halfY + 1); summed < needed; ++summed)
            horizontalPass(src.ptr<uchar>(summed), width, span, columns, tapsX, extended, summedRow(summed));
        for (int k = 0; k < ksize.height; ++k) {
            const int row = sourceIndex(y + k - halfY, height, borderType);
            rows[k] = row < 0 ? zeros : summedRow(row);
        }
        verticalPass(rows, tapsY, width, span, sums, dst.ptr<uchar>(y));
    }
    return true;
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk

using korvadesk::common::imageproc::gaussianBlur;

// For the blur plug-ins, which do not link this library: a plain C way in,
// looked up weakly (plugins/frame/blurframe.cpp). The plane is contiguous,
// width x height bytes; target may be source. 1 blurred; 0 stopped by the
// pass; -1 not a plane this blur takes (the caller uses OpenCV); -2 failed,
// the cause recorded for the step.
extern "C" KORVADESK_COMMON_EXPORT int korvaGaussianBlurPlane(const unsigned char* source, unsigned char* target,
                                                              int width, int height, double sigma, int border)
{
    try {
        const cv::Mat src(height, width, CV_8UC1, const_cast<unsigned char*>(source));
        cv::Mat dst(height, width, CV_8UC1, target);
        if (!korvadesk::common::imageproc::handledHere(src, border))
            return -1;
        if (!gaussianBlur(src, dst, cv::Size(0, 0), sigma, sigma, border))
            return 0;
        return dst.data == target ? 1 : -1;
    } catch (...) {
        korvadesk::common::imageproc::recordCurrentException();
        return -2;
    }
}
