#ifndef KORVADESK_COMMON_FILELOADERS_PALETTELOADER_H
#define KORVADESK_COMMON_FILELOADERS_PALETTELOADER_H

#include "korvadesk_common_global.h"

namespace korvadesk {
namespace common {
namespace fileloaders {

// The buffer every PaletteLoader function works on: 256 entries of red,
// green, blue with 8-bit components.
constexpr int kPaletteLoaderBufferSize = 768;

// Same numbers as KorvaPalette::KorvaPalette_FileTypeEnum.
enum PaletteLoader_TypeEnum : int {
    PaletteLoader_KorvaPal = 1,
    PaletteLoader_WindowsPal = 2,
    PaletteLoader_JASCPal = 3,
    PaletteLoader_AdobeColorTable = 4
};

// Reads and writes palette files over a 768-byte buffer. Paths are 8-bit
// (Latin-1) strings. Every function returns false at once for a null buffer;
// a reader that fails leaves the buffer untouched.
class KORVADESK_COMMON_EXPORT PaletteLoader
{
public:
    // Korva files, RIFF, JASC, images, Adobe colour table, in that order.
    static bool load(const char* path, unsigned char* buffer);
    static bool save(const char* path, unsigned char* buffer, PaletteLoader_TypeEnum type);

    // Korva PAL, 8-bit MAP, FPG and FNT palettes (6-bit components).
    static bool loadKorvaFile(const char* path, unsigned char* buffer);
    static bool saveKorvaPal(const char* path, unsigned char* buffer);

    static bool loadWindowsPal(const char* path, unsigned char* buffer);
    static bool saveWindowsPal(const char* path, unsigned char* buffer);

    static bool loadJASCPal(const char* path, unsigned char* buffer);
    static bool saveJASCPal(const char* path, unsigned char* buffer);

    // The palette of any image file that ImageLoader reads with one.
    static bool loadStandardImage(const char* path, unsigned char* buffer);

    // Exactly 768 raw bytes.
    static bool loadAdobeColorTable(const char* path, unsigned char* buffer);
    static bool saveAdobeColorTable(const char* path, unsigned char* buffer);

    static void zeroMem(unsigned char* buffer);
};

} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
