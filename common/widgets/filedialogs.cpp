#include "widgets/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace korvadesk {
namespace common {
namespace widgets {

QString askOpenFileName(QWidget* parent, misc::FileKind kind, const QString& filter, const QString& caption)
{
    const QString path = QFileDialog::getOpenFileName(parent, caption, misc::lastFolder(kind), filter);
    misc::rememberFolder(kind, path);
    return path;
}

QStringList askOpenFileNames(QWidget* parent, misc::FileKind kind, const QString& filter)
{
    const QStringList paths = QFileDialog::getOpenFileNames(parent, QString(), misc::lastFolder(kind), filter);
    misc::rememberFolder(kind, paths.value(0));
    return paths;
}

QString askSaveFileName(QWidget* parent, misc::FileKind kind, const QString& filter, const QString& suffix,
                        QString* selectedFilter)
{
    QFileDialog dialog(parent, QString(), misc::lastFolder(kind), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog then also asks before replacing a file of the completed
    // name.
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString path = dialog.selectedFiles().first();
    // The dialog looks for a dot in the whole path, so a folder name with a
    // dot keeps it from adding the suffix.
    if (!suffix.isEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + suffix;
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    misc::rememberFolder(kind, path);
    return path;
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
