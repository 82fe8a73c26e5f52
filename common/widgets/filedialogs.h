#ifndef KORVADESK_WIDGETS_FILEDIALOGS_H
#define KORVADESK_WIDGETS_FILEDIALOGS_H

#include "korvadesk_common_global.h"
#include "misc/lastfolders.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// The file dialogs of the window and the editors. Each starts in the folder
// last used for its kind of file (misc::lastFolder) and remembers the folder
// of the answer; an empty answer means the user cancelled.

KORVADESK_COMMON_EXPORT QString askOpenFileName(QWidget* parent, misc::FileKind kind, const QString& filter,
                                                const QString& caption = QString());
KORVADESK_COMMON_EXPORT QStringList askOpenFileNames(QWidget* parent, misc::FileKind kind, const QString& filter);

// A name typed without a suffix gets `suffix` (given without its dot; none
// when empty). `selectedFilter`, when given, receives the filter entry that
// was chosen.
KORVADESK_COMMON_EXPORT QString askSaveFileName(QWidget* parent, misc::FileKind kind, const QString& filter,
                                                const QString& suffix, QString* selectedFilter = nullptr);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
