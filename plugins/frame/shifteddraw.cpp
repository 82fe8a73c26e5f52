#include "shifteddraw.h"

#include "shiftedpixels.h"
#include "shiftedwalk.h"
#include "stepreport.h"

#include "imageproc/upstreaminternals.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

// The sampling below repeats Qt's double arithmetic operation for operation;
// this file is built without contracting multiplications and additions into
// fused ones, as Qt's own is.

namespace transformationframe {

namespace {

namespace qtraster = korvadesk::common::imageproc::qtraster;

constexpr int FixedOne = qtraster::FixedOne;

// A corner of the drawn rectangle as Qt's outline mapper maps it through a
// projective transform and hands it to the rasteriser: homogeneous
// coordinates, one reciprocal of w, rounded to 1/64 pixel.
bool fixedCorner(const QTransform& t, double x, double y, int* fx, int* fy)
{
    const double hx = t.m11() * x + t.m21() * y + t.m31();
    const double hy = t.m12() * x + t.m22() * y + t.m32();
    const double hw = t.m13() * x + t.m23() * y + t.m33();
    if (!(hw >= qtraster::NearClip))
        return false;
    const double iw = 1. / hw;
    const double px = hx * iw, py = hy * iw;
    if (!(std::abs(px) < qtraster::CoordinateBound && std::abs(py) < qtraster::CoordinateBound))
        return false;
    *fx = qRound(px * FixedOne);
    *fy = qRound(py * FixedOne);
    return true;
}

// The drawn rectangle as the rasteriser gets it, when its edges are upright:
// [left, right) x [top, bottom) in 1/64 pixel.
struct Quad
{
    int left, top, right, bottom;
};

bool quadOf(const QTransform& t, const QPointF& at, const QSize& size, Quad* quad)
{
    // The corners as QPainterPath::addRect lists them.
    const double x = at.x(), y = at.y();
    const double right = x + size.width(), bottom = y + size.height();
    int x0, y0, x1, y1, x2, y2, x3, y3;
    if (!fixedCorner(t, x, y, &x0, &y0) || !fixedCorner(t, right, y, &x1, &y1)
        || !fixedCorner(t, right, bottom, &x2, &y2) || !fixedCorner(t, x, bottom, &x3, &y3))
        return false;
    // A slanted edge changes its coverage along the rows.
    if (y0 != y1 || x1 != x2 || y2 != y3 || x3 != x0 || x0 >= x1 || y0 >= y2)
        return false;
    *quad = {x0, y0, x1, y2};
    return true;
}

// The part of the canvas a draw covers, when it covers each of those pixels
// fully: [left, right) x [top, bottom).
struct Cover
{
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Where an edge crosses the canvas between pixels, the rasteriser gives its
// pixels partial coverage, and Qt composes those in the same run as the
// row, or with routines whose rounding depends on where its stack buffer
// lies: such draws are not covered whole.
bool coverOf(const Quad& quad, const QSize& canvas, Cover* cover)
{
    const auto partInside
        = [](int edge, int limit) { return edge % FixedOne != 0 && (edge >> 6) >= 0 && (edge >> 6) < limit; };
    if (partInside(quad.left, canvas.width()) || partInside(quad.right, canvas.width())
        || partInside(quad.top, canvas.height()) || partInside(quad.bottom, canvas.height()))
        return false;
    // Edges on pixel boundaries or outside: the covered pixels, clipped to
    // the canvas as the rasteriser clips them.
    cover->left = std::max((quad.left + FixedOne - 1) >> 6, 0);
    cover->right = std::min(quad.right >> 6, canvas.width());
    cover->top = std::max((quad.top + FixedOne - 1) >> 6, 0);
    cover->bottom = std::min(quad.bottom >> 6, canvas.height());
    return cover->left < cover->right && cover->top < cover->bottom;
}

// A span of the rasteriser: `length` canvas pixels from (x, y) at one
// coverage (of 255), and whether Qt's blending gets it first in a batch.
struct Span
{
    int x, y, length, coverage;
    bool startsBatch;
};

// The spans Qt's antialiasing rasteriser gives an upright rectangle on the
// canvas, in its order, and how its buffer of 256 spans cuts them into the
// batches Qt blends. Its cells on the two edges: the left one, which goes up,
// covers dy x (256 - fx) of a pixel, the right one, going down, dy x fx, in
// 1/256 pixel, the rows between them dy each; a coverage is area / 512,
// rounded towards minus infinity and taken positive; cells left of the canvas
// gather at the column before it, cells from its right edge on are dropped.
std::vector<Span> spansOf(const Quad& quad, const QSize& canvas)
{
    const int minEx = std::max(quad.left >> 6, 0), maxEx = std::min((quad.right + FixedOne - 1) >> 6, canvas.width());
    const int minEy = std::max(quad.top >> 6, 0), maxEy = std::min((quad.bottom + FixedOne - 1) >> 6, canvas.height());
    std::vector<Span> spans;
    const int leftColumn = quad.left >> 6, twoFx = (quad.left & (FixedOne - 1)) * 8;
    const int rightColumn = quad.right >> 6, twoFxRight = (quad.right & (FixedOne - 1)) * 8;
    // Both edges in one column share a cell; no spans are made up for that.
    if (maxEx <= minEx || maxEy <= minEy || rightColumn <= leftColumn)
        return spans;
    int inBatch = 0;
    const auto addSpan = [&](int x, int y, int length, qint64 area) {
        int coverage = int(area >> 9);
        if (coverage < 0)
            coverage = -coverage;
        if (coverage >= 256)
            coverage = 255;
        if (!coverage || length <= 0)
            return;
        if (inBatch > 0) {
            Span& last = spans.back();
            if (last.y == y && last.x + last.length == x && last.coverage == coverage) {
                last.length += length;
                return;
            }
        }
        const bool startsBatch = inBatch >= qtraster::GraySpanBatch;
        if (startsBatch)
            inBatch = 0;
        spans.push_back({x, y, length, coverage, startsBatch});
        ++inBatch;
    };
    for (int y = minEy; y < maxEy; ++y) {
        const int dy = (std::min(quad.bottom, (y + 1) * FixedOne) - std::max(quad.top, y * FixedOne)) * 4;
        int x = minEx;
        qint64 cover = -dy;
        if (leftColumn >= minEx) {
            addSpan(leftColumn, y, 1, cover * 512 - qint64(twoFx) * -dy);
            x = leftColumn + 1;
        }
        if (rightColumn < maxEx) {
            addSpan(x, y, rightColumn - x, cover * 512);
            cover += dy;
            addSpan(rightColumn, y, 1, cover * 512 - qint64(twoFxRight) * dy);
            x = rightColumn + 1;
        }
        if (cover)
            addSpan(x, y, maxEx - x, cover * 512);
    }
    return spans;
}

// Spans joined as Qt's blending joins them: those next to each other on a
// row within one batch make one run, which it fetches and stores at once.
struct Run
{
    int x, y, length;
    size_t firstSpan, spanCount;
};

std::vector<Run> runsOf(const std::vector<Span>& spans)
{
    std::vector<Run> runs;
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        if (!runs.empty() && !span.startsBatch && runs.back().y == span.y
            && runs.back().x + runs.back().length == span.x) {
            runs.back().length += span.length;
            ++runs.back().spanCount;
        } else {
            runs.push_back({span.x, span.y, span.length, i, 1});
        }
    }
    return runs;
}

// Canvas pixels whose samples step one image column per pixel: pixel i of
// the run weighs columns x + i and x + i + 1, rows y and y + 1 (before Qt
// clamps them to the image), with the weights distx and disty of the second
// of each pair in 1/65536.
struct Segment
{
    int start, count, x, y, distx, disty;
};

// Qt's walk along a piece: homogeneous coordinates from the centre of the
// first pixel, stepped by addition, and for a pixel one reciprocal of w.
class QtWalk
{
public:
    explicit QtWalk(const shiftedwalk::Start& start)
        : mFx(start.fx), mFy(start.fy), mFw(start.fw), mFdx(start.fdx), mFdy(start.fdy), mFdw(start.fdw)
    {}

