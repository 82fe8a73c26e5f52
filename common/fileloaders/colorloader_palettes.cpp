// Windows RIFF, JASC and Adobe colour table palettes: at most 256 opaque
// colours without names. Every reader gathers its colours first and changes
// the collection only when the whole file has been read.
#include "fileloaders/colorloader.h"
#include "fileloaders/collectionstream.h"
#include "fileloaders/colorfileio.h"
#include "misc/inputlimits.h"
#include "misc/regularfile.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

// Also sizes the colour table constants and the entry buffer of the Windows reader, so it cannot
// change without changing the ACT layout.
constexpr int kMaxPaletteColors = 256;

using ColorList = QList<korva::KorvaColor>;

korva::KorvaColor opaque(int red, int green, int blue)
{
    korva::KorvaColor color;
    color.setColor(red, green, blue, 255);
    return color;
}

// The shared last step of the readers below, called once nothing can fail any more. Name and
// description are cleared because these formats carry neither, while the colours go after those
// the collection already holds.
void commitColors(KorvaColorCollection& collection, const ColorList& colors)
{
    collection.setName(QString());
    collection.setDescription(QString());
    collection.colors().append(colors);
}

// The writers cut a longer collection here: of 300 colours, the first 256 are saved.
int paletteCount(const KorvaColorCollection& collection)
{
    return qMin(collection.colors().size(), kMaxPaletteColors);
}

// --- Windows RIFF palette -------------------------------------------------

constexpr int kRiffHeaderSize = 24;
constexpr quint16 kRiffVersion = 0x0300;

// Little-endian fields of the 24-byte head: the sizes at offsets 4 and 16, the version at 20 and
// the entry count at 22. readRiffHeader passes them on as stored, so the callers have to judge
// them.
struct RiffHeader
{
    quint32 riffSize = 0;
    quint32 chunkSize = 0;
    quint16 version = 0;
    quint16 count = 0;
};

bool openPaletteFile(const QString& fileName, QFile* file)
{
    return misc::openRegularFile(fileName, misc::kMaxPaletteFileBytes, file);
}

// The fixed head of a RIFF palette; false when the file is shorter or the
// two tags are not there.
bool readRiffHeader(QFile& file, RiffHeader* header)
{
    unsigned char bytes[kRiffHeaderSize];
    if (file.read(reinterpret_cast<char*>(bytes), kRiffHeaderSize) != kRiffHeaderSize)
        return false;
    // The four bytes between the tags hold the first size and are skipped. The second tag spans
    // the form type and the id of the first chunk, so a file with another chunk ahead of "data" is
    // refused.
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "PAL data", 8) != 0)
        return false;
    header->riffSize = qFromLittleEndian<quint32>(bytes + 4);
    header->chunkSize = qFromLittleEndian<quint32>(bytes + 16);
    header->version = qFromLittleEndian<quint16>(bytes + 20);
    header->count = qFromLittleEndian<quint16>(bytes + 22);
    return true;
}

// --- JASC palette ---------------------------------------------------------

const char kJascMagic[] = "JASC-PAL";
const char kJascVersion[] = "0100";

// Opens the reader and uses up two lines, which leaves it at the count line. Both comparisons are
// exact, so a trailing blank or different case fails.
bool readJascHead(colorfileio::TextLineReader& reader)
{
    QString first;
    QString second;
    return reader.open() && reader.next(&first) && first == QLatin1String(kJascMagic) && reader.next(&second)
        && second == QLatin1String(kJascVersion);
}

// --- Adobe colour table ---------------------------------------------------

constexpr qint64 kActTableSize = 3 * kMaxPaletteColors;
// The 768-byte table with its four-byte trailer, 772 bytes in all.
constexpr qint64 kActCountedSize = kActTableSize + 4;

