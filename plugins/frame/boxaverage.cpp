#include "boxaverage.h"

#include "stepreport.h"

#include "imageproc/upstreaminternals.h"

#include <opencv2/imgproc.hpp>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace transformationframe {

namespace {

constexpr int Channels = 4;

// Beyond this many pixels in the box OpenCV sums in doubles, which round
// differently: such boxes go to it.
constexpr int64_t LargestIntegerBox = korvadesk::common::imageproc::OpenCvBoxIntegerSumPixels;

// Rows of output between two looks at the stop flag: a few milliseconds on
// the widest image a blur gets.
constexpr int RowsBetweenStopChecks = 32;

// OpenCV scales a row's sums in vector steps of whole pixels, and what is
// left at the row's end otherwise.
constexpr int ScaleStepValues = korvadesk::common::imageproc::OpenCvBoxScaleStepValues;
static_assert(ScaleStepValues % Channels == 0, "a scaling step ends on a whole pixel");

// How a row's sums become bytes: times `single` in single precision up to
// the pixel `exactFrom`, times `exact` in double precision from there on.
struct RowScaling
{
    float single;
    double exact;
    int exactFrom;
};

// The sum times the exact scale rounded to nearest even and saturated to a
// byte, as OpenCV scales the values its vector steps leave at a row's end.
inline void storeExact(const int32_t* sum, double scale, uchar* out)
{
    for (int c = 0; c < Channels; ++c)
        out[c] = uchar(std::clamp(std::lrint(double(sum[c]) * scale), 0L, 255L));
}

void addRow(std::vector<int32_t>& sums, const uchar* row)
{
    const size_t count = sums.size();
    for (size_t i = 0; i < count; ++i)
        sums[i] += row[i];
}

void moveRows(std::vector<int32_t>& sums, const uchar* added, const uchar* dropped)
{
    const size_t count = sums.size();
    for (size_t i = 0; i < count; ++i)
        sums[i] += int32_t(added[i]) - int32_t(dropped[i]);
}

#ifdef __SSE2__

// One pixel's four column sums, as one vector.
inline __m128i pixelSums(const int32_t* sums, int column)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + size_t(column) * Channels));
}

// float(sum) x scale for the four channels of a pixel, rounded to nearest
// even (cvRound of a float), as OpenCV's box column filter scales its sums.
inline __m128i scaled(__m128i sum, __m128 scale)
{
    return _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sum), scale));
}

// Four pixels' scaled sums saturated to sixteen bytes.
inline void storeFour(__m128i a, __m128i b, __m128i c, __m128i d, __m128 scale, uchar* out)
{
    const __m128i low = _mm_packs_epi32(scaled(a, scale), scaled(b, scale));
    const __m128i high = _mm_packs_epi32(scaled(c, scale), scaled(d, scale));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
}

inline void storeOne(__m128i sum, __m128 scale, uchar* out)
{
    const __m128i words = _mm_packs_epi32(scaled(sum, scale), _mm_setzero_si128());
    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(out, &bytes, Channels);
}

inline void storeExact(__m128i sum, double scale, uchar* out)
{
    int32_t sums[Channels];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), sum);
    storeExact(sums, scale, out);
}

// One row of averages from the column sums: a running sum over the box,
// moved by the column entering on the right and the one leaving on the left.
// Inside the row both are plain neighbours; at its ends they come from the
// tables.
void averageRow(const std::vector<int32_t>& columnSums, int radius, const std::vector<int>& entering,
                const std::vector<int>& leaving, const RowScaling& scaling, uchar* out)
{
    const __m128 scale = _mm_set1_ps(scaling.single);
    const int cols = int(entering.size());
    const int32_t* sums = columnSums.data();
    auto moved = [&](int x) {
        return _mm_sub_epi32(pixelSums(sums, entering[size_t(x)]), pixelSums(sums, leaving[size_t(x)]));
    };
    __m128i sum = _mm_setzero_si128();
    for (int k = -radius; k <= radius; ++k)
        sum = _mm_add_epi32(sum, pixelSums(sums, cv::borderInterpolate(k, cols, cv::BORDER_DEFAULT)));
    auto store = [&](int x) {
        if (x < scaling.exactFrom)
            storeOne(sum, scale, out + size_t(x) * Channels);
        else
            storeExact(sum, scaling.exact, out + size_t(x) * Channels);
    };
    const int plainFrom = std::min(radius, cols);
    const int plainTo = std::max(plainFrom, std::min(cols - radius - 1, scaling.exactFrom));
    int x = 0;
    for (; x < plainFrom; ++x) {
        store(x);
        sum = _mm_add_epi32(sum, moved(x));
    }
    for (; x + 4 <= plainTo; x += 4) {
        const int32_t* in = sums + size_t(x + radius + 1) * Channels;
        const int32_t* gone = sums + size_t(x - radius) * Channels;
        auto step = [&](int i) {
            return _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * Channels)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(gone + i * Channels)));
        };
        const __m128i a = sum;
        const __m128i b = _mm_add_epi32(a, step(0));
        const __m128i c = _mm_add_epi32(b, step(1));
        const __m128i d = _mm_add_epi32(c, step(2));
        sum = _mm_add_epi32(d, step(3));
        storeFour(a, b, c, d, scale, out + size_t(x) * Channels);
    }
    for (; x < cols; ++x) {
        store(x);
        if (x + 1 < cols)
            sum = _mm_add_epi32(sum, moved(x));
    }
}