    // The sample of pixel `index`, which must not lie behind the walk.
    Segment sample(int index)
    {
        for (; mIndex < index; ++mIndex) {
            mFx += mFdx;
            mFy += mFdy;
            mFw += mFdw;
            if (!mFw)
                mFw += mFdw;
        }
        const double iw = mFw == 0 ? 1 : 1 / mFw;
        const double px = mFx * iw - 0.5;
        const double py = mFy * iw - 0.5;
        const int x1 = int(px) - (px < 0);
        const int y1 = int(py) - (py < 0);
        return {index, 1, x1, y1, int((px - x1) * (1 << 16)), int((py - y1) * (1 << 16))};
    }

private:
    double mFx, mFy, mFw;
    const double mFdx, mFdy, mFdw;
    int mIndex = 0;
};

// The floor of a position well inside 64-bit range, without a library call.
inline qint64 floorOf(double v)
{
    const qint64 t = qint64(v);
    return double(t) > v ? t - 1 : t;
}

// Adds `next` to the segments, joining it to the last where it continues it.
void append(std::vector<Segment>& segments, const Segment& next)
{
    if (!segments.empty()) {
        Segment& last = segments.back();
        if (last.start + last.count == next.start && last.x + last.count == next.x && last.y == next.y
            && last.distx == next.distx && last.disty == next.disty) {
            last.count += next.count;
            return;
        }
    }
    segments.push_back(next);
}

// The samples of `count` canvas pixels from (x, y) on, as Qt takes them:
// the positions reckoned from the piece's start at the ends of blocks of
// pixels (shiftedwalk.h); where the band of a block, widened by twice the
// error, holds no step of 1/65536 for x nor for y, every pixel of the block
// takes the pixel and weights of its first, one column further each: one
// segment. Other blocks are halved down to a few pixels, which are walked
// exactly as Qt walks them, as are pieces outside the series' bounds.
void locate(const QTransform& m, int x, int y, int count, std::vector<Segment>& segments)
{
    constexpr double Steps = 65536.0;
    constexpr int Block = 32;
    const shiftedwalk::Start start = shiftedwalk::startOf(m, x, y);
    QtWalk walk(start);
    const shiftedwalk::Series series(start, count);
    segments.clear();
    if (!series.bounded()) {
        for (int i = 0; i < count; ++i)
            append(segments, walk.sample(i));
        return;
    }
    const double error = 2 * Steps * series.error();
    const double curvature = series.curvature();
    // Positions in 1/65536 pixel, the x less one pixel per pixel.
    const auto position = [&](int i, double* px, double* py) {
        const double iw = series.inverseW(i);
        *px = (series.x(i) * iw - 0.5 - i) * Steps;
        *py = (series.y(i) * iw - 0.5) * Steps;
    };
    // A block whose band holds a step is halved until the step is cornered.
    const auto cover = [&](int a, int b, const auto& self) -> void {
        double xa, ya, xb, yb;
        position(a, &xa, &ya);
        position(b, &xb, &yb);
        const double slack = error + Steps * curvature * double(b - a) * (b - a) / 8;
        const qint64 xLow = floorOf(std::min(xa, xb) - slack), xHigh = floorOf(std::max(xa, xb) + slack);
        const qint64 yLow = floorOf(std::min(ya, yb) - slack), yHigh = floorOf(std::max(ya, yb) + slack);
        if (xLow == xHigh && yLow == yHigh) {
            const qint64 px = xLow + qint64(a) * 65536, py = yLow;
            append(segments, {a, b - a + 1, int(px >> 16), int(py >> 16), int(px & 0xFFFF), int(py & 0xFFFF)});
        } else if (b - a < 4) {
            for (int i = a; i <= b; ++i)
                append(segments, walk.sample(i));
        } else {
            const int middle = a + (b - a) / 2;
            self(a, middle, self);
            self(middle + 1, b, self);
        }
    };
    for (int a = 0; a < count; a += Block)
        cover(a, std::min(a + Block, count) - 1, cover);
}

// An image index as Qt clamps it: the edge pixel beyond either edge.
inline int clampIndex(int v, int last)
{
    return v < 0 ? 0 : v > last ? last : v;
}

// The row pair of a sample as Qt clamps it.
struct RowPair
{
    int top, bottom;
};

inline RowPair rowsOf(int y, int lastY)
{
    const int top = clampIndex(y, lastY);
    return {top, y < 0 || y >= lastY ? top : top + 1};
}

// How Qt premultiplies the pixels it gathers, by the routine it picked
// for this processor (see upstreaminternals.h): every pixel on its own
// (plain), or in groups of gathered pixels (SSE4.1: pairs of canvas pixels,
// the last one of an odd piece on its own; AVX2: fours, the last short).
enum class Conversion { Plain, Pairs, Fours };

int groupOf(Conversion conversion)
{
    return conversion == Conversion::Fours ? 4 : conversion == Conversion::Pairs ? 2 : 1;
}

using shiftedpixels::Premultiply;

// The image columns a draw reads, [first, last]: rows are premultiplied and
// weighed there only.
struct Columns
{
    int first, last;
};

// Image rows premultiplied one way or another, the rows used last kept: a
// row is premultiplied once for the samples above and below it.
class PremultipliedRows
{
public:
    PremultipliedRows(const QImage& image, Columns columns) : mImage(image), mColumns(columns) {}

