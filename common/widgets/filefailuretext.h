#ifndef KORVADESK_COMMON_WIDGETS_FILEFAILURETEXT_H
#define KORVADESK_COMMON_WIDGETS_FILEFAILURETEXT_H

#include "korvadesk_common_global.h"

#include <QString>

class QWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// How the window, the editors and the preset pop-ups tell the user about a
// file that could not be written or read.

// The file and the system's reason for the error number `error` (left out
// when 0): "<path>: <reason>". A target that a save found replaced
// (misc::ReplacedTargetError), itself or where its links lead, is told in
// words of its own, with the name replaced and where the link put there
// points.
KORVADESK_COMMON_EXPORT QString fileFailureDetails(const QString& path, int error);
// The sentence, then a blank line and the details.
KORVADESK_COMMON_EXPORT QString fileFailureMessage(const QString& sentence, const QString& path, int error);
// The same for what is wrong with a file in words ("not a template", "cut
// short at byte 40"); the path alone when `what` is empty.
KORVADESK_COMMON_EXPORT QString fileFailureDetails(const QString& path, const QString& what);
KORVADESK_COMMON_EXPORT QString fileFailureMessage(const QString& sentence, const QString& path, const QString& what);

// Shows such a message: a warning with an empty title and one Ok button, in
// plain text, so that a path shows exactly as it is.
KORVADESK_COMMON_EXPORT void showFileFailure(QWidget* parent, const QString& message);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
