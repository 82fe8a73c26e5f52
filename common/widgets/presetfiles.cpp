#include "widgets/presetfiles.h"
#include "misc/atomicfile.h"
#include "misc/inputlimits.h"
#include "misc/regularfile.h"
#include "misc/scratchfolder.h"

#include <QFileInfo>

#include <cerrno>

namespace korvadesk {
namespace common {
namespace widgets {

bool writeFileAtomically(const QString& path, const std::function<bool(const QString&)>& write,
                         const std::function<bool(const QString&)>& verify, int* error)
{
    // The writers report a bool only: the reason is what the system said
    // last, taken before anything else can change it.
    const auto failed = [error](int code) {
        if (error)
            *error = code != 0 ? code : EIO;
        return false;
    };
    if (error)
        *error = 0;
    misc::ScratchFolder scratch;
    if (!scratch.isValid())
        return failed(errno);
    // The scratch file's name found replaced is not the target's: that one
    // is still as it was.
    const auto scratchFailed
        = [&failed](int code) { return failed(code == misc::ReplacedTargetError ? misc::ScratchReplacedError : code); };
    // The scratch file keeps the target's name: some writers look at it.
    const QString scratchPath = scratch.filePath(QFileInfo(path).fileName());
    errno = 0;
    if (!write(scratchPath))
        return scratchFailed(errno);
    if (verify && !verify(scratchPath))
        return failed(EIO);

    // Never more than the readers take back: a collection beyond that could
    // not be loaded again.
    QByteArray bytes;
    int code = 0;
    if (!misc::readRegularFile(scratchPath, misc::kMaxCollectionFileBytes, &bytes, &code))
        return scratchFailed(code);

    return misc::saveFileAtomically(path, bytes, error);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
