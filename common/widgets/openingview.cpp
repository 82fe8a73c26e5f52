#include "widgets/openingview.h"

#include <QtGlobal>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// What is shown before a subject that starts the view: enough to see that
// its edge is the edge, not so much that a narrow view loses the subject.
constexpr qint64 kLead = 16;

// One axis of the view; 64 bits, as the subject may lie anywhere.
int axisPosition(qint64 content, qint64 view, qint64 start, qint64 length, bool fromStart)
{
    qint64 position = start + (length - view) / 2;
    if (fromStart && length > view)
        position = start - qMin(kLead, view / 10);
    return int(qBound<qint64>(0, position, qMax<qint64>(0, content - view)));
}

} // namespace

QPoint openingScrollPosition(const QSize& content, const QSize& view, const QRect& subject)
{
    if (subject.isEmpty())
        return QPoint(0, 0);
    return QPoint(axisPosition(content.width(), view.width(), subject.x(), subject.width(), true),
                  axisPosition(content.height(), view.height(), subject.y(), subject.height(), false));
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