    // Throws bad_alloc.
    void reserve()
    {
        for (Row& row : mRows)
            row.pixels.reset(new quint64[size_t(mImage.width())]);
    }

    const quint64* of(int y, Premultiply way)
    {
        ++mClock;
        Row* oldest = &mRows[0];
        for (Row& row : mRows) {
            if (row.y == y && row.way == way) {
                row.used = mClock;
                return row.pixels.get();
            }
            if (row.used < oldest->used)
                oldest = &row;
        }
        Row& row = *oldest;
        row.used = mClock;
        const auto* line = reinterpret_cast<const quint32*>(mImage.constScanLine(y));
        quint64* out = row.pixels.get();
        const int end = mColumns.last + 1;
        int x = mColumns.first;
#ifdef __SSE2__
        if (way != Premultiply::Scalar) {
            for (; x + 1 < end; x += 2)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                                 shiftedpixels::sse2::premultiplied(line + x, way));
        }
#endif
        for (; x < end; ++x)
            out[x] = shiftedpixels::plain::premultiplied(line[x], way);
        row.y = y;
        row.way = way;
        return out;
    }

private:
    static constexpr int Kept = 4;
    struct Row
    {
        int y = -1;
        Premultiply way = Premultiply::Scalar;
        quint64 used = 0;
        std::unique_ptr<quint64[]> pixels;
    };
    const QImage& mImage;
    const Columns mColumns;
    Row mRows[Kept];
    quint64 mClock = 0;
};

// The premultiplied rows of a sample's pair (y1, y2) weighed as Qt weighs
// them: each column once, the lanes taking the products Qt's two-pixel form
// takes. Kept while segments share the pair, weight and ways.
class WeighedRow
{
public:
    // Room for a row of `width` pixels; an array rather than a vector of a
    // plain type, whose code the plug-in would export. Throws bad_alloc.
    void reserve(int width) { mRow.reset(new quint64[size_t(width)]); }

