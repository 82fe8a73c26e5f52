#include "widgets/presetfiles.h"
#include "misc/atomicfile.h"
#include "misc/scratchfolder.h"

#include <QFile>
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
    // The scratch file keeps the target's name: some writers look at it.
    const QString scratchPath = scratch.filePath(QFileInfo(path).fileName());
    errno = 0;
    if (!write(scratchPath))
        return failed(errno);
    if (verify && !verify(scratchPath))
        return failed(EIO);

    QFile written(scratchPath);
    if (!written.open(QIODevice::ReadOnly))
        return failed(errno);
    const QByteArray bytes = written.readAll();
    if (written.error() != QFileDevice::NoError)
        return failed(EIO);

    return misc::saveFileAtomically(path, bytes, error);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