// The number of colours an ACT file holds, or -1 when it is none, and the
// colour that stands for transparency (-1: none).
int actColorCount(const QString& fileName, QByteArray* bytes, int* transparent)
{
    *transparent = -1;
    // The table has no magic, so suffix and size have to identify it. Without the suffix test, any
    // file of 768 bytes would pass as a palette.
    if (!colorfileio::hasSuffix(fileName, "act") || !colorfileio::readSmallFile(fileName, kActCountedSize, bytes))
        return -1;
    if (bytes->size() == kActTableSize)
        return kMaxPaletteColors;
    int count = 0;
    // The size test comes first so that the four trailer bytes are known to exist before they are
    // read. Sizes other than 768 and 772 are refused.
    if (bytes->size() != kActCountedSize
        || !colorfileio::readAdobeTableTrailer(reinterpret_cast<const uchar*>(bytes->constData()) + kActTableSize,
                                               &count, transparent))
        return -1;
    // May be 0, which is a valid empty table; callers therefore test for a negative result.
    return count;
}

} // namespace

bool ColorLoader::checkWindowsPaletteHeader(const QString& fileName)
{
    QFile file;
    RiffHeader header;
    // The two sizes are not compared with the file here, so a file that passes can still be
    // refused by loadWindowsPalette.
    return openPaletteFile(fileName, &file) && readRiffHeader(file, &header) && header.version == kRiffVersion;
}

bool ColorLoader::loadWindowsPalette(const QString& fileName, KorvaColorCollection& collection)
{
    QFile file;
    RiffHeader header;
    if (!openPaletteFile(fileName, &file) || !readRiffHeader(file, &header))
        return false;
    const qint64 size = file.size();
    const qint64 entryBytes = 4 * qint64(header.count);
    // Each size counts only what follows it: the first leaves out 8 bytes, the second 20. A file
    // of 16 colours has 24 + 64 = 88 bytes, so they must be 80 and 68. The sums are made in
    // qint64, where a size near the 32-bit limit does not wrap. The count test also protects the
    // read below, since a count of up to 65535 would overrun the buffer.
    if (size != qint64(header.riffSize) + 8 || size != qint64(header.chunkSize) + 20 || header.version != kRiffVersion
        || header.count > kMaxPaletteColors || kRiffHeaderSize + entryBytes > size)
        return false;

    unsigned char entries[4 * kMaxPaletteColors];
    // readRiffHeader left the file at byte 24, where the entries begin.
    if (file.read(reinterpret_cast<char*>(entries), entryBytes) != entryBytes)
        return false;
    ColorList colors;
    // The fourth byte of an entry holds flags and is skipped.
    for (int i = 0; i < header.count; ++i)
        colors.append(opaque(entries[4 * i], entries[4 * i + 1], entries[4 * i + 2]));
    commitColors(collection, colors);
    return true;
}

bool ColorLoader::saveWindowsPalette(const QString& fileName, KorvaColorCollection& collection)
{
    const int count = paletteCount(collection);
    QByteArray bytes(kRiffHeaderSize + 4 * count, '\0');
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    std::memcpy(p, "RIFF", 4);
    // The 16 covers the head after this field, from byte 8 to byte 24; the 4 in the chunk size
    // covers version and count. 256 colours give 1040 and 1028, which match the 1048-byte file in
    // the loader's tests.
    qToLittleEndian<quint32>(quint32(4 * count + 16), p + 4);
    std::memcpy(p + 8, "PAL data", 8);
    qToLittleEndian<quint32>(quint32(4 * count + 4), p + 16);
    qToLittleEndian<quint16>(kRiffVersion, p + 20);
    qToLittleEndian<quint16>(quint16(count), p + 22);
    for (int i = 0; i < count; ++i) {
        const QColor c = collection.colors().at(i).color();
        // Only three of the four bytes are set; the flags stay 0 from the fill above, and alpha is
        // not stored.
        uchar* entry = p + kRiffHeaderSize + 4 * i;
        entry[0] = uchar(c.red());
        entry[1] = uchar(c.green());
        entry[2] = uchar(c.blue());
    }
    return collectionstream::saveBytes(fileName, bytes);
}

bool ColorLoader::checkJASCPaletteHeader(const QString& fileName)
{
    colorfileio::TextLineReader reader(fileName, misc::kMaxPaletteFileBytes);
    return readJascHead(reader);
}

