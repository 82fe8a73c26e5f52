#ifndef KORVADESK_COMMON_FILELOADERS_COLLECTIONSTREAM_H
#define KORVADESK_COMMON_FILELOADERS_COLLECTIONSTREAM_H

#include <QDataStream>
#include <QString>

class QIODevice;

namespace korvadesk {
namespace common {
namespace fileloaders {

// Helpers shared by the Korva colour and gradient collection files: a 6-byte
// magic, a big-endian int32 version 1, then QDataStream fields.
namespace collectionstream {

// True when the file opens and its first six bytes are the magic.
bool fileStartsWith(const QString& fileName, const char* magic);

// Reads the magic and the version; true for the magic and version 1.
bool readHeader(QDataStream& in, const char* magic);
void writeHeader(QDataStream& out, const char* magic);

// Bytes the stream's device still holds; the readers bound every count by it.
qint64 bytesLeft(const QDataStream& in);

// Whether count records of at least minRecordSize bytes each can still follow.
bool countFits(const QDataStream& in, qint32 count, qint64 minRecordSize);

} // namespace collectionstream
} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
