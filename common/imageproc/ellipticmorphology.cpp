#include "imageproc/ellipticmorphology.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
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
bool discRows(int k, std::vector<DiscRow>& rows, int& maxHalf)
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

template <bool Dilate>
inline uchar extremum(uchar a, uchar b)
{
    return Dilate ? std::max(a, b) : std::min(a, b);
}

// Widens a running extremum of half-width reach - 1 (narrower) to reach: each
// byte takes in the two source pixels that the wider window adds, the border
// beyond the row counting as 0.
template <bool Dilate>
void widen(const uchar* source, const uchar* narrower, uchar* out, int bytes, int cn, int reach)
{
    const int offset = reach * cn;
    auto at = [&](int b) -> uchar { return b >= 0 && b < bytes ? source[b] : uchar(0); };
    const int innerBegin = std::min(offset, bytes);
    const int innerEnd = std::max(bytes - offset, innerBegin);
    for (int b = 0; b < innerBegin; ++b)
        out[b] = extremum<Dilate>(narrower[b], extremum<Dilate>(at(b - offset), at(b + offset)));
    for (int b = innerBegin; b < innerEnd; ++b)
        out[b] = extremum<Dilate>(narrower[b], extremum<Dilate>(source[b - offset], source[b + offset]));
    for (int b = innerEnd; b < bytes; ++b)
        out[b] = extremum<Dilate>(narrower[b], extremum<Dilate>(at(b - offset), at(b + offset)));
}

template <bool Dilate>
void combine(uchar* acc, const uchar* row, int bytes)
{
    for (int b = 0; b < bytes; ++b)
        acc[b] = extremum<Dilate>(acc[b], row[b]);
}

// Each source row is widened once per half-width that the disc needs, and
// each widened row is folded into the output rows that the disc's rows reach
// from it. The border value is 0 on every side: neutral for a dilation, and
// for an erosion it clears every output pixel whose disc leaves the image.
template <bool Dilate>
bool morph(const cv::Mat& src, cv::Mat& dst, int k)
{
    if (src.empty() || src.depth() != CV_8U || src.dims != 2 || k < 1 || k % 2 == 0)
        return false;
    try {
        std::vector<DiscRow> rows;
        int maxHalf = 0;
        if (!discRows(k, rows, maxHalf)) {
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
        const uchar start = Dilate ? 0 : 255;
        for (int y = 0; y < height; ++y)
            std::memset(dst.ptr<uchar>(y), start, size_t(bytes));

        std::vector<uchar> levels(size_t(maxHalf) * size_t(bytes));
        std::vector<const uchar*> level(size_t(maxHalf) + 1);
        for (int s = 0; s < height; ++s) {
            level[0] = src.ptr<uchar>(s);
            for (int d = 1; d <= maxHalf; ++d) {
                uchar* out = levels.data() + size_t(d - 1) * size_t(bytes);
                widen<Dilate>(level[0], level[size_t(d - 1)], out, bytes, cn, d);
                level[size_t(d)] = out;
            }
            for (const DiscRow& r : rows) {
                const int y = s - r.dy;
                if (y >= 0 && y < height)
                    combine<Dilate>(dst.ptr<uchar>(y), level[size_t(r.half)], bytes);
            }
        }

        if (!Dilate) {
            const int reachUp = -rows.front().dy;
            const int reachDown = rows.back().dy;
            for (int y = 0; y < height; ++y) {
                if (y - reachUp < 0 || y + reachDown >= height)
                    std::memset(dst.ptr<uchar>(y), 0, size_t(bytes));
            }
        }
        return true;
    } catch (const cv::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool dilateEllipse(const cv::Mat& src, cv::Mat& dst, int k)
{
    return morph<true>(src, dst, k);
}

bool erodeEllipse(const cv::Mat& src, cv::Mat& dst, int k)
{
    return morph<false>(src, dst, k);
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
