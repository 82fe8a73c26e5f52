#ifndef KORVADESK_COMMON_FILELOADERS_KORVAPALETTEFILE_H
#define KORVADESK_COMMON_FILELOADERS_KORVAPALETTEFILE_H

#include "korvadesk_common_global.h"

#include <QByteArray>
#include <QString>

namespace korvadesk {
namespace common {
namespace korva {
class KorvaFileIO;
}
namespace fileloaders {

// The palette as Korva PAL, MAP, FPG and FNT files hold it: 256 entries of
// red, green, blue with 6-bit components, followed in PAL and MAP files by a
// trailer of 16 colour-range records.
namespace korvapalettefile {

constexpr int kPaletteSize = 768;
constexpr int kTrailerSize = 576;
constexpr int kPalFileSize = 8 + kPaletteSize + kTrailerSize;

// The magic of a Korva PAL file as written.
extern const unsigned char kPalMagic[8];

// 8-bit components to the stored 6-bit ones (>> 2).
void toSixBit(const unsigned char* palette, unsigned char* stored);
// The 16 records of 36 bytes: 16, three zeros, 32 bytes of 16 x record.
void makeTrailer(unsigned char* trailer);
// A whole PAL file from a 768-byte 8-bit palette.
QByteArray makePalFile(const unsigned char* palette);

// Whether the file is a Korva container whose magic carries a palette: PAL,
// 8-bit MAP (both description lengths), FPG or FNT.
bool isPaletteFile(const QString& path);

// Reads the stored 6-bit palette of such a file. For MAP files, description
// receives the description field up to its first zero byte; else it is
// cleared. False (stored untouched) for any other file or a short one.
bool readStoredPalette(const QString& path, unsigned char* stored, QByteArray* description = nullptr);

} // namespace korvapalettefile
} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
