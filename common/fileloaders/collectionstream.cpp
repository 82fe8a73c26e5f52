/*
 * Gives the binary collection readers and writers one header layout and one bound on record
 * counts. A reader opens its file with openFile, wraps it in a QDataStream and calls readHead,
 * which leaves the stream at the first record. A writer starts an in-memory stream with
 * writeHeader, adds name, description, count and records itself, and passes the finished bytes to
 * saveBytes. Nothing is kept between the calls, so the stream position is what links them.
 */
#include "fileloaders/collectionstream.h"
#include "misc/atomicfile.h"
#include "misc/inputlimits.h"
#include "misc/regularfile.h"

#include <QFile>
#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace collectionstream {

namespace {
constexpr int kMagicSize = 6;
constexpr qint32 kVersion = 1;
} // namespace

bool openFile(const QString& fileName, QFile* file)
{
    return misc::openRegularFile(fileName, misc::kMaxCollectionFileBytes, file);
}

bool fileStartsWith(const QString& fileName, const char* magic)
{
    QFile file;
    if (!openFile(fileName, &file))
        return false;
    char bytes[kMagicSize] = {};
    return file.read(bytes, kMagicSize) == kMagicSize && std::memcmp(bytes, magic, kMagicSize) == 0;
}

bool readHead(QDataStream& in, const char* magic, qint64 minRecordSize, QString* name, QString* description,
              qint32* count)
{
    if (in.device() == nullptr || !in.device()->isReadable())
        return false;
    char bytes[kMagicSize] = {};
    if (in.readRawData(bytes, kMagicSize) != kMagicSize || std::memcmp(bytes, magic, kMagicSize) != 0)
        return false;
    qint32 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok || version != kVersion)
        return false;
    in >> *name >> *description >> *count;
    return in.status() == QDataStream::Ok && countFits(in, *count, minRecordSize);
}

bool saveBytes(const QString& fileName, const QByteArray& bytes)
{
    return misc::saveFileAtomically(fileName, bytes);
}

void writeHeader(QDataStream& out, const char* magic)
{
    out.writeRawData(magic, kMagicSize);
    out << kVersion;
}

qint64 bytesLeft(const QDataStream& in)
{
    const QIODevice* device = in.device();
    return device != nullptr ? device->bytesAvailable() : 0;
}

bool countFits(const QDataStream& in, qint32 count, qint64 minRecordSize)
{
    // Dividing the bytes left instead of multiplying the count cannot overflow: with 100 bytes
    // left and 12-byte records, 8 passes and 9 fails. minRecordSize must not be zero.
    return count >= 0 && qint64(count) <= bytesLeft(in) / minRecordSize;
}

} // namespace collectionstream
} // namespace fileloaders
} // namespace common
} // namespace korvadesk
