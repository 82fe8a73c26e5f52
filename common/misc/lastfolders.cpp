#include "misc/lastfolders.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

// Only the GUI thread asks for files, so the table needs no lock.
QHash<QByteArray, QString>& folders()
{
    static QHash<QByteArray, QString> table;
    return table;
}

} // namespace

QString lastFolder(FileKind kind)
{
    const QString folder = folders().value(QByteArray(kind.name()));
    return folder.isEmpty() ? QDir::homePath() : folder;
}

void rememberFolder(FileKind kind, const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    folders().insert(QByteArray(kind.name()), QFileInfo(chosenFile).absolutePath());
}

} // namespace misc
} // namespace common
} // namespace korvadesk
