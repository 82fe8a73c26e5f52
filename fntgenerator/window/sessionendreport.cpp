#include "window/sessionendreport.h"

#include "misc/atomicfile.h"
#include "misc/regularfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

namespace sessionendreport {

namespace {

// A few lines with file names; far more than any close has to say.
constexpr int MaximumNoteBytes = 64 * 1024;

} // namespace

void print(const QString& message)
{
    const QByteArray line = "Korva Desk Fnt Generator: " + message.toLocal8Bit() + '\n';
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

QString noteFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QDir::separator()
        + QStringLiteral("KorvaDesk.FntGenerator.unsaved.txt");
}

bool leaveNote(const QString& text, int* error)
{
    // No UTF-16 unit takes more than three bytes: the reader's bound holds.
    QString kept = text.left(MaximumNoteBytes / 3);
    if (!kept.isEmpty() && QChar(kept.back()).isHighSurrogate())
        kept.chop(1);
    return korvadesk::common::misc::saveFileAtomically(noteFileName(), kept.toUtf8(), error);
}

QString takeNote()
{
    QByteArray bytes;
    // No note, or something else in its place, which is left as it is.
    if (!korvadesk::common::misc::readRegularFile(noteFileName(), MaximumNoteBytes, &bytes))
        return QString();
    QFile::remove(noteFileName());
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace sessionendreport
