/*
 * Writes a ZIP archive with one uncompressed entry per gradient. The two save methods differ in
 * the entry suffix and in the function that turns a gradient into file bytes; writeArchive does
 * the rest. It first builds all entries and checks their sizes, then writes the local records
 * while filling the central directory in a second buffer, and finally appends that directory and
 * the end record.
 */
#include "fileloaders/collectionstream.h"
#include "fileloaders/gradientloader.h"
#include "fileloaders/gradientloader_p.h"
#include "misc/misc.h"

#include <QFileInfo>
#include <functional>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

constexpr quint32 kLocalHeader = 0x04034B50;
constexpr quint32 kCentralHeader = 0x02014B50;
constexpr quint32 kEndRecord = 0x06054B50;
constexpr quint16 kVersion = 10;
constexpr quint32 kArchiveAttribute = 0x20;
// Sizes of the fixed parts alone. They must equal the fields written in writeArchive, as offsets
// and the size check are computed from them.
constexpr quint64 kLocalHeaderSize = 30;
constexpr quint64 kCentralHeaderSize = 46;
constexpr quint64 kEndRecordSize = 22;

struct Entry
{
    QByteArray name;
    QByteArray data;
    QByteArray comment;
};

// The gradient's name as part of an entry name: a slash would place the
// file outside the folder it is unpacked into.
QString entryNamePart(QString name)
{
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name;
}

// One stored entry per gradient. Refused (false, nothing written) when the
// archive's 16- and 32-bit fields cannot describe it.
bool writeArchive(const QString& fileName, const QList<korva::KorvaGradient>& gradients, const QString& suffix,
                  const std::function<QByteArray(const korva::KorvaGradient&)>& entryData)
{
    if (gradients.size() > 0xFFFF)
        return false;
    // Taken once, so all entries carry the same time stamp.
    const quint16 time = quint16(misc::FATTimeStamp());
    const quint16 date = quint16(misc::FATDateStamp());
    const QString base = QFileInfo(fileName).baseName();

    QList<Entry> entries;
    quint64 archiveSize = kEndRecordSize;
    for (int i = 0; i < gradients.size(); ++i) {
        const korva::KorvaGradient& gradient = gradients.at(i);
        // The index keeps gradients of equal name apart. For "set.zip", a second gradient
        // "Sky/Sea" saved as ".ggr" becomes "set1-Sky_Sea.ggr".
        Entry entry{(base + QString::number(i) + QLatin1Char('-') + entryNamePart(gradient.name()) + suffix).toLatin1(),
                    entryData(gradient), gradient.description().toLatin1()};
        if (entry.name.size() > 0xFFFF || entry.comment.size() > 0xFFFF)
            return false;
        // The name counts twice because both headers repeat it; the comment is in the directory
        // only. The sum is 64-bit, so it cannot wrap before the test below.
        archiveSize += kLocalHeaderSize + kCentralHeaderSize + 2 * quint64(entry.name.size()) + entry.data.size()
            + entry.comment.size();
        entries.append(entry);
    }
    // Every size and offset is smaller than the whole archive, so this one test covers the 32-bit
    // casts that follow.
    if (archiveSize > 0xFFFFFFFFu)
        return false;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // ZIP fields are little-endian, while QDataStream starts out big-endian; both streams need the
    // setting.
    out.setByteOrder(QDataStream::LittleEndian);
    QByteArray directory;
    QDataStream central(&directory, QIODevice::WriteOnly);
    central.setByteOrder(QDataStream::LittleEndian);
    quint32 offset = 0;
    for (const Entry& entry : entries) {
        const quint32 crc = quint32(misc::crc32(entry.data));
        const quint32 size = quint32(entry.data.size());
        const quint16 nameLength = quint16(entry.name.size());
        // The second zero is the method "stored", hence the same size for packed and unpacked
        // data.
        out << kLocalHeader << kVersion << quint16(0) << quint16(0) << time << date << crc << size << size << nameLength
            << quint16(0);
        out.writeRawData(entry.name.constData(), entry.name.size());
        out.writeRawData(entry.data.constData(), entry.data.size());

        // The offset must still point at this entry's local header, so it is advanced only
        // afterwards.
        central << kCentralHeader << kVersion << kVersion << quint16(0) << quint16(0) << time << date << crc << size
                << size << nameLength << quint16(0) << quint16(entry.comment.size()) << quint16(0) << quint16(0)
                << kArchiveAttribute << offset;
        central.writeRawData(entry.name.constData(), entry.name.size());
        central.writeRawData(entry.comment.constData(), entry.comment.size());
        // With a 10-byte name and 100 bytes of data, the next header starts 140 bytes further on.
        offset += quint32(kLocalHeaderSize + entry.name.size() + entry.data.size());
    }
    out.writeRawData(directory.constData(), directory.size());
    // After the loop the offset is the end of the last local record, which is where the directory
    // begins.
    out << kEndRecord << quint16(0) << quint16(0) << quint16(entries.size()) << quint16(entries.size())
        << quint32(directory.size()) << offset << quint16(0);
    return out.status() == QDataStream::Ok && central.status() == QDataStream::Ok
        && collectionstream::saveBytes(fileName, bytes);
}

} // namespace

bool GradientLoader::saveGimpGradientZipped(const QString& fileName, KorvaGradientCollection& collection)
{
    return writeArchive(fileName, collection.gradients(), QStringLiteral(".ggr"), [](const korva::KorvaGradient& g) {
        return gradientformats::gimpGradientText(g, QStringLiteral("\r\n")).toLatin1();
    });
}

bool GradientLoader::savePhotoshopGradientV3Zipped(const QString& fileName, KorvaGradientCollection& collection)
{
    // All gradients are tested up front, because the entry function below has no way to report
    // failure.
    if (!gradientformats::photoshopV3Writable(collection.gradients()))
        return false;
    // Each entry is a complete file with a gradient count of 1.
    return writeArchive(fileName, collection.gradients(), QStringLiteral(".PspGradient"),
                        [](const korva::KorvaGradient& g) { return gradientformats::photoshopV3File({g}); });
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
