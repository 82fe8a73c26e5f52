#ifndef MISC_LASTFOLDERS_H
#define MISC_LASTFOLDERS_H

#include "korvadesk_common_global.h"

#include <QString>

namespace korvadesk {
namespace common {
namespace misc {

// The kinds of file that the program's and the plug-ins' file dialogs ask
// for. Each kind keeps the folder of the last file chosen for it, so that a
// dialog opens where the user last was for that kind of file.
enum class FileKind {
    Fonts,
    Templates,
    Palettes,
    Images,
    ColorPresets,
    GradientPresets,
    Curves,
    Levels,
};

// Where a dialog for the kind starts: the folder of the last file chosen for
// it during this session, else the user's home folder. Nothing is kept
// beyond the session.
KORVADESK_COMMON_EXPORT QString lastFolder(FileKind kind);
// Takes the folder of a chosen file (or of the first of several); an empty
// path changes nothing.
KORVADESK_COMMON_EXPORT void rememberFolder(FileKind kind, const QString& chosenFile);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
