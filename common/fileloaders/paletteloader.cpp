/*
 * Loads and saves 256-colour palettes in several file formats over one 768-byte buffer of red,
 * green, blue. load tries the readers in turn until one accepts the file, while save picks a
 * single writer by type. Readers fetch a bounded part of the file through readHead, check it, and
 * touch the buffer after the checks have passed, which is what lets load go on to the next format
 * with the same buffer. Writers build the complete file in memory and pass it to writeWhole. No
 * state is kept between calls.
 */
#include "fileloaders/paletteloader.h"

#include "fileloaders/colorfileio.h"
#include "fileloaders/imageloader_io.h"
#include "fileloaders/imagepalette.h"
#include "fileloaders/korvapalettefile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

constexpr int kEntries = 256;
// 24 header bytes and 256 entries of 4 bytes: 24 + 1024 = 1048.
constexpr int kRiffFileSize = 1048;
// A JASC palette is a few kilobytes at most; larger files are not one.
constexpr uint64_t kMaxJascFileSize = 1 << 20;

// Size of the whole file, and at most maxBytes of it from the start.
bool readHead(const char* path, uint64_t maxBytes, QByteArray* bytes, uint64_t* fileSize)
{
    imageio::InputFile file(path);
    if (!file.isOpen())
        return false;
    // The callers' limits are at most 1 << 20, so the smaller value fits an int. The real size is
    // passed on separately, which lets a caller notice that a file is longer than what was read.
    bytes->resize(int(qMin(file.size(), maxBytes)));
    *fileSize = file.size();
    return file.read(bytes->data(), size_t(bytes->size()));
}

bool writeWhole(const char* path, const void* bytes, size_t size)
{
    imageio::OutputFile file(path);
    // The commit is reached after a complete write, and its own result counts too, so true means
    // that all three steps worked.
    return file.isOpen() && file.write(bytes, size) && file.commit();
}

quint32 u32At(const QByteArray& bytes, int offset)
{
    // There is no range check here: the caller must know that offset + 4 is within the array.
    // loadWindowsPal rejects anything under 24 bytes first.
    return imageio::get32(reinterpret_cast<const unsigned char*>(bytes.constData()) + offset);
}

quint16 u16At(const QByteArray& bytes, int offset)
{
    return imageio::get16(reinterpret_cast<const unsigned char*>(bytes.constData()) + offset);
}

// A strict decimal number: digits only, no sign, no spaces.
bool parseDecimal(const QByteArray& text, unsigned int limit, unsigned int* value)
{
    // Without this test an empty field would pass as 0.
    if (text.isEmpty())
        return false;
    unsigned int result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + unsigned(c - '0');
        // Checked after every digit, so a long run of digits stops early instead of overflowing.
        // With limit 255, "999" goes 9, 99, 999 and fails at the third digit.
        if (result > limit)
            return false;
    }
    *value = result;
    return true;
}

// Lines of a text file, each without its LF or CR LF ending; a final line
// ending does not start another line.
QList<QByteArray> textLines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece; the empty piece is dropped here
    // and the CRs below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

void PaletteLoader::zeroMem(unsigned char* buffer)
{
    if (buffer != nullptr)
        std::memset(buffer, 0, kPaletteLoaderBufferSize);
}

bool PaletteLoader::load(const char* path, unsigned char* buffer)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    // The first reader to succeed ends the chain. The colour table comes last because a plain one
    // has no signature and is accepted on its size of 768 bytes alone, so it must not get ahead of
    // formats that can be recognised.
    return loadKorvaFile(path, buffer) || loadWindowsPal(path, buffer) || loadJASCPal(path, buffer)
        || loadStandardImage(path, buffer) || loadAdobeColorTable(path, buffer);
}

