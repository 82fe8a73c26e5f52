#ifndef KORVADESK_COMMON_FILELOADERS_COLLECTIONSTREAM_H
#define KORVADESK_COMMON_FILELOADERS_COLLECTIONSTREAM_H

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>

namespace korvadesk {
namespace common {
namespace fileloaders {

// Helpers shared by the Korva colour and gradient collection files: a 6-byte
// magic, a big-endian int32 version 1, then QDataStream fields.
namespace collectionstream {

// Opens a colour or gradient file for reading: a regular file within the
// collections' size limit only, so a FIFO or a device never blocks a reader.
bool openFile(const QString& fileName, QFile* file);

// True when the file opens and its first six bytes are the magic.
bool fileStartsWith(const QString& fileName, const char* magic);

// Reads from the stream's device (open, see openFile): checks the magic and version 1 and reads the
// collection's name, description and record count. False when any of that
// fails or when count records of at least minRecordSize bytes cannot follow.
bool readHead(QDataStream& in, const char* magic, qint64 minRecordSize, QString* name, QString* description,
              qint32* count);
void writeHeader(QDataStream& out, const char* magic);

// Replaces the file with bytes, all or nothing: a failed save leaves the
// file on disk as it was.
bool saveBytes(const QString& fileName, const QByteArray& bytes);

// Bytes the stream's device still holds; the readers bound every count by it.
qint64 bytesLeft(const QDataStream& in);

// Whether count records of at least minRecordSize bytes each can still follow.
bool countFits(const QDataStream& in, qint32 count, qint64 minRecordSize);

} // namespace collectionstream
} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
