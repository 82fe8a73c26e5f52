/*
 * Moves and shrinks frames so that they fit a screen area. fitOnScreens returns a frame that lies
 * inside one area unchanged; otherwise it picks an area by overlap or distance and hands it to
 * fitIntoArea. The comparisons work on Span, whose right and bottom edges are exclusive, so that
 * touching edges neither overlap nor stick out.
 */
#include "widgets/screenfit.h"

#include <algorithm>
#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// Edges as half-open 64-bit intervals: [left, right) x [top, bottom).
struct Span
{
    qint64 left, top, right, bottom;
};

Span spanOf(const QPoint& corner, const QSize& frame)
{
    // The corner is widened before the size is added; an int sum could already have overflowed. A
    // negative size counts as empty.
    return {corner.x(), corner.y(), qint64(corner.x()) + std::max(0, frame.width()),
            qint64(corner.y()) + std::max(0, frame.height())};
}

Span spanOf(const QRect& area)
{
    return spanOf(area.topLeft(), area.size());
}

qint64 overlapArea(const Span& a, const Span& b)
{
    const qint64 width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const qint64 height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides must be tested: for frames apart in both directions the two negative lengths
    // would multiply to a positive area.
    return width > 0 && height > 0 ? width * height : 0;
}

// From the frame's centre to the nearest point of the area.
double distanceToCentre(const Span& frame, const Span& area)
{
    const double cx = (double(frame.left) + double(frame.right)) / 2;
    const double cy = (double(frame.top) + double(frame.bottom)) / 2;
    const double dx = std::max({0.0, double(area.left) - cx, cx - double(area.right)});
    const double dy = std::max({0.0, double(area.top) - cy, cy - double(area.bottom)});
    return std::hypot(dx, dy);
}

} // namespace

QRect fitIntoArea(const QPoint& corner, const QSize& frame, const QRect& area)
{
    const int width = std::max(0, std::min(frame.width(), area.width()));
    const int height = std::max(0, std::min(frame.height(), area.height()));
    // The size is cut first, so the upper bound is not below the lower one as long as the area has
    // no negative side. With an area from 0 to 1920, a frame 400 wide at 1800 moves to 1520; one
    // wider than the area starts at its left edge.
    const qint64 x = std::clamp<qint64>(corner.x(), area.left(), qint64(area.left()) + area.width() - width);
    const qint64 y = std::clamp<qint64>(corner.y(), area.top(), qint64(area.top()) + area.height() - height);
    return QRect(int(x), int(y), width, height);
}

bool liesInside(const QPoint& corner, const QSize& frame, const QRect& area)
{
    const Span f = spanOf(corner, frame);
    const Span a = spanOf(area);
    return f.left >= a.left && f.top >= a.top && f.right <= a.right && f.bottom <= a.bottom;
}

FramePlace fitOnScreens(const QPoint& corner, const QSize& frame, const QVector<QRect>& availableAreas)
{
    const Span wanted = spanOf(corner, frame);
    const QRect* nearest = nullptr;
    qint64 bestOverlap = 0;
    double bestDistance = 0;
    for (const QRect& area : availableAreas) {
        if (area.isEmpty())
            continue;
        if (liesInside(corner, frame, area))
            return {corner, frame};
        const qint64 overlap = overlapArea(wanted, spanOf(area));
        const double away = distanceToCentre(wanted, spanOf(area));
        // The first non-empty area is taken in any case. After that a larger overlap wins, and the
        // distance decides only while neither area overlaps the frame; on a tie the earlier one
        // stays.
        if (!nearest || overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && away < bestDistance)) {
            nearest = &area;
            bestOverlap = overlap;
            bestDistance = away;
        }
    }
    if (!nearest)
        return {corner, frame};
    const QRect fitted = fitIntoArea(corner, frame, *nearest);
    return {fitted.topLeft(), fitted.size()};
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
