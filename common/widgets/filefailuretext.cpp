#include "widgets/filefailuretext.h"

#include "misc/atomicfile.h"
#include "misc/replacedtargets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <cerrno>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FileFailureText", text);
}

// Where the link at `path` points, when there is one.
bool linkAt(const QString& path, QString* target)
{
    const QFileInfo file(path);
    if (!file.isSymLink())
        return false;
    *target = file.symLinkTarget();
    return true;
}

} // namespace

QString fileFailureDetails(const QString& path, int error)
{
    const QString file = QDir::toNativeSeparators(path);
    QString link;
    if (error == misc::ReplacedTargetError && misc::isReplacedTarget(path, &link)) {
        if (link.isEmpty()) {
            return tr("%1 was replaced by another file as it was saved; nothing more is written under that name "
                      "until the program is started again")
                .arg(file);
        }
        return tr("%1 was replaced by a link to %2 as it was saved; nothing more is written under that name until "
                  "the program is started again")
            .arg(file, QDir::toNativeSeparators(link));
    }
    if (error == ELOOP && linkAt(path, &link))
        return tr("%1 is a link to %2, and nothing is written through a link")
            .arg(file, QDir::toNativeSeparators(link));
    return fileFailureDetails(path, misc::systemReason(error));
}

QString fileFailureMessage(const QString& sentence, const QString& path, int error)
{
    return sentence + QStringLiteral("\n\n") + fileFailureDetails(path, error);
}

QString fileFailureDetails(const QString& path, const QString& what)
{
    const QString file = QDir::toNativeSeparators(path);
    return what.isEmpty() ? file : file + QStringLiteral(": ") + what;
}

QString fileFailureMessage(const QString& sentence, const QString& path, const QString& what)
{
    return sentence + QStringLiteral("\n\n") + fileFailureDetails(path, what);
}

void showFileFailure(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
