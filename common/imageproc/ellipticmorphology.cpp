#include "imageproc/ellipticmorphology.h"
#include "imageproc/workspacebuffer.h"
#include "imageproc/workspacecontents.h"
#include "imageproc/stepcontext.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

// One row of the disc: it covers the pixels dx = -half .. half of the row dy
// below the anchor.
struct DiscRow {
    int dy;
    int half;
};

// Reads the rows of OpenCV's own disc, so that the fast path covers exactly
// the points cv::dilate would visit. False if a row is not one span centred
// on the anchor (then the fast path does not apply).
bool readDiscRows(int k, std::vector<DiscRow>& rows, int& maxHalf)
{
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
    const int centre = k / 2;
    rows.clear();
    maxHalf = 0;
    for (int i = 0; i < k; ++i) {
        const uchar* e = element.ptr<uchar>(i);
        int first = -1, last = -1;
        for (int j = 0; j < k; ++j) {
            if (e[j]) {
                if (first < 0)
                    first = j;
                last = j;
            }
        }
        if (first < 0)
            continue;
        for (int j = first; j <= last; ++j) {
            if (!e[j])
                return false;
        }
        if (centre - first != last - centre)
            return false;
        rows.push_back({i - centre, last - centre});
        maxHalf = std::max(maxHalf, last - centre);
    }
    return !rows.empty();
}

// The rows of the last disc asked for: a glyph's dilation and erosion, and
// every glyph of a font, use the same one, and building a wide disc costs as
// much as a stroke's morphology.
struct LastDisc
{
    int k = 0;
    bool usable = false;
    std::vector<DiscRow> rows;
    int maxHalf = 0;
};

bool discRows(LastDisc& last, int k, std::vector<DiscRow>& rows, int& maxHalf)
{
    if (last.k != k) {
        last.k = 0;
        last.usable = readDiscRows(k, last.rows, last.maxHalf);
        last.k = k;
    }
    rows = last.rows;
    maxHalf = last.maxHalf;
    return last.usable;
}

} // namespace

struct MorphologyWorkspaceContents
{
    LastDisc disc;
    // One bordered source span and its widened rows.
    WorkspaceBuffer levels;

    void releaseLarge() { levels.releaseLarge(); }

    static MorphologyWorkspaceContents& of(MorphologyWorkspace& workspace) { return *workspace.d; }
};

template class Workspace<MorphologyWorkspaceContents>;

