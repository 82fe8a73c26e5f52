#include "shifteddraw.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include <emmintrin.h>

// The sampling below repeats Qt's double arithmetic operation for operation;
// this file is built without contracting multiplications and additions into
// fused ones, as Qt's own is.

namespace transformationframe {

namespace {

// Qt's span buffer: a longer run is fetched in pieces of this many pixels,
// each piece starting its coordinates afresh.
constexpr int RunPiece = 2048;
// The rasteriser's fixed point: 1/64 pixel.
constexpr int FixedOne = 64;
// Corners beyond this many pixels would take Qt's outline clipping instead.
constexpr double LargestCoordinate = 16384.0;

// A corner of the drawn rectangle as Qt's outline mapper maps it through a
// projective transform and hands it to the rasteriser: homogeneous
// coordinates, one reciprocal of w, rounded to 1/64 pixel.
bool fixedCorner(const QTransform& t, double x, double y, int* fx, int* fy)
{
    const double hx = t.m11() * x + t.m21() * y + t.m31();
    const double hy = t.m12() * x + t.m22() * y + t.m32();
    const double hw = t.m13() * x + t.m23() * y + t.m33();
    if (!(hw >= 0.000001))
        return false;
    const double iw = 1. / hw;
    const double px = hx * iw, py = hy * iw;
    if (!(std::abs(px) < LargestCoordinate && std::abs(py) < LargestCoordinate))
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
    constexpr int MaximumGraySpans = 256;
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
        const bool startsBatch = inBatch >= MaximumGraySpans;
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
    QtWalk(const QTransform& m, int x, int y) : mFdx(m.m11()), mFdy(m.m12()), mFdw(m.m13())
    {
        const double cx = x + 0.5, cy = y + 0.5;
        mFx = m.m21() * cy + m.m11() * cx + m.dx();
        mFy = m.m22() * cy + m.m12() * cx + m.dy();
        mFw = m.m23() * cy + m.m13() * cx + m.m33();
    }

    double fx() const { return mFx; }
    double fy() const { return mFy; }
    double fw() const { return mFw; }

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

// The samples of `count` canvas pixels from (x, y) on, as Qt takes them.
//
// Qt's sums are a chain of `count` additions and its divisions one per pixel.
// Here the positions come straight from the piece's start, at the ends of
// blocks of pixels: x = fx0 + i fdx, y likewise, and 1 / w as the series
// r (1 - e + e^2) with r = 1 / w0 and e = i fdw r. Against Qt's value a
// position differs by the rounding of Qt's sums (at most count u M for x
// and y and count u 2 for w, u = 2^-53, M the largest |x| or |y|), of its
// division and products, and of the series and its cut (|e|^3): for w in
// [0.5, 2] and |e| <= 2^-12, at most u M (10 count + 32) + 2 M |e|^3 pixel.
// Between a block's ends the exact positions, less one column per pixel,
// leave the line through the ends by at most K L^2 / 8 for a block of L
// pixels, K bounding their second derivative: 2 |fdw| (|fdw| M + W |fd|) /
// w^3 with W and w the largest and smallest w.
// Where that band, widened by twice the error, holds no step of 1/65536 for
// x nor for y, every pixel of the block takes the pixel and weights of its
// first, one column further each: one segment. Other blocks are halved down
// to a few pixels, which are walked exactly as Qt walks them, as are pieces
// outside those bounds.
void locate(const QTransform& m, int x, int y, int count, std::vector<Segment>& segments)
{
    constexpr double Unit = 1.0 / 9007199254740992.0; // 2^-53
    constexpr double Steps = 65536.0;
    constexpr int Block = 32;
    QtWalk walk(m, x, y);
    const double fx0 = walk.fx(), fy0 = walk.fy(), fw0 = walk.fw();
    const double fdx = m.m11(), fdy = m.m12(), fdw = m.m13();
    const double r = 1 / fw0;
    const double e = (count - 1) * fdw * r;
    const double wEnd = fw0 + (count - 1) * fdw;
    const double reach = std::max(std::max(std::abs(fx0), std::abs(fx0 + (count - 1) * fdx)),
                                  std::max(std::abs(fy0), std::abs(fy0 + (count - 1) * fdy)))
        + 1;
    segments.clear();
    const bool bounded = fw0 >= 0.5 && fw0 <= 2 && wEnd >= 0.5 && wEnd <= 2 && std::abs(e) <= 1.0 / 4096
        && reach < 16384 && std::abs(fdx) <= 2 && std::abs(fdy) <= 2;
    if (!bounded) {
        for (int i = 0; i < count; ++i)
            append(segments, walk.sample(i));
        return;
    }
    const double error = 2 * Steps * (Unit * reach * (10.0 * count + 32) + 2 * reach * e * e * std::abs(e));
    const double wLow = std::min(fw0, wEnd), wHigh = std::max(fw0, wEnd);
    const double curvature = 2 * std::abs(fdw)
        * (std::abs(fdw) * reach + wHigh * std::max(std::abs(fdx), std::abs(fdy))) / (wLow * wLow * wLow);
    // Positions in 1/65536 pixel, the x less one pixel per pixel.
    const auto position = [&](int i, double* px, double* py) {
        const double ei = (i * fdw) * r;
        const double iw = r * ((1 - ei) + ei * ei);
        *px = ((fx0 + i * fdx) * iw - 0.5 - i) * Steps;
        *py = ((fy0 + i * fdy) * iw - 0.5) * Steps;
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

// Qt's weights as the 16-bit lanes it multiplies by: 0x10000 - d and d,
// each cut to 16 bits.
inline __m128i lowWeight(int d)
{
    return _mm_set1_epi16(short(0x10000 - d));
}
inline __m128i highWeight(int d)
{
    return _mm_set1_epi16(short(d));
}

// Image rows weighed as Qt weighs the pair (y1, y2) of a sample: each
// column once, with Qt's instructions, the lanes taking the products Qt's
// two-pixel form takes. Kept while segments share the pair and weight.
class WeighedRow
{
public:
    // Room for a row of `width` pixels; an array rather than a vector of a
    // plain type, whose code the plug-in would export. Throws bad_alloc.
    void reserve(int width) { mRow.reset(new quint64[size_t(width)]); }

    const quint64* of(const QImage& image, int y, int disty)
    {
        const int last = image.height() - 1;
        const int y1 = clampIndex(y, last);
        const int y2 = y < 0 || y >= last ? y1 : y1 + 1;
        const auto* top = reinterpret_cast<const quint64*>(image.constScanLine(y1));
        if (!disty)
            return top;
        if (mValid && y1 == mY1 && y2 == mY2 && disty == mDisty)
            return mRow.get();
        const auto* bottom = reinterpret_cast<const quint64*>(image.constScanLine(y2));
        const __m128i upper = lowWeight(disty), lower = highWeight(disty);
        quint64* out = mRow.get();
        const int width = image.width();
        int x = 0;
        for (; x + 1 < width; x += 2) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_add_epi16(_mm_mulhi_epu16(t, upper), _mm_mulhi_epu16(b, lower)));
        }
        for (; x < width; ++x) {
            const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + x));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + x));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x),
                             _mm_add_epi16(_mm_mulhi_epu16(t, upper), _mm_mulhi_epu16(b, lower)));
        }
        mValid = true;
        mY1 = y1;
        mY2 = y2;
        mDisty = disty;
        return out;
    }

