#ifndef KORVADESK_COMMON_FILELOADERS_COLORFILEIO_H
#define KORVADESK_COMMON_FILELOADERS_COLORFILEIO_H

// Helpers shared by the palette and swatch readers and writers of other
// paint programs; not exported.

#include "fileloaders/collectionstream.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace colorfileio {

// Whether the file name's suffix, lower-cased, is `suffix`.
bool hasSuffix(const QString& fileName, const char* suffix);

// The whole file, when it is a regular file of at most maxBytes.
bool readSmallFile(const QString& fileName, qint64 maxBytes, QByteArray* bytes);

// A decimal 0..255: digits only (blanks around them allowed, as number
// parsing of text streams allows them).
bool parseComponent(const QString& field, int* value);

// Reads a text file line by line as UTF-8 (a leading byte-order mark
// dropped), without the line ends "\n" or "\r\n". A line longer than the
// limit counts as unreadable, so no file can make one line eat the memory;
// a file of more than `maxBytes` does not open.
class TextLineReader
{
public:
    static constexpr qint64 kMaxLineBytes = 64 * 1024;

    TextLineReader(const QString& fileName, qint64 maxBytes);
    bool open();
    // False at the end of the file or on an unreadable line (see failed()).
    bool next(QString* line);
    bool failed() const { return mFailed; }

private:
    QString mFileName;
    qint64 mMaxBytes;
    QFile mFile;
    bool mFirst = true;
    bool mFailed = false;
};

// The lines a text writer puts out, joined with "\n" and saved all or
// nothing.
class TextLineWriter
{
public:
    void add(const QString& line);
    bool write(const QString& fileName) const { return collectionstream::saveBytes(fileName, mBytes); }

private:
    QByteArray mBytes;
};

// A one-line text field: line and tab characters would split the record
// that holds it, so they become blanks.
QString singleLine(const QString& text);

// The 4-byte trailer of a 772-byte Adobe colour table: a big-endian count
// of colours (at most 256) and the index of the transparent colour, 0xFFFF
// for none (-1 here). False when either is out of range.
bool readAdobeTableTrailer(const unsigned char* trailer, int* count, int* transparent);

} // namespace colorfileio
} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
