#include "widgets/fontcombobox.h"

#include <QEvent>
#include <QListView>

namespace korvadesk {
namespace common {
namespace widgets {

FontComboBox::FontComboBox(QWidget* parent)
    : QFontComboBox(parent)
{
}

bool FontComboBox::event(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (auto* list = qobject_cast<QListView*>(view()))
            list->window()->setFixedWidth(width());
    }
    // QFontComboBox would widen the list to its own liking on a resize.
    return QComboBox::event(event);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