    const quint64* of(PremultipliedRows& rows, Columns columns, RowPair pair, int disty, Premultiply topWay,
                      Premultiply bottomWay)
    {
        const quint64* top = rows.of(pair.top, topWay);
        if (!disty)
            return top;
        if (mValid && pair.top == mPair.top && pair.bottom == mPair.bottom && disty == mDisty && topWay == mTopWay
            && bottomWay == mBottomWay)
            return mRow.get();
        const quint64* bottom = rows.of(pair.bottom, bottomWay);
        quint64* out = mRow.get();
        const int end = columns.last + 1;
        int x = columns.first;
#ifdef __SSE2__
        for (; x + 1 < end; x += 2)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             shiftedpixels::sse2::weighed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x)),
                                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x)),
                                                          disty));
#endif
        for (; x < end; ++x)
            out[x] = shiftedpixels::plain::weighed(top[x], bottom[x], disty);
        mValid = true;
        mPair = pair;
        mDisty = disty;
        mTopWay = topWay;
        mBottomWay = bottomWay;
        return out;
    }

private:
    std::unique_ptr<quint64[]> mRow;
    bool mValid = false;
    RowPair mPair{0, 0};
    int mDisty = 0;
    Premultiply mTopWay = Premultiply::Scalar, mBottomWay = Premultiply::Scalar;
};

// A segment's pixels from a weighed row: each between its two columns with
// Qt's weights; where both columns lie inside the image, two pixels at once.
void interpolate(const quint64* weighed, int lastX, const Segment& segment, quint64* out)
{
    const int distx = segment.distx;
    int i = 0;
    const auto edge = [&](int k) {
        const int x1 = clampIndex(segment.x + k, lastX);
        const int x2 = segment.x + k < 0 || segment.x + k >= lastX ? x1 : x1 + 1;
        out[k] = distx ? shiftedpixels::plain::weighed(weighed[x1], weighed[x2], distx) : weighed[x1];
    };
    // Pixels before the image's first column and from its last on.
    const int inside = std::max(0, std::min(segment.count, -segment.x));
    const int beyond = std::max(inside, std::min(segment.count, lastX - segment.x));
    for (; i < inside; ++i)
        edge(i);
    if (!distx) {
        for (; i < beyond; ++i)
            out[i] = weighed[segment.x + i];
    } else {
#ifdef __SSE2__
        for (; i + 1 < beyond; i += 2) {
            const quint64* at = weighed + segment.x + i;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             shiftedpixels::sse2::weighed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)),
                                                          distx));
        }
#endif
        for (; i < beyond; ++i)
            out[i] = shiftedpixels::plain::weighed(weighed[segment.x + i], weighed[segment.x + i + 1], distx);
    }
    for (; i < segment.count; ++i)
        edge(i);
}

// Qt's perspective fetch of an ARGB32 `image` under the inverse mapping
// `inverse`: the premultiplied 16-bit pixels it gives a run of canvas
// pixels, piece by piece of its span buffer, premultiplied as `conversion`
// says.
class Sampler
{
public:
    Sampler(const QImage& image, const QTransform& inverse, Conversion conversion, Columns columns)
        : mImage(image),
          mColumns(columns),
          mBits(image.constBits()),
          mStride(image.bytesPerLine()),
          mInverse(inverse),
          mConversion(conversion),
          mGroup(groupOf(conversion)),
          mRows(image, columns)
    {}

