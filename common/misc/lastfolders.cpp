#include "misc/lastfolders.h"
#include "misc/configurationmanager.h"

#include <QDir>
#include <QFileInfo>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

QString settingsKey(FileKind kind)
{
    return QStringLiteral("FileDialogs/") + QLatin1String(kind.name());
}

} // namespace

QString lastFolder(FileKind kind)
{
    const QString folder = ConfigurationManager::instance()->value(settingsKey(kind), QString()).toString();
    // A dialog given a folder that is gone would open in the working folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QDir::homePath();
    return folder;
}

void rememberFolder(FileKind kind, const QString& usedFile)
{
    if (usedFile.isEmpty())
        return;
    ConfigurationManager::instance()->setValue(settingsKey(kind), QFileInfo(usedFile).absolutePath());
}

} // namespace misc
} // namespace common
} // namespace korvadesk
