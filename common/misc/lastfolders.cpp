#include "misc/lastfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

// Only the GUI thread asks for files, so the table needs no lock.
QHash<int, QString>& folders()
{
    static QHash<int, QString> table;
    return table;
}

} // namespace

QString lastFolder(FileKind kind)
{
    const QString folder = folders().value(int(kind));
    return folder.isEmpty() ? QDir::homePath() : folder;
}

void rememberFolder(FileKind kind, const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    folders().insert(int(kind), QFileInfo(chosenFile).absolutePath());
}

} // namespace misc
} // namespace common
} // namespace korvadesk
