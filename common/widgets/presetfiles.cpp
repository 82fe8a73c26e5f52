#include "widgets/presetfiles.h"
#include "misc/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korvadesk {
namespace common {
namespace widgets {

bool writeFileAtomically(const QString& path, const std::function<bool(const QString&)>& write,
                         const std::function<bool(const QString&)>& verify)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    // The scratch file keeps the target's name: some writers look at it.
    const QString scratchPath = scratch.filePath(QFileInfo(path).fileName());
    if (!write(scratchPath))
        return false;
    if (verify && !verify(scratchPath))
        return false;

    QFile written(scratchPath);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = written.readAll();
    if (written.error() != QFileDevice::NoError)
        return false;

    return misc::saveFileAtomically(path, bytes);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
