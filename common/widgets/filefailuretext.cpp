/*
 * Builds the text that tells a user why a file could not be written or read, and shows it in a
 * warning box. Both message functions put a sentence before what the matching details function
 * returns. The details for an error number first look for a name replaced during a save, and
 * otherwise turn the number into words and pass them to the overload that takes text.
 */
#include "widgets/filefailuretext.h"

#include "misc/atomicfile.h"
#include "misc/followedname.h"
#include "misc/replacedtargets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FileFailureText", text);
}

// The name on the way of `path` that a write of this run found replaced,
// as `path` spells it when it is that name, with where the link put there
// points in `link`; empty when there is none.
QString replacedName(const QString& path, QString* link)
{
    if (misc::isReplacedTarget(path, link))
        return path;
    // The path itself is not recorded as replaced, so its links are followed; the name where that
    // stopped counts only if it stopped with ReplacedTargetError and that name is recorded.
    const misc::FollowedName followed = misc::followName(QFile::encodeName(path).toStdString());
    const QString at = QFile::decodeName(QByteArray::fromStdString(followed.at));
    return followed.error == misc::ReplacedTargetError && misc::isReplacedTarget(at, link) ? at : QString();
}

} // namespace

QString fileFailureDetails(const QString& path, int error)
{
    QString link;
    const QString replaced = error == misc::ReplacedTargetError ? replacedName(path, &link) : QString();
    if (!replaced.isEmpty()) {
        const QString file = QDir::toNativeSeparators(replaced);
        // An empty link means that a plain file, not a link, took the name's place.
        if (link.isEmpty()) {
            return tr("%1 was replaced by another file as it was saved; nothing more is written under that name "
                      "until the program is started again")
                .arg(file);
        }
        // Both values go into one arg() call, so a "%2" within the file's name is not taken for
        // the link's placeholder.
        return tr("%1 was replaced by a link to %2 as it was saved; nothing more is written under that name until "
                  "the program is started again")
            .arg(file, QDir::toNativeSeparators(link));
    }
    // Also reached for ReplacedTargetError when no replaced name is found. The QString argument
    // selects the text overload, so this does not recurse.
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
    // With the default AutoText, a message that looks like markup would be rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    // Returns only once the user has closed the box.
    box.exec();
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
