#include "widgets/filefailuretext.h"

#include "misc/atomicfile.h"

#include <QDir>
#include <QMessageBox>

namespace korvadesk {
namespace common {
namespace widgets {

QString fileFailureDetails(const QString& path, int error)
{
    return fileFailureDetails(path, misc::systemReason(error));
}

QString fileFailureMessage(const QString& sentence, const QString& path, int error)
{
    return fileFailureMessage(sentence, path, misc::systemReason(error));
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