namespace {

template <bool Dilate>
inline uchar extremum(uchar a, uchar b)
{
    return Dilate ? (a > b ? a : b) : (a < b ? a : b);
}

// The two inner loops carry all the work. They are plain byte loops over
// non-overlapping rows, written so that the compiler turns them into vector
// max/min instructions (this file is built with -O3), and cloned for AVX2
// where the processor has it. Not under ThreadSanitizer: the loader calls
// the clones' resolvers before the sanitizer is set up, which crashes.
#if defined(__SANITIZE_THREAD__)
#define KORVA_NO_VECTOR_CLONES 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVA_NO_VECTOR_CLONES 1
#endif
#endif
#if defined(__x86_64__) && !defined(KORVA_NO_VECTOR_CLONES)                                                            \
    && (defined(__clang__) ? __clang_major__ >= 14 : defined(__GNUC__))
#define KORVA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KORVA_VECTOR_CLONES
#endif

template <bool Dilate>
inline void widenSpan(const uchar* __restrict left, const uchar* __restrict right, const uchar* __restrict narrower,
                      uchar* __restrict out, int count)
{
    for (int b = 0; b < count; ++b)
        out[b] = extremum<Dilate>(narrower[b], extremum<Dilate>(left[b], right[b]));
}

template <bool Dilate>
inline void combineSpan(uchar* __restrict acc, const uchar* __restrict row, int count)
{
    for (int b = 0; b < count; ++b)
        acc[b] = extremum<Dilate>(acc[b], row[b]);
}

KORVA_VECTOR_CLONES void widenMax(const uchar* left, const uchar* right, const uchar* narrower, uchar* out, int count)
{
    widenSpan<true>(left, right, narrower, out, count);
}

KORVA_VECTOR_CLONES void widenMin(const uchar* left, const uchar* right, const uchar* narrower, uchar* out, int count)
{
    widenSpan<false>(left, right, narrower, out, count);
}

KORVA_VECTOR_CLONES void combineMax(uchar* acc, const uchar* row, int count)
{
    combineSpan<true>(acc, row, count);
}

KORVA_VECTOR_CLONES void combineMin(uchar* acc, const uchar* row, int count)
{
    combineSpan<false>(acc, row, count);
}

// Copies the bytes [begin - reach, end + reach) of a row, the border beyond
// the row as 0, so that widening needs no bounds tests.
void bordered(const uchar* row, int bytes, int begin, int end, int reach, uchar* out)
{
    const int from = begin - reach, to = end + reach;
    const int copyFrom = std::max(from, 0), copyTo = std::min(to, bytes);
    std::memset(out, 0, size_t(to - from));
    if (copyTo > copyFrom)
        std::memcpy(out + (copyFrom - from), row + copyFrom, size_t(copyTo - copyFrom));
}

// The span of bytes of each row that are not 0 (empty when first >= last).
struct RowSpan {
    int first, last;
};

std::vector<RowSpan> nonZeroSpans(const cv::Mat& src, int bytes)
{
    std::vector<RowSpan> spans(size_t(src.rows), RowSpan{0, 0});
    for (int y = 0; y < src.rows; ++y) {
        const uchar* row = src.ptr<uchar>(y);
        int first = 0, last = bytes;
        while (first < bytes && row[first] == 0)
            ++first;
        while (last > first && row[last - 1] == 0)
            --last;
        spans[size_t(y)] = {first, last};
    }
    return spans;
}

// The longest run of pixels, in any one channel, whose bytes are not 0.
std::vector<int> longestRuns(const cv::Mat& src, int cn)
{
    std::vector<int> longest(size_t(src.rows), 0);
    for (int y = 0; y < src.rows; ++y) {
        const uchar* row = src.ptr<uchar>(y);
        int best = 0;
        if (cn == 1) {
            // Eight bytes at a time where they are all 0 or all not 0.
            constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
            int run = 0, x = 0;
            for (; x + 8 <= src.cols; x += 8) {
                std::uint64_t word;
                std::memcpy(&word, row + x, 8);
                if (word == 0) {
                    run = 0;
                } else if (((word - ones) & ~word & highs) == 0) {
                    run += 8; // no byte is 0
                    best = std::max(best, run);
                } else {
                    for (int i = 0; i < 8; ++i) {
                        run = row[x + i] ? run + 1 : 0;
                        best = std::max(best, run);
                    }
                }
            }
            for (; x < src.cols; ++x) {
                run = row[x] ? run + 1 : 0;
                best = std::max(best, run);
            }
            longest[size_t(y)] = best;
            continue;
        }
        for (int c = 0; c < cn; ++c) {
            int run = 0;
            for (int x = 0; x < src.cols; ++x) {
                run = row[x * cn + c] ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        longest[size_t(y)] = best;
    }
    return longest;
}

// The rows of an erosion that can hold anything but 0: the disc's row dy
// with half-width h must find, in source row y + dy, a run of 2h + 1 pixels
// that are not 0 in some channel. Wide discs empty most rows this way, and
// those rows need no work at all.
std::vector<char> erodedRowsAlive(const cv::Mat& src, int cn, const std::vector<DiscRow>& rows)
{
    const std::vector<int> longest = longestRuns(src, cn);
    std::vector<char> alive(size_t(src.rows), 0);
    for (int y = 0; y < src.rows; ++y) {
        bool possible = true;
        for (const DiscRow& r : rows) {
            const int s = y + r.dy;
            if (s < 0 || s >= src.rows || longest[size_t(s)] < 2 * r.half + 1) {
                possible = false;
                break;
            }
        }
        alive[size_t(y)] = possible;
    }
    return alive;
}

// The half-width of the disc's row at each dy from the top row to the
// bottom one, when the rows are contiguous and widen towards the centre and
// narrow beyond it, as a disc's do; then the widest row within any range of
// dy is the one nearest 0. Empty when the rows are not so.
std::vector<int> halfWidths(const std::vector<DiscRow>& rows)
{
    std::vector<int> halves;
    for (const DiscRow& r : rows) {
        if (r.dy != rows.front().dy + int(halves.size()))
            return {};
        halves.push_back(r.half);
    }
    const int centre = -rows.front().dy;
    if (centre < 0 || centre >= int(halves.size()))
        return {};
    for (size_t i = 1; i < halves.size(); ++i) {
        if (int(i) <= centre ? halves[i] < halves[i - 1] : halves[i] > halves[i - 1])
            return {};
    }
    return halves;
}

// For each row, the last row of the run of identical rows it starts (only
// read at run starts). An enlarged image repeats each row two or four
// times; a run is widened once, and an output row takes from it only the
// widest disc row that reaches it, since the narrower ones cover less of
// the same bytes. Without `merge` every row is a run of its own.
std::vector<int> sameRowRuns(const cv::Mat& src, int bytes, bool merge)
{
    std::vector<int> ends(size_t(src.rows));
    for (int y = src.rows - 1; y >= 0; --y) {
        const bool sameAsNext
            = merge && y + 1 < src.rows && std::memcmp(src.ptr<uchar>(y), src.ptr<uchar>(y + 1), size_t(bytes)) == 0;
        ends[size_t(y)] = sameAsNext ? ends[size_t(y) + 1] : y;
    }
    return ends;
}

// Each run of identical source rows is widened once per half-width that the
// disc needs, and the widened rows are folded into the output rows that the
// disc's rows reach from the run. The border value is 0 on every side: neutral for a dilation, and
// for an erosion it clears every output pixel whose disc leaves the image.
// The work goes in vertical strips narrow enough that the widened rows and
// the output rows they reach stay in the cache together.
template <bool Dilate>
bool morph(const cv::Mat& src, cv::Mat& dst, int k, MorphologyWorkspaceContents& workspace)
{
    if (src.empty() || src.depth() != CV_8U || src.dims != 2 || k < 1 || k % 2 == 0)
        return false;
    try {
        std::vector<DiscRow> rows;
        int maxHalf = 0;
        if (!discRows(workspace.disc, k, rows, maxHalf)) {
            const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
            if (Dilate)
                cv::dilate(src, dst, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
            else
                cv::erode(src, dst, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
            return true;
        }
        dst.create(src.size(), src.type());
        if (dst.data == src.data)
            return false;

        const int height = src.rows;
        const int cn = src.channels();
        const int bytes = src.cols * cn;
        // An erosion needs work only in the rows it does not empty; a source
        // row that reaches none of them is skipped.
        const std::vector<char> alive = Dilate ? std::vector<char>(size_t(height), 1) : erodedRowsAlive(src, cn, rows);
        std::vector<int> aliveBefore(size_t(height) + 1, 0);
        for (int y = 0; y < height; ++y) {
            aliveBefore[size_t(y) + 1] = aliveBefore[size_t(y)] + alive[size_t(y)];
            std::memset(dst.ptr<uchar>(y), alive[size_t(y)] && !Dilate ? 255 : 0, size_t(bytes));
        }
        if (aliveBefore.back() == 0)
            return true;
        const int dyMin = rows.front().dy, dyMax = rows.back().dy;
        auto reachesAliveRow = [&](int first, int last) {
            const int from = std::clamp(first - dyMax, 0, height);
            const int to = std::clamp(last - dyMin + 1, 0, height);
            return aliveBefore[size_t(to)] > aliveBefore[size_t(from)];
        };
        const std::vector<int> halves = halfWidths(rows);
        const std::vector<int> runEnds = sameRowRuns(src, bytes, !halves.empty());

        constexpr int kCacheBudget = 256 * 1024;
        const int stripBytes = std::min(bytes, std::max(64, kCacheBudget / (k + maxHalf + 1) / 64 * 64));
        const int reach = maxHalf * cn;
        // Empty rows add nothing to a dilation.
        const std::vector<RowSpan> spans = Dilate ? nonZeroSpans(src, bytes) : std::vector<RowSpan>();

        WorkspaceBuffer& levelMemory = workspace.levels;
        const size_t borderedBytes = size_t(stripBytes) + 2 * size_t(reach);
        uchar* source = levelMemory.get(borderedBytes + size_t(maxHalf) * size_t(stripBytes));
        if (!source) {
            recordStepFailure(StepFailure::OutOfMemory, "the morphology's rows were refused");
            return false;
        }
        // A wide disc over a large plane takes seconds: a stop is looked
        // for every few rows of a strip.
        constexpr int kRowsBetweenStopChecks = 16;
        int rowsUntilStopCheck = kRowsBetweenStopChecks;
        uchar* levels = source + borderedBytes;
        std::vector<const uchar*> level(size_t(maxHalf) + 1);
        for (int begin = 0; begin < bytes; begin += stripBytes) {
            const int end = std::min(bytes, begin + stripBytes);
            for (int s = 0; s < height; s = runEnds[size_t(s)] + 1) {
                const int last = runEnds[size_t(s)]; // rows s..last are alike
                if (Dilate
                    && (spans[size_t(s)].first >= std::min(bytes, end + reach)
                        || spans[size_t(s)].last <= std::max(0, begin - reach)))
                    continue;
                if (!Dilate && !reachesAliveRow(s, last))
                    continue;
                if (--rowsUntilStopCheck == 0) {
                    if (interrupted())
                        return false;
                    rowsUntilStopCheck = kRowsBetweenStopChecks;
                }
                bordered(src.ptr<uchar>(s), bytes, begin, end, reach, source);
                const uchar* centre = source + reach; // byte begin of the row
                level[0] = centre;
                for (int d = 1; d <= maxHalf; ++d) {
                    uchar* out = levels + size_t(d - 1) * size_t(stripBytes);
                    (Dilate ? widenMax : widenMin)(centre - d * cn, centre + d * cn, level[size_t(d - 1)], out, end - begin);
                    level[size_t(d)] = out;
                }
                auto combine = [&](int y, int half) {
                    (Dilate ? combineMax : combineMin)(dst.ptr<uchar>(y) + begin, level[size_t(half)], end - begin);
                };
                if (halves.empty()) {
                    for (const DiscRow& r : rows) {
                        const int y = s - r.dy;
                        if (y >= 0 && y < height && alive[size_t(y)])
                            combine(y, r.half);
                    }
                    continue;
                }
                // Output row y meets the run through the disc rows dy with
                // s <= y + dy <= last; the widest of them covers the others.
                for (int y = std::max(0, s - dyMax); y <= std::min(height - 1, last - dyMin); ++y) {
                    if (alive[size_t(y)])
                        combine(
                            y,
                            halves[size_t(std::clamp(0, std::max(s - y, dyMin), std::min(last - y, dyMax)) - dyMin)]);
                }
            }
        }
        levelMemory.trim();
        return true;
    } catch (...) {
        recordCurrentException();
        return false;
    }
}

} // namespace

namespace {

template <bool Dilate>
bool morphWith(const cv::Mat& src, cv::Mat& dst, int k, MorphologyWorkspace* workspace)
{
    if (workspace)
        return morph<Dilate>(src, dst, k, MorphologyWorkspaceContents::of(*workspace));
    try {
        MorphologyWorkspace own;
        return morph<Dilate>(src, dst, k, MorphologyWorkspaceContents::of(own));
    } catch (...) {
        recordCurrentException();
        return false;
    }
}

} // namespace

bool dilateEllipse(const cv::Mat& src, cv::Mat& dst, int k, MorphologyWorkspace* workspace)
{
    return morphWith<true>(src, dst, k, workspace);
}

bool erodeEllipse(const cv::Mat& src, cv::Mat& dst, int k, MorphologyWorkspace* workspace)
{
    return morphWith<false>(src, dst, k, workspace);
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