    // False where the memory for it is refused.
    bool reserve(int longestRun)
    {
        try {
            mSegments.reserve(size_t(std::min(longestRun, qtraster::SpanBuffer)));
            mRows.reserve();
            for (WeighedRow& weighed : mWeighed)
                weighed.reserve(mImage.width());
            if (mConversion != Conversion::Plain) {
                for (OpaqueRow& row : mOpaqueRows)
                    row.until.reset(new int[size_t(mImage.width()) + 1]);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    void sample(int x, int y, int length, quint64* out)
    {
        for (int piece = 0; piece < length; piece += qtraster::SpanBuffer) {
            const int count = std::min(qtraster::SpanBuffer, length - piece);
            locate(mInverse, x + piece, y, count, mSegments);
            if (mConversion == Conversion::Plain) {
                for (const Segment& segment : mSegments)
                    interpolate(mWeighed[0].of(mRows, mColumns, rowsOf(segment.y, lastY()), segment.disty,
                                               Premultiply::Scalar, Premultiply::Scalar),
                                lastX(), segment, out + piece + segment.start);
            } else {
                sampleGrouped(count, out + piece);
            }
        }
    }

private:
    int lastX() const { return mImage.width() - 1; }
    int lastY() const { return mImage.height() - 1; }

    const quint32* line(int y) const { return reinterpret_cast<const quint32*>(mBits + y * mStride); }

    bool opaque(int y, int x) const { return line(y)[x] >= 0xFF000000u; }

    // For each column of row y, the first column from it on that is not
    // opaque: columns [c, d] are all opaque where it is above d. Kept for the
    // last few rows asked.
    const int* opaqueUntil(int y)
    {
        for (OpaqueRow& row : mOpaqueRows) {
            if (row.y == y)
                return row.until.get();
        }
        OpaqueRow& row = mOpaqueRows[mNextOpaqueRow];
        mNextOpaqueRow = (mNextOpaqueRow + 1) % OpaqueRowsKept;
        const quint32* pixels = line(y);
        int* until = row.until.get();
        until[mColumns.last + 1] = mColumns.last + 1;
        for (int x = mColumns.last; x >= mColumns.first; --x)
            until[x] = pixels[x] >= 0xFF000000u ? until[x + 1] : x;
        row.y = y;
        return until;
    }

    // A group [first, end) inside a segment takes its pixels from a weighed
    // row: how its rows are premultiplied, 1 for the top and 2 for the bottom
    // where all the columns it gathers there are opaque, or -1 for a group
    // that reaches beyond the segment. `top` and `bottom` are the rows'
    // opaqueUntil.
    static int groupWays(const Segment& segment, int lastX, const int* top, const int* bottom, int first, int end)
    {
        if (first < segment.start || end > segment.start + segment.count)
            return -1;
        // The columns gathered, clamped to the image as Qt clamps them.
        const int column = segment.x + (first - segment.start);
        const int low = clampIndex(column, lastX), high = clampIndex(column + (end - first), lastX);
        return (top[low] > high ? 1 : 0) | (bottom[low] > high ? 2 : 0);
    }

    const Segment& segmentOf(int pixel, size_t near) const
    {
        while (near > 0 && mSegments[near].start > pixel)
            --near;
        while (mSegments[near].start + mSegments[near].count <= pixel)
            ++near;
        return mSegments[near];
    }

    // A group of canvas pixels [first, end) of a piece of `count` pixels,
    // each pixel gathered and premultiplied as Qt does it for the group.
    void sampleGroup(int first, int end, int count, size_t near, quint64* out) const
    {
        bool topOpaque = true, bottomOpaque = true;
        for (int i = first; i < end; ++i) {
            const Segment& segment = segmentOf(i, near);
            const int column = segment.x + (i - segment.start);
            const int x1 = clampIndex(column, lastX()), x2 = column < 0 || column >= lastX() ? x1 : x1 + 1;
            const RowPair rows = rowsOf(segment.y, lastY());
            topOpaque = topOpaque && opaque(rows.top, x1) && opaque(rows.top, x2);
            bottomOpaque = bottomOpaque && opaque(rows.bottom, x1) && opaque(rows.bottom, x2);
        }
        // SSE4.1 leaves the odd pixel at the end of a piece to the plain routine.
        const bool alone = mConversion == Conversion::Pairs && end - first < mGroup && end == count;
        const Premultiply top = alone ? Premultiply::Scalar : topOpaque ? Premultiply::Exact : Premultiply::Vector;
        const Premultiply bottom = alone ? Premultiply::Scalar
            : bottomOpaque               ? Premultiply::Exact
                                         : Premultiply::Vector;
        for (int i = first; i < end; ++i) {
            const Segment& segment = segmentOf(i, near);
            const int column = segment.x + (i - segment.start);
            const int x1 = clampIndex(column, lastX()), x2 = column < 0 || column >= lastX() ? x1 : x1 + 1;
            const RowPair rows = rowsOf(segment.y, lastY());
            const quint32* upper = line(rows.top);
            const quint32* lower = line(rows.bottom);
            using shiftedpixels::plain::premultiplied;
            using shiftedpixels::plain::weighed;
            quint64 left = premultiplied(upper[x1], top), right = premultiplied(upper[x2], top);
            if (segment.disty) {
                left = weighed(left, premultiplied(lower[x1], bottom), segment.disty);
                right = weighed(right, premultiplied(lower[x2], bottom), segment.disty);
            }
            out[i] = segment.distx ? weighed(left, right, segment.distx) : left;
        }
    }

    // The pixels of a piece of `count` with Qt's groups: stretches of groups
    // premultiplied alike from weighed rows, the other groups pixel by pixel.
    void sampleGrouped(int count, quint64* out)
    {
        int done = 0;
        for (size_t k = 0; k < mSegments.size(); ++k) {
            const Segment& segment = mSegments[k];
            const RowPair rows = rowsOf(segment.y, lastY());
            const int* top = opaqueUntil(rows.top);
            const int* bottom = opaqueUntil(rows.bottom);
            const int end = segment.start + segment.count;
            int i = std::max(segment.start, done);
            while (i < end) {
                const int first = i / mGroup * mGroup;
                int next = std::min(first + mGroup, count);
                const bool alone = mConversion == Conversion::Pairs && next - first < mGroup;
                const int ways = alone ? -1 : groupWays(segment, lastX(), top, bottom, first, next);
                if (ways < 0) {
                    sampleGroup(first, next, count, k, out);
                    i = next;
                    continue;
                }
                while (next < end) {
                    const int after = std::min(next + mGroup, count);
                    if ((mConversion == Conversion::Pairs && after - next < mGroup)
                        || groupWays(segment, lastX(), top, bottom, next, after) != ways)
                        break;
                    next = after;
                }
                const auto wayOf = [](bool opaque) { return opaque ? Premultiply::Exact : Premultiply::Vector; };
                interpolate(mWeighed[ways].of(mRows, mColumns, rows, segment.disty, wayOf(ways & 1), wayOf(ways & 2)),
                            lastX(),
                            {i, next - i, segment.x + (i - segment.start), segment.y, segment.distx, segment.disty},
                            out + i);
                i = next;
            }
            done = std::max(done, i);
        }
    }

    struct OpaqueRow
    {
        int y = -1;
        std::unique_ptr<int[]> until;
    };
    static constexpr int OpaqueRowsKept = 4;

    const QImage& mImage;
    const Columns mColumns;
    const uchar* const mBits;
    const qsizetype mStride;
    const QTransform mInverse;
    const Conversion mConversion;
    const int mGroup;
    std::vector<Segment> mSegments;
    PremultipliedRows mRows;
    // By the ways of their rows: vector or exact, top and bottom.
    WeighedRow mWeighed[4];
    OpaqueRow mOpaqueRows[OpaqueRowsKept];
    int mNextOpaqueRow = 0;
};

bool drawsDirectly(QPainter& painter, const QImage& image)
{
    const QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || image.format() != QImage::Format_ARGB32
        || image.devicePixelRatio() != 1.0 || device->devicePixelRatioF() != 1.0)
        return false;
    if (static_cast<const QImage*>(device)->format() != QImage::Format_ARGB32)
        return false;
    const QPainter::RenderHints hints = painter.renderHints();
    if (!hints.testFlag(QPainter::Antialiasing) || !hints.testFlag(QPainter::SmoothPixmapTransform)
        || hints.testFlag(QPainter::Qt4CompatiblePainting))
        return false;
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source
        && mode != QPainter::CompositionMode_Xor)
        return false;
    // The light's translation alone, with its projective term.
    const QTransform t = painter.worldTransform();
    return !painter.hasClipping() && painter.opacity() == 1.0 && painter.deviceTransform() == t
        && t.type() == QTransform::TxProject && t.m11() == 1.0 && t.m12() == 0.0 && t.m13() > 0.0 && t.m13() < 1e-6
        && t.m21() == 0.0 && t.m22() == 1.0 && t.m23() == 0.0 && t.m33() == 1.0;
}

// The texture mapping Qt builds for a draw at `at`: the painter's
// transform moved to the image's place, nudged by 1/65536 and inverted.
QTransform textureMapping(const QTransform& shift, const QPointF& at)
{
    QTransform placed = shift;
    placed.translate(at.x(), at.y());
    QTransform nudge;
    nudge.translate(qtraster::TextureNudge, qtraster::TextureNudge);
    return (nudge * placed).inverted();
}

// A premultiplied 16-bit pixel at `coverage` of 255, as Qt's source-over
// scales it: each channel times coverage x 257, divided by 65535 with its
// rounding. Every routine Qt picks by processor computes this.
quint64 scaled(quint64 pixel, int coverage)
{
    const quint32 factor = quint32(coverage) * 257;
    quint64 result = 0;
    for (int shift = 0; shift < 64; shift += 16) {
        const quint32 t = quint32((pixel >> shift) & 0xFFFF) * factor;
        result |= quint64((t + (t >> 16) + 0x8000) >> 16) << shift;
    }
    return result;
}

// Rows of sampled pixels kept at once: the runs are sampled and composed in
// bands of about this many bytes, whatever the size of the draw.
constexpr qint64 BandBytes = 256 * 1024;

// The image columns the runs read: the corners of the canvas rectangle
// around them mapped into the image, two columns more on either side for
// the pairs of columns sampled and the rounding, clamped as Qt clamps them.
// The projective term is small, so a mapped rectangle keeps its corners
// outermost.
Columns columnsRead(const QImage& image, const QTransform& mapping, const std::vector<Run>& runs)
{
    const int lastX = image.width() - 1;
    int left = runs.front().x, right = left, top = runs.front().y, bottom = top;
    for (const Run& run : runs) {
        left = std::min(left, run.x);
        right = std::max(right, run.x + run.length);
        top = std::min(top, run.y);
        bottom = std::max(bottom, run.y + 1);
    }
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const QPointF& corner :
         {QPointF(left, top), QPointF(right, top), QPointF(left, bottom), QPointF(right, bottom)}) {
        const double x = mapping.map(corner).x();
        low = std::min(low, x);
        high = std::max(high, x);
    }
    if (!(low >= -1e9 && high <= 1e9))
        return {0, lastX};
    return {clampIndex(int(std::floor(low)) - 2, lastX), clampIndex(int(std::floor(high)) + 2, lastX)};
}

