#include "fileloaders/korvapalettefile.h"

#include "korva/korvafileio.h"

#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace korvapalettefile {

const unsigned char kPalMagic[8] = {'p', 'a', 'l', 0x1A, 0x0D, 0x0A, 0x00, 0x00};

namespace {

constexpr int kComparedMagicSize = 7;

struct PaletteMagic
{
    unsigned char bytes[kComparedMagicSize];
    int descriptionSize; // MAP files only: the header before the palette
};

// In the order they are tried; the two MAP forms come first.
const PaletteMagic kMagics[] = {
    {{'m', 'a', 'p', 0x1A, 0x0D, 0x0A, 0x00}, 32}, {{'m', 'a', 'p', 0x1A, 0x0D, 0x08, 0x00}, 256},
    {{'f', 'p', 'g', 0x1A, 0x0D, 0x0A, 0x00}, -1}, {{'f', 'p', 'g', 0x1A, 0x0D, 0x08, 0x00}, -1},
    {{'f', 'n', 't', 0x1A, 0x0D, 0x0A, 0x00}, -1}, {{'f', 'n', 't', 0x1A, 0x0D, 0x08, 0x00}, -1},
    {{'p', 'a', 'l', 0x1A, 0x0D, 0x0A, 0x00}, -1},
};

const PaletteMagic* findMagic(const unsigned char* magic)
{
    for (const PaletteMagic& candidate : kMagics) {
        if (std::memcmp(candidate.bytes, magic, kComparedMagicSize) == 0)
            return &candidate;
    }
    return nullptr;
}

// Opens the file past its container markers; the palette readers give no
// password, so a coded file's check item is stepped over unverified.
const PaletteMagic* openPaletteFile(korva::KorvaFileIO& io, const QString& path)
{
    io.setFileName(path);
    unsigned char magic[korva::korvaMarkerSize];
    if (korva::openKorvaFileForReading(io, QString(), false, magic) != korva::KorvaOpenResult::Opened)
        return nullptr;
    return findMagic(magic);
}

} // namespace

void toSixBit(const unsigned char* palette, unsigned char* stored)
{
    for (int i = 0; i < kPaletteSize; ++i)
        stored[i] = palette[i] >> 2;
}

void makeTrailer(unsigned char* trailer)
{
    for (int record = 0; record < 16; ++record) {
        unsigned char* r = trailer + 36 * record;
        r[0] = 16;
        r[1] = r[2] = r[3] = 0;
        std::memset(r + 4, 16 * record, 32);
    }
}

QByteArray makePalFile(const unsigned char* palette)
{
    QByteArray file(kPalFileSize, '\0');
    unsigned char* bytes = reinterpret_cast<unsigned char*>(file.data());
    std::memcpy(bytes, kPalMagic, sizeof(kPalMagic));
    toSixBit(palette, bytes + 8);
    makeTrailer(bytes + 8 + kPaletteSize);
    return file;
}

bool isPaletteFile(const QString& path)
{
    korva::KorvaFileIO io;
    return openPaletteFile(io, path) != nullptr;
}

bool readStoredPalette(const QString& path, unsigned char* stored, QByteArray* description)
{
    korva::KorvaFileIO io;
    const PaletteMagic* magic = openPaletteFile(io, path);
    if (magic == nullptr)
        return false;

    QByteArray text;
    if (magic->descriptionSize > 0) {
        // u16 width, u16 height and u32 code, one item each, are not needed here.
        unsigned char skipped[4];
        QByteArray field(magic->descriptionSize, '\0');
        if (!io.readItem(skipped, 2) || !io.readItem(skipped, 2) || !io.readItem(skipped, 4)
            || !io.readItem(field.data(), unsigned(field.size())))
            return false;
        const int end = field.indexOf('\0');
        text = end < 0 ? field : field.left(end);
    }
    // Read whole before anything is handed out: a short file changes nothing.
    unsigned char palette[kPaletteSize] = {};
    if (!io.readItem(palette, kPaletteSize))
        return false;
    std::memcpy(stored, palette, kPaletteSize);
    if (description != nullptr)
        *description = text;
    return true;
}

} // namespace korvapalettefile
} // namespace fileloaders
} // namespace common
} // namespace korvadesk
