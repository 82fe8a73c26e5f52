#ifndef KORVADESK_WIDGETS_DIALOGPLACE_H
#define KORVADESK_WIDGETS_DIALOGPLACE_H

#include <QString>

class QWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// The picker dialogs keep their place and size in the settings under
// "<group>/x", "<group>/y", "<group>/width" and "<group>/height".

// Takes the stored size (0 x 0, nothing stored, leaves the smallest the
// layout allows) and the stored place, when one is stored and a screen still
// shows the middle of its top edge; otherwise Qt places the dialog.
void restoreDialogPlace(QWidget* dialog, const QString& group);

// Stores the dialog's place and size.
void storeDialogPlace(const QWidget* dialog, const QString& group);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