// The runs sampled band by band, each into its own row of a band, `finish`
// called on each row (run index, its pixels), and composed by Qt unshifted:
// rows of one run each with the same extent go in one draw, which blends
// each row as a run of its own. False, with nothing drawn, where the memory
// for it is refused.
template <typename Finish>
bool composeRuns(QPainter& painter, const QImage& image, const QTransform& mapping, Conversion conversion,
                 const std::vector<Run>& runs, const Finish& finish)
{
    int longest = 0;
    for (const Run& run : runs)
        longest = std::max(longest, run.length);
    const int bandRows = int(std::clamp<qint64>(BandBytes / (qint64(longest) * 8), 1, qint64(runs.size())));
    QImage band(longest, bandRows, QImage::Format_RGBA64_Premultiplied);
    Sampler sampler(image, mapping, conversion, columnsRead(image, mapping, runs));
    if (band.isNull() || !sampler.reserve(longest))
        return false;
    const QTransform shift = painter.worldTransform();
    painter.setWorldTransform(QTransform());
    for (size_t first = 0; first < runs.size(); first += size_t(bandRows)) {
        // A stopped pass throws the step's result away: what is drawn by
        // then may stay as it is.
        if (stepInterrupted())
            break;
        const size_t end = std::min(runs.size(), first + size_t(bandRows));
        for (size_t i = first; i < end; ++i) {
            auto* row = reinterpret_cast<quint64*>(band.scanLine(int(i - first)));
            sampler.sample(runs[i].x, runs[i].y, runs[i].length, row);
            finish(i, row);
        }
        for (size_t i = first; i < end;) {
            size_t next = i + 1;
            while (next < end && runs[next].y == runs[next - 1].y + 1 && runs[next].x == runs[i].x
                   && runs[next].length == runs[i].length)
                ++next;
            const QImage rows(band.constScanLine(int(i - first)), runs[i].length, int(next - i), band.bytesPerLine(),
                              QImage::Format_RGBA64_Premultiplied);
            painter.drawImage(QPoint(runs[i].x, runs[i].y), rows);
            i = next;
        }
    }
    painter.setWorldTransform(shift);
    return true;
}

