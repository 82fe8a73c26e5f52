#ifndef MISC_SCRATCHFOLDER_H
#define MISC_SCRATCHFOLDER_H

#include "korvadesk_common_global.h"

#include <QString>

namespace korvadesk {
namespace common {
namespace misc {

// A private folder in the temporary folder for files that have to be made
// under a name of their own before their bytes are put in place (settings
// through QSettings, writers that take a path). It is removed with what is
// in it when the object goes. Named "korvadesk-<pid>-<random>" and locked
// while it exists: making one first removes the folders of that pattern
// whose process has ended and that nobody holds, with the plain files in
// them, so that a killed process leaves nothing for good.
class KORVADESK_COMMON_EXPORT ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool isValid() const { return mLock >= 0; }
    QString filePath(const QString& name) const;

private:
    QString mPath;
    int mLock = -1;
};

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
