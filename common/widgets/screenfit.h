#ifndef KORVADESK_WIDGETS_SCREENFIT_H
#define KORVADESK_WIDGETS_SCREENFIT_H

#include "korvadesk_common_global.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

namespace korvadesk {
namespace common {
namespace widgets {

// The one rule by which the program's windows and pop-ups are kept on a
// screen. Corners and sizes come apart because they may come from the
// settings file, where any int goes: a corner near INT_MAX plus a size
// overflows a QRect, so the sums are taken in 64 bits.

// A frame with its top-left at `corner` and of size `frame`, made no larger
// than `area` and moved into it by the shortest way.
KORVADESK_COMMON_EXPORT QRect fitIntoArea(const QPoint& corner, const QSize& frame, const QRect& area);

// Whether such a frame lies fully inside `area`.
KORVADESK_COMMON_EXPORT bool liesInside(const QPoint& corner, const QSize& frame, const QRect& area);

// A frame's top-left corner and size, kept apart for the reason above.
struct FramePlace
{
    QPoint corner;
    QSize size;

    bool operator==(const FramePlace& other) const { return corner == other.corner && size == other.size; }
    bool operator!=(const FramePlace& other) const { return !(*this == other); }
};

// The frame where it is when it lies fully on one of the available areas;
// otherwise fitted into the nearest of them: the one it overlaps most or,
// overlapping none, the one closest to its centre. With no area it stays.
KORVADESK_COMMON_EXPORT FramePlace fitOnScreens(const QPoint& corner, const QSize& frame,
                                                const QVector<QRect>& availableAreas);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