// A draw that covers whole pixels: each row is one run at full coverage.
bool drawCovered(QPainter& painter, const QPointF& at, const QImage& image, const Cover& cover, Conversion conversion)
{
    std::vector<Run> runs;
    try {
        for (int y = cover.top; y < cover.bottom; ++y)
            runs.push_back({cover.left, y, cover.right - cover.left, 0, 0});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return composeRuns(painter, image, textureMapping(painter.worldTransform(), at), conversion, runs,
                       [](size_t, quint64*) {});
}

// Source over a canvas that is clear wherever the draw reaches, with edges
// between pixels. Over clear pixels Qt's source-over leaves each pixel's
// sample scaled by its coverage, whatever routine it picks; the rest is its
// store to ARGB32, whose rounding depends on where a pixel lies in its run.
// So the runs are rebuilt as Qt's blending gets them, sampled and scaled
// here, and Qt stores each run unshifted at full coverage, as one run again.
bool drawOnClear(QPainter& painter, const QPointF& at, const QImage& image, const Quad& quad, Conversion conversion)
{
    const auto* canvas = static_cast<const QImage*>(painter.device());
    std::vector<Span> spans;
    std::vector<Run> runs;
    try {
        spans = spansOf(quad, canvas->size());
        runs = runsOf(spans);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (runs.empty())
        return false;
    for (const Run& run : runs) {
        const auto* line = reinterpret_cast<const quint32*>(canvas->constScanLine(run.y)) + run.x;
        if (std::any_of(line, line + run.length, [](quint32 pixel) { return pixel != 0; }))
            return false;
    }
    return composeRuns(painter, image, textureMapping(painter.worldTransform(), at), conversion, runs,
                       [&](size_t index, quint64* out) {
                           const Run& run = runs[index];
                           for (size_t k = run.firstSpan; k < run.firstSpan + run.spanCount; ++k) {
                               const Span& span = spans[k];
                               if (span.coverage == 255)
                                   continue;
                               quint64* pixel = out + (span.x - run.x);
                               for (int n = 0; n < span.length; ++n)
                                   pixel[n] = scaled(pixel[n], span.coverage);
                           }
                       });
}

// The draw sampled here with `conversion`, where it is one of those sampled;
// whether it was. The painter is left as it was.
bool drawSampled(QPainter& painter, const QPointF& at, const QImage& image, Conversion conversion)
{
    Quad quad;
    Cover cover;
    if (image.isNull() || !drawsDirectly(painter, image) || !quadOf(painter.worldTransform(), at, image.size(), &quad))
        return false;
    return coverOf(quad, static_cast<const QImage*>(painter.device())->size(), &cover)
        ? drawCovered(painter, at, image, cover, conversion)
        : painter.compositionMode() == QPainter::CompositionMode_SourceOver
            && drawOnClear(painter, at, image, quad, conversion);
}

// The probe's images: pixels of every kind the premultiplication treats
// apart (clear, translucent, opaque with channels below and above one half),
// in stretches that make groups of opaque pixels and groups that mix.
QImage probeImage(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const quint32 colour = seed >> 8;
            const int kind = (x / 3 + y + int(seed >> 29)) % 4;
            line[x] = kind == 0 ? 0u : kind == 1 ? (colour | (seed << 24)) : (colour | 0xFF000000u);
        }
    }
    return image;
}