bool PaletteLoader::save(const char* path, unsigned char* buffer, PaletteLoader_TypeEnum type)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    switch (type) {
    case PaletteLoader_KorvaPal:
        return saveKorvaPal(path, buffer);
    case PaletteLoader_WindowsPal:
        return saveWindowsPal(path, buffer);
    case PaletteLoader_JASCPal:
        return saveJASCPal(path, buffer);
    case PaletteLoader_AdobeColorTable:
        return saveAdobeColorTable(path, buffer);
    }
    // Reached for a number outside the enum, for example one cast from an int.
    return false;
}

bool PaletteLoader::loadKorvaFile(const char* path, unsigned char* buffer)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    unsigned char stored[kPaletteLoaderBufferSize];
    if (!korvapalettefile::readStoredPalette(QFile::decodeName(path), stored))
        return false;
    // Scales 6-bit components to 8 bits by shifting in zeros, so the brightest stored value 63
    // becomes 252. A palette saved with saveKorvaPal and loaded again has the low two bits of each
    // component cleared: 255 comes back as 252.
    for (int i = 0; i < kPaletteLoaderBufferSize; ++i)
        buffer[i] = static_cast<unsigned char>(stored[i] * 4);
    return true;
}

bool PaletteLoader::saveKorvaPal(const char* path, unsigned char* buffer)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    const QByteArray file = korvapalettefile::makePalFile(buffer);
    return writeWhole(path, file.constData(), size_t(file.size()));
}

bool PaletteLoader::loadWindowsPal(const char* path, unsigned char* buffer)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    QByteArray bytes;
    uint64_t fileSize = 0;
    // The fixed header is 24 bytes, and the fields read below end exactly there.
    if (!readHead(path, kRiffFileSize, &bytes, &fileSize) || bytes.size() < 24)
        return false;
    // Both length fields must agree with the real file size: the RIFF length leaves out the first
    // 8 bytes, the data length the first 20. A full file of 1048 bytes holds 1040 and 1028. The
    // sums are made in 64 bits so that a length near the 32-bit maximum cannot wrap round to a
    // match.
    if (std::memcmp(bytes.constData(), "RIFF", 4) != 0 || quint64(u32At(bytes, 4)) + 8 != fileSize
        || std::memcmp(bytes.constData() + 8, "PAL data", 8) != 0 || quint64(u32At(bytes, 16)) + 20 != fileSize
        || u16At(bytes, 20) != 0x0300 || u16At(bytes, 22) > kEntries)
        return false;
    // Entries past the file's data stay 0.
    zeroMem(buffer);
    // The number of colours comes from the bytes at hand: a file of 88 bytes gives (88 - 24) / 4 =
    // 16. Since at most 1048 bytes were read, it cannot exceed 256.
    const int present = qMin(kEntries, (bytes.size() - 24) / 4);
    // File entries are 4 bytes apart and buffer entries 3; the fourth byte of each is skipped.
    for (int i = 0; i < present; ++i)
        std::memcpy(buffer + 3 * i, bytes.constData() + 24 + 4 * i, 3);
    return true;
}

