/*
 * Turns files into bytes, lines and numbers for the palette readers, and collects lines for the
 * text writers. A TextLineReader must be opened before next() is called; next() then hands out one
 * line per call and, once it has met an unreadable line, keeps returning false. A TextLineWriter
 * only gathers bytes in memory, and the disk is touched when write() is called.
 */
#include "fileloaders/colorfileio.h"
#include "misc/regularfile.h"

#include <QFileInfo>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace colorfileio {

bool hasSuffix(const QString& fileName, const char* suffix)
{
    return QFileInfo(fileName).suffix().toLower() == QLatin1String(suffix);
}

bool readSmallFile(const QString& fileName, qint64 maxBytes, QByteArray* bytes)
{
    return misc::readRegularFile(fileName, maxBytes, bytes);
}

bool parseComponent(const QString& field, int* value)
{
    const QString digits = field.trimmed();
    if (digits.isEmpty())
        return false;
    int result = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        result = result * 10 + (c.unicode() - '0');
        // Testing after each digit stops a long number at its first value above 255, so the int
        // cannot overflow: "99999999999" ends at 999. Leading zeros pass, as in "007".
        if (result > 255)
            return false;
    }
    *value = result;
    return true;
}

TextLineReader::TextLineReader(const QString& fileName, qint64 maxBytes) : mFileName(fileName), mMaxBytes(maxBytes)
{}

bool TextLineReader::open()
{
    return misc::openRegularFile(mFileName, mMaxBytes, &mFile);
}

bool TextLineReader::next(QString* line)
{
    if (mFailed || mFile.atEnd())
        return false;
    // The two extra bytes leave room for "\r\n" after a line of full length.
    QByteArray bytes = mFile.readLine(kMaxLineBytes + 2);
    if (bytes.isEmpty() && mFile.error() != QFileDevice::NoError) {
        mFailed = true;
        return false;
    }
    // A piece without "\n" is accepted only at the end of the file, as an unterminated last line.
    if (bytes.endsWith('\n')) {
        bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
    } else if (!mFile.atEnd()) {
        mFailed = true; // longer than any line of these formats
        return false;
    }
    if (mFirst && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    mFirst = false;
    *line = QString::fromUtf8(bytes);
    return true;
}

void TextLineWriter::add(const QString& line)
{
    mBytes += line.toUtf8();
    mBytes += '\n';
}

QString singleLine(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return result;
}

bool readAdobeTableTrailer(const unsigned char* trailer, int* count, int* transparent)
{
    // The bytes 00 10 00 03 mean 16 colours with entry 3 transparent; an index of 16 would be
    // refused.
    const int colours = (trailer[0] << 8) | trailer[1];
    const int index = (trailer[2] << 8) | trailer[3];
    // The table has room for 256 colours; a larger count points past it.
    if (colours > 256 || (index != 0xFFFF && index >= colours))
        return false;
    *count = colours;
    *transparent = index == 0xFFFF ? -1 : index;
    return true;
}

} // namespace colorfileio
} // namespace fileloaders
} // namespace common
} // namespace korvadesk