#else

// float(sum) x scale rounded to nearest even and saturated to a byte, as
// OpenCV's box column filter scales its sums.
inline void storeOne(const int32_t* sum, float scale, uchar* out)
{
    for (int c = 0; c < Channels; ++c)
        out[c] = uchar(std::clamp(std::lrint(float(sum[c]) * scale), 0L, 255L));
}

// One row of averages from the column sums: a running sum over the box,
// moved by the column entering on the right and the one leaving on the left.
void averageRow(const std::vector<int32_t>& columnSums, int radius, const std::vector<int>& entering,
                const std::vector<int>& leaving, const RowScaling& scaling, uchar* out)
{
    const int cols = int(entering.size());
    const int32_t* sums = columnSums.data();
    int32_t sum[Channels] = {};
    for (int k = -radius; k <= radius; ++k) {
        const int32_t* column = sums + size_t(cv::borderInterpolate(k, cols, cv::BORDER_DEFAULT)) * Channels;
        for (int c = 0; c < Channels; ++c)
            sum[c] += column[c];
    }
    for (int x = 0; x < cols; ++x) {
        if (x < scaling.exactFrom)
            storeOne(sum, scaling.single, out + size_t(x) * Channels);
        else
            storeExact(sum, scaling.exact, out + size_t(x) * Channels);
        const int32_t* in = sums + size_t(entering[size_t(x)]) * Channels;
        const int32_t* gone = sums + size_t(leaving[size_t(x)]) * Channels;
        for (int c = 0; c < Channels; ++c)
            sum[c] += in[c] - gone[c];
    }
}

#endif

} // namespace

bool boxAverage(const cv::Mat& source, cv::Mat& result, int radius)
{
    const int side = 2 * radius + 1;
    if (source.type() != CV_8UC4 || radius < 0 || int64_t(side) * side > LargestIntegerBox || source.empty()) {
        cv::blur(source, result, cv::Size(side, side), cv::Point(-1, -1), cv::BORDER_DEFAULT);
        return true;
    }
    const int rows = source.rows;
    const int cols = source.cols;
    result.create(source.size(), source.type());
    auto sourceRow = [&](int y) { return source.ptr<uchar>(cv::borderInterpolate(y, rows, cv::BORDER_DEFAULT)); };
    // The columns entering and leaving the box as it moves one pixel right.
    std::vector<int> entering(static_cast<size_t>(cols));
    std::vector<int> leaving(static_cast<size_t>(cols));
    for (int x = 0; x < cols; ++x) {
        entering[size_t(x)] = cv::borderInterpolate(x + radius + 1, cols, cv::BORDER_DEFAULT);
        leaving[size_t(x)] = cv::borderInterpolate(x - radius, cols, cv::BORDER_DEFAULT);
    }
    const double exactScale = 1.0 / (double(side) * double(side));
    const int rowValues = cols * Channels;
    const RowScaling scaling{float(exactScale), exactScale, (rowValues - rowValues % ScaleStepValues) / Channels};

    // Each channel of each column summed over the box's rows.
    std::vector<int32_t> columnSums(size_t(cols) * Channels, 0);
    for (int k = -radius; k <= radius; ++k)
        addRow(columnSums, sourceRow(k));
    for (int y = 0; y < rows; ++y) {
        if (y % RowsBetweenStopChecks == RowsBetweenStopChecks - 1 && stepInterrupted())
            return false;
        if (y > 0)
            moveRows(columnSums, sourceRow(y + radius), sourceRow(y - radius - 1));
        averageRow(columnSums, radius, entering, leaving, scaling, result.ptr<uchar>(y));
    }
    return true;
}

} // namespace transformationframe
