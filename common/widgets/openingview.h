#ifndef KORVADESK_WIDGETS_OPENINGVIEW_H
#define KORVADESK_WIDGETS_OPENINGVIEW_H

#include "korvadesk_common_global.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace korvadesk {
namespace common {
namespace widgets {

// Where a view of `view` pixels over `content` scrolls to so that
// `subject`, a part of the content, is in sight: the view's top-left in the
// content. Across, a subject that fits the view is centred and a wider one
// is shown from its left edge, as a line of text is read, with a little of
// what lies before it; down, the subject's middle is at the view's middle.
// The view stays within the content; without a subject it opens on the
// content's top-left.
KORVADESK_COMMON_EXPORT QPoint openingScrollPosition(const QSize& content, const QSize& view, const QRect& subject);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
