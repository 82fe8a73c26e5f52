#include "widgets/filedialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// Asked as the dialog asks for a name typed in full, in its words.
bool mayReplace(QWidget* parent, const QString& title, const QString& path)
{
    const QString text = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(path).fileName());
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QFileDialog::FileMode fileMode(FileQuestion::Mode mode)
{
    switch (mode) {
    case FileQuestion::OpenOne:
        return QFileDialog::ExistingFile;
    case FileQuestion::OpenSeveral:
        return QFileDialog::ExistingFiles;
    case FileQuestion::Save:
        break;
    }
    return QFileDialog::AnyFile;
}

} // namespace

QString filterEntrySuffix(const QString& entry)
{
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = patterns.match(entry);
    if (!match.hasMatch())
        return QString();
    const QString first = match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    if (!first.startsWith(QLatin1String("*.")))
        return QString();
    const QString suffix = first.mid(2);
    static const QRegularExpression wildcard(QStringLiteral("[*?\\[]"));
    return suffix.contains(wildcard) ? QString() : suffix;
}

FileAnswer askForFiles(QWidget* parent, const FileQuestion& question)
{
    QFileDialog dialog(parent, question.caption, misc::lastFolder(question.kind), question.filter);
    const bool save = question.mode == FileQuestion::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(fileMode(question.mode));
    // Asked here for every name, typed in full or completed: after the
    // dialog's own question it would stay in the folder it shows, not the
    // one of a path typed in full.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, save);
    FileAnswer answer;
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return FileAnswer();
        answer.paths = dialog.selectedFiles();
        answer.filter = dialog.selectedNameFilter();
        if (!save)
            break;
        // Completed here rather than by the dialog, which looks for a dot in
        // the whole path (a folder "fonts.old" would keep it from adding
        // one) and knows one suffix only, whatever entry is chosen.
        const QString typed = answer.paths.first();
        QString suffix = filterEntrySuffix(answer.filter);
        if (suffix.isEmpty())
            suffix = question.suffix;
        const QFileInfo typedInfo(typed);
        const QString completed = suffix.isEmpty() || typedInfo.fileName().contains(QLatin1Char('.'))
            ? typed
            : typed + QLatin1Char('.') + suffix;
        answer.paths = QStringList(completed);
        if (!QFileInfo::exists(completed) || mayReplace(parent, dialog.windowTitle(), completed))
            break;
        // Back where the declined name is, with the name as it was typed.
        dialog.setDirectory(typedInfo.absolutePath());
        dialog.selectFile(typedInfo.fileName());
    }
    return answer;
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