// One draw of the probe, by QPainter or, where it is one of those sampled,
// sampled here.
QImage probeDraw(const QImage& source, QSize canvasSize, QRgb fill, QPainter::CompositionMode mode, QPointF shift,
                 const Conversion* conversion)
{
    QImage canvas(canvasSize, QImage::Format_ARGB32);
    if (canvas.isNull())
        return canvas;
    canvas.fill(fill);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(mode);
    painter.setWorldTransform(QTransform(1.0, 0.0, 1e-9, 0.0, 1.0, 0.0, shift.x(), shift.y(), 1.0));
    if (!conversion || !drawSampled(painter, QPointF(), source, *conversion))
        painter.drawImage(QPointF(), source);
    painter.end();
    // A test makes the probe fail, to see every draw go to QPainter.
    static const bool broken = qEnvironmentVariableIsSet("KORVADESK_TEST_BREAK_SHIFTED_DRAW_PROBE");
    if (conversion && broken)
        canvas.setPixel(0, 0, canvas.pixel(0, 0) ^ 1u);
    return canvas;
}

// Whether drawing with `conversion` gives QPainter's bytes over a table of
// the draws sampled here: images odd and even, narrow and wider than Qt's
// span buffer, covering whole pixels (edges outside the canvas or on pixel
// boundaries) in the three ways composed, and source over a clear canvas
// with edges between pixels; shifts in every direction.
bool samplesAsQPainter(Conversion conversion)
{
    const QSize sizes[] = {{1, 3}, {5, 4}, {8, 3}, {13, 5}, {qtraster::SpanBuffer + 9, 4}};
    const QPointF steps[] = {{0.296875, 0.703125}, {-0.5, 0.015625}, {0.984375, -0.40625}, {-0.171875, -0.828125}};
    const QPainter::CompositionMode modes[]
        = {QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Source, QPainter::CompositionMode_Xor};
    quint32 seed = 0x2545F491u;
    int index = 0;
    for (const QSize& size : sizes) {
        const QImage source = probeImage(size.width(), size.height(), seed++);
        // Beyond the span buffer QPainter's own draws cost milliseconds: one
        // shift shows where a run is cut into pieces.
        const int stepCount = size.width() > qtraster::SpanBuffer ? 1 : int(std::size(steps));
        for (int s = 0; s < stepCount; ++s) {
            const QPointF& step = steps[s];
            ++index;
            struct Case
            {
                QSize canvas;
                QRgb fill;
                QPainter::CompositionMode mode;
                QPointF shift;
            };
            const Case cases[] = {
                // Edges outside the canvas.
                {size - QSize(2, 2), 0x80C04020u, modes[index % 3], step - QPointF(1, 1)},
                // Edges on pixel boundaries.
                {size + QSize(4, 4), 0x40FF8000u, modes[(index + 1) % 3], QPointF(2, 1 + index % 2)},
                // Edges between pixels over a clear canvas.
                {size + QSize(4, 4), 0u, QPainter::CompositionMode_SourceOver, step + QPointF(2, 2)},
            };
            for (const Case& c : cases) {
                if (c.canvas.isEmpty())
                    continue;
                const QImage expected = probeDraw(source, c.canvas, c.fill, c.mode, c.shift, nullptr);
                const QImage actual = probeDraw(source, c.canvas, c.fill, c.mode, c.shift, &conversion);
                if (expected.isNull() || actual != expected)
                    return false;
            }
        }
    }
    return true;
}

// The way of premultiplying that gives QPainter's bytes on this Qt and
// processor, found once by drawing the probe's table both ways; none where
// no way does, and then QPainter draws every shifted image itself.
const Conversion* conversionOfThisQt()
{
    static const Conversion found = [] {
        for (Conversion conversion : {Conversion::Fours, Conversion::Pairs, Conversion::Plain}) {
            if (samplesAsQPainter(conversion))
                return conversion;
        }
        return Conversion(-1);
    }();
    return found == Conversion(-1) ? nullptr : &found;
}

} // namespace

bool drawShifted(QPainter& painter, const QPointF& at, const QImage& image)
{
    const Conversion* conversion = image.isNull() ? nullptr : conversionOfThisQt();
    const bool sampled = conversion && drawSampled(painter, at, image, *conversion);
    if (!sampled)
        painter.drawImage(at, image);
    return sampled;
}

} // namespace transformationframe
