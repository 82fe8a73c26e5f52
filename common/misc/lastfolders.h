#ifndef MISC_LASTFOLDERS_H
#define MISC_LASTFOLDERS_H

#include "korvadesk_common_global.h"

#include <QString>

namespace korvadesk {
namespace common {
namespace misc {

// A kind of file that file dialogs ask for. Each kind keeps the folder of the
// last file chosen for it, so that a dialog opens where the user last was for
// that kind of file. Whoever asks for a kind of file defines it, by a name of
// its own: the same name in two libraries is the same kind.
class FileKind
{
public:
    constexpr explicit FileKind(const char* name) : mName(name) {}
    constexpr const char* name() const { return mName; }

private:
    const char* mName;
};

// Where a dialog for the kind starts: the folder of the last file of the kind
// read or written, in this run of the program or an earlier one (the folders are kept in
// the settings, "FileDialogs/<kind>"); the user's home folder when none was
// chosen yet or the folder is gone.
KORVADESK_COMMON_EXPORT QString lastFolder(FileKind kind);
// Keeps the folder of a file of the kind that was read or written; an empty
// path changes nothing.
KORVADESK_COMMON_EXPORT void rememberFolder(FileKind kind, const QString& usedFile);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