bool PaletteLoader::saveWindowsPal(const char* path, unsigned char* buffer)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    unsigned char file[kRiffFileSize] = {};
    const auto putU32 = [&file](int offset, quint32 value) {
        // Lowest byte first, as RIFF requires: 1040 is 0x410 and is stored as 10 04 00 00 in hex.
        for (int i = 0; i < 4; ++i)
            file[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    std::memcpy(file, "RIFF", 4);
    putU32(4, kRiffFileSize - 8);
    std::memcpy(file + 8, "PAL data", 8);
    putU32(16, 4 + 4 * kEntries);
    file[20] = 0x00; // version 0x0300
    file[21] = 0x03;
    file[22] = 0x00; // 256 entries
    file[23] = 0x01;
    // The fourth byte of each entry keeps the 0 from the array's initialisation.
    for (int i = 0; i < kEntries; ++i)
        std::memcpy(file + 24 + 4 * i, buffer + 3 * i, 3);
    return writeWhole(path, file, sizeof(file));
}

bool PaletteLoader::loadJASCPal(const char* path, unsigned char* buffer)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    QByteArray text;
    uint64_t fileSize = 0;
    // A file over the limit would have been cut in the middle of its text, so it is refused
    // instead of parsed in part.
    if (!readHead(path, kMaxJascFileSize, &text, &fileSize) || fileSize > kMaxJascFileSize)
        return false;
    const QList<QByteArray> lines = textLines(text);
    unsigned int count = 0;
    if (lines.size() < 3 || lines.at(0) != "JASC-PAL" || lines.at(1) != "0100"
        || !parseDecimal(lines.at(2), kEntries, &count) || count == 0)
        return false;

    unsigned char table[kPaletteLoaderBufferSize] = {};
    // Missing colour lines are accepted and leave their entries black, while lines past the count
    // are ignored.
    const int available = qMin(int(count), lines.size() - 3);
    for (int i = 0; i < available; ++i) {
        // Exactly one space separates components. Two in a row give an empty fourth part, and the
        // whole file is refused.
        const QList<QByteArray> parts = lines.at(3 + i).split(' ');
        if (parts.size() != 3)
            return false;
        for (int c = 0; c < 3; ++c) {
            unsigned int component = 0;
            if (!parseDecimal(parts.at(c), 255, &component))
                return false;
            table[3 * i + c] = static_cast<unsigned char>(component);
        }
    }
    // Colours are collected in a local table first, so a bad line halfway through leaves the
    // buffer as it was.
    std::memcpy(buffer, table, sizeof(table));
    return true;
}

bool PaletteLoader::saveJASCPal(const char* path, unsigned char* buffer)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    // The format's lines end with CR LF on every system.
    QByteArray text("JASC-PAL\r\n0100\r\n256\r\n");
    // Components are written in decimal with single spaces, the form loadJASCPal accepts: 255, 0,
    // 7 becomes "255 0 7".
    for (int i = 0; i < kEntries; ++i) {
        text += QByteArray::number(buffer[3 * i]) + ' ' + QByteArray::number(buffer[3 * i + 1]) + ' '
            + QByteArray::number(buffer[3 * i + 2]) + "\r\n";
    }
    return writeWhole(path, text.constData(), size_t(text.size()));
}

bool PaletteLoader::loadStandardImage(const char* path, unsigned char* buffer)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    return readImagePalette(path, buffer);
}

bool PaletteLoader::loadAdobeColorTable(const char* path, unsigned char* buffer)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    // 768 bytes of colours, or those and a trailer with the number of
    // colours and the transparent index; entries past the count stay 0.
    QByteArray bytes;
    uint64_t fileSize = 0;
    // Reads up to the longer of the two accepted sizes; fileSize then tells which form it is, or
    // that it is neither.
    if (!readHead(path, kPaletteLoaderBufferSize + 4, &bytes, &fileSize))
        return false;
    int count = kEntries;
    // Filled in by the trailer reader, but a 768-byte palette has no place for a transparent
    // index.
    int transparent = -1;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (fileSize == kPaletteLoaderBufferSize + 4) {
        if (!colorfileio::readAdobeTableTrailer(data + kPaletteLoaderBufferSize, &count, &transparent))
            return false;
    } else if (fileSize != kPaletteLoaderBufferSize) {
        return false;
    }
    std::memset(buffer, 0, kPaletteLoaderBufferSize);
    // With a count of 16 from the trailer, 48 bytes are copied and the other 720 stay 0.
    std::memcpy(buffer, data, size_t(3 * count));
    return true;
}

bool PaletteLoader::saveAdobeColorTable(const char* path, unsigned char* buffer)
{
    if (buffer == nullptr || path == nullptr)
        return false;
    // Writes the plain form without a trailer, which loads back as 256 colours.
    return writeWhole(path, buffer, kPaletteLoaderBufferSize);
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