private:
    std::unique_ptr<quint64[]> mRow;
    bool mValid = false;
    int mY1 = 0, mY2 = 0, mDisty = 0;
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
        if (!distx) {
            out[k] = weighed[x1];
            return;
        }
        const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weighed + x1));
        const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weighed + x2));
        out[k] = quint64(_mm_cvtsi128_si64(
            _mm_add_epi16(_mm_mulhi_epu16(left, lowWeight(distx)), _mm_mulhi_epu16(right, highWeight(distx)))));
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
        const __m128i low = lowWeight(distx), high = highWeight(distx);
        for (; i + 1 < beyond; i += 2) {
            const quint64* at = weighed + segment.x + i;
            const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_add_epi16(_mm_mulhi_epu16(left, low), _mm_mulhi_epu16(right, high)));
        }
    }
    for (; i < segment.count; ++i)
        edge(i);
}

// Qt's perspective fetch for `image` (premultiplied 16-bit) under the
// inverse mapping `inverse`: the pixels it gives a run of canvas pixels,
// piece by piece of its span buffer.
class Sampler
{
public:
    Sampler(const QImage& image, const QTransform& inverse) : mImage(image), mInverse(inverse) {}

    // False where the memory for it is refused.
    bool reserve(int longestRun)
    {
        try {
            mSegments.reserve(size_t(std::min(longestRun, RunPiece)));
            mWeighed.reserve(mImage.width());
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    void sample(int x, int y, int length, quint64* out)
    {
        for (int piece = 0; piece < length; piece += RunPiece) {
            locate(mInverse, x + piece, y, std::min(RunPiece, length - piece), mSegments);
            for (const Segment& segment : mSegments)
                interpolate(mWeighed.of(mImage, segment.y, segment.disty), mImage.width() - 1, segment,
                            out + piece + segment.start);
        }
    }

private:
    const QImage& mImage;
    const QTransform mInverse;
    std::vector<Segment> mSegments;
    WeighedRow mWeighed;
};

bool drawsDirectly(QPainter& painter, const QImage& image)
{
    const QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || image.format() != QImage::Format_RGBA64_Premultiplied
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
    nudge.translate(1.0 / 65536, 1.0 / 65536);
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

// The runs sampled, each into its own row of `pixels`. False where the
// memory for it is refused.
bool sampleRuns(const QImage& image, const QTransform& mapping, const std::vector<Run>& runs, QImage* pixels)
{
    int longest = 0;
    for (const Run& run : runs)
        longest = std::max(longest, run.length);
    *pixels = QImage(longest, int(runs.size()), QImage::Format_RGBA64_Premultiplied);
    Sampler sampler(image, mapping);
    if (pixels->isNull() || !sampler.reserve(longest))
        return false;
    for (size_t i = 0; i < runs.size(); ++i)
        sampler.sample(runs[i].x, runs[i].y, runs[i].length, reinterpret_cast<quint64*>(pixels->scanLine(int(i))));
    return true;
}

// The sampled runs composed by Qt, unshifted: rows of one run each with the
// same extent go in one draw, which blends each row as a run of its own.
void drawRuns(QPainter& painter, const QImage& pixels, const std::vector<Run>& runs)
{
    const QTransform shift = painter.worldTransform();
    painter.setWorldTransform(QTransform());
    for (size_t i = 0; i < runs.size();) {
        size_t next = i + 1;
        while (next < runs.size() && runs[next].y == runs[next - 1].y + 1 && runs[next].x == runs[i].x
               && runs[next].length == runs[i].length)
            ++next;
        const QImage rows(pixels.constScanLine(int(i)), runs[i].length, int(next - i), pixels.bytesPerLine(),
                          QImage::Format_RGBA64_Premultiplied);
        painter.drawImage(QPoint(runs[i].x, runs[i].y), rows);
        i = next;
    }
    painter.setWorldTransform(shift);
}

// A draw that covers whole pixels: each row is one run at full coverage.
bool drawCovered(QPainter& painter, const QPointF& at, const QImage& image, const Cover& cover)
{
    std::vector<Run> runs;
    QImage pixels;
    try {
        for (int y = cover.top; y < cover.bottom; ++y)
            runs.push_back({cover.left, y, cover.right - cover.left, 0, 0});
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!sampleRuns(image, textureMapping(painter.worldTransform(), at), runs, &pixels))
        return false;
    drawRuns(painter, pixels, runs);
    return true;
}

// Source over a canvas that is clear wherever the draw reaches, with edges
// between pixels. Over clear pixels Qt's source-over leaves each pixel's
// sample scaled by its coverage, whatever routine it picks; the rest is its
// store to ARGB32, whose rounding depends on where a pixel lies in its run.
// So the runs are rebuilt as Qt's blending gets them, sampled and scaled
// here, and Qt stores each run unshifted at full coverage, as one run again.
bool drawOnClear(QPainter& painter, const QPointF& at, const QImage& image, const Quad& quad)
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
    QImage pixels;
    if (!sampleRuns(image, textureMapping(painter.worldTransform(), at), runs, &pixels))
        return false;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        auto* out = reinterpret_cast<quint64*>(pixels.scanLine(int(i)));
        for (size_t k = run.firstSpan; k < run.firstSpan + run.spanCount; ++k) {
            const Span& span = spans[k];
            if (span.coverage == 255)
                continue;
            quint64* pixel = out + (span.x - run.x);
            for (int n = 0; n < span.length; ++n)
                pixel[n] = scaled(pixel[n], span.coverage);
        }
    }
    drawRuns(painter, pixels, runs);
    return true;
}

} // namespace

bool drawShifted(QPainter& painter, const QPointF& at, const QImage& image)
{
    if (image.isNull())
        return false;
    Quad quad;
    Cover cover;
    if (!drawsDirectly(painter, image) || !quadOf(painter.worldTransform(), at, image.size(), &quad)) {
        painter.drawImage(at, image);
        return false;
    }
    const bool sampled = coverOf(quad, static_cast<const QImage*>(painter.device())->size(), &cover)
        ? drawCovered(painter, at, image, cover)
        : painter.compositionMode() == QPainter::CompositionMode_SourceOver && drawOnClear(painter, at, image, quad);
    if (!sampled)
        painter.drawImage(at, image);
    return sampled;
}

} // namespace transformationframe