bool ColorLoader::loadJASCPalette(const QString& fileName, KorvaColorCollection& collection)
{
    colorfileio::TextLineReader reader(fileName, misc::kMaxPaletteFileBytes);
    QString countLine;
    if (!readJascHead(reader) || !reader.next(&countLine))
        return false;
    bool counted = false;
    const uint count = countLine.toUInt(&counted, 10);
    // The upper bound also makes the cast to int in the loop lossless. Lines beyond the count are
    // never read.
    if (!counted || count < 1 || count > kMaxPaletteColors)
        return false;

    ColorList colors;
    QString line;
    // A file with fewer lines than its count holds what it holds.
    while (colors.size() < int(count) && reader.next(&line)) {
        // Splitting at single blanks makes the format strict: "1  2 3" yields four fields and
        // fails, and so does an empty line.
        const QStringList fields = line.split(QLatin1Char(' '));
        int rgb[3];
        if (fields.size() != 3 || !colorfileio::parseComponent(fields.at(0), &rgb[0])
            || !colorfileio::parseComponent(fields.at(1), &rgb[1])
            || !colorfileio::parseComponent(fields.at(2), &rgb[2]))
            return false;
        colors.append(opaque(rgb[0], rgb[1], rgb[2]));
    }
    // next() returns false both at the end of the file and on an unreadable line. Without this
    // test, a read error would pass for a file that is merely short.
    if (reader.failed())
        return false;
    commitColors(collection, colors);
    return true;
}

bool ColorLoader::saveJASCPalette(const QString& fileName, KorvaColorCollection& collection)
{
    const int count = paletteCount(collection);
    colorfileio::TextLineWriter out;
    out.add(QLatin1String(kJascMagic));
    out.add(QLatin1String(kJascVersion));
    out.add(QString::number(count));
    for (int i = 0; i < count; ++i) {
        const QColor c = collection.colors().at(i).color();
        // Written without padding, because a second blank between numbers would make the loader
        // refuse the line.
        out.add(QStringLiteral("%1 %2 %3").arg(c.red()).arg(c.green()).arg(c.blue()));
    }
    return out.write(fileName);
}

bool ColorLoader::checkAdobeColorTableHeader(const QString& fileName)
{
    QByteArray bytes;
    int transparent = -1;
    return actColorCount(fileName, &bytes, &transparent) >= 0;
}

bool ColorLoader::loadAdobeColorTable(const QString& fileName, KorvaColorCollection& collection)
{
    QByteArray bytes;
    int transparent = -1;
    const int count = actColorCount(fileName, &bytes, &transparent);
    if (count < 0)
        return false;
    const auto* table = reinterpret_cast<const uchar*>(bytes.constData());
    ColorList colors;
    // count is at most 256, either fixed or checked by the trailer, so the highest index is 3 *
    // 255 + 2 = 767, the last byte of the table.
    for (int i = 0; i < count; ++i) {
        colors.append(opaque(table[3 * i], table[3 * i + 1], table[3 * i + 2]));
        // The image programs that write the index show that entry clear.
        if (i == transparent)
            colors.last().setColor(table[3 * i], table[3 * i + 1], table[3 * i + 2], 0);
    }
    commitColors(collection, colors);
    return true;
}

bool ColorLoader::saveAdobeColorTable(const QString& fileName, KorvaColorCollection& collection)
{
    const int count = paletteCount(collection);
    // The table keeps its 768 bytes whatever the count, so unused entries are black.
    QByteArray bytes(kActTableSize, '\0');
    for (int i = 0; i < count; ++i) {
        const QColor c = collection.colors().at(i).color();
        bytes[3 * i] = char(c.red());
        bytes[3 * i + 1] = char(c.green());
        bytes[3 * i + 2] = char(c.blue());
    }
    // A full table needs no count; a shorter one says how many it holds.
    if (count != kMaxPaletteColors) {
        // The count is big-endian and the last two bytes say that no colour is transparent: 16
        // colours give 00 10 FF FF.
        const char trailer[4] = {char(count >> 8), char(count & 0xFF), char(0xFF), char(0xFF)};
        bytes.append(trailer, 4);
    }
    return collectionstream::saveBytes(fileName, bytes);
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
