#ifndef KORVADESK_COMMON_FILELOADERS_COLORLOADER_H
#define KORVADESK_COMMON_FILELOADERS_COLORLOADER_H

#include "korvadesk_common_global.h"
#include "korva/korvacolorcollection.h"

#include <QString>

namespace korvadesk {
namespace common {
namespace fileloaders {

using korva::KorvaColorCollection;

// Reads and writes colour collections and palettes. Formats are told by
// content; every reader appends to the collection it is given.
class KORVADESK_COMMON_EXPORT ColorLoader
{
public:
    enum ColorFormat : int {
        FormatNone = 0,
        FormatKorvaColor = 1,
        FormatKorvaPalette = 2,
        FormatJASCPalette = 3,
        FormatWindowsPalette = 4,
        FormatAdobeColorTable = 5,
        FormatAdobeColorSwatches = 6,
        FormatAdobeSwatchExchange = 7,
        FormatGimpPalette = 8
    };

    // The first format whose header check accepts the file, or FormatNone.
    static ColorFormat checkHeader(const QString& fileName);
    // Tries the readers in format order; false when none accepts the file.
    static bool load(const QString& fileName, KorvaColorCollection& collection);
    // False for a format outside 1..8, without touching any file.
    static bool save(const QString& fileName, KorvaColorCollection& collection, ColorFormat format);

    // ".krxclr"
    static bool checkKorvaColorHeader(const QString& fileName);
    static bool loadKorvaColor(const QString& fileName, KorvaColorCollection& collection);
    static bool saveKorvaColor(const QString& fileName, KorvaColorCollection& collection);

    // The palette of a Korva PAL, 8-bit MAP, FPG or FNT file; written as PAL.
    static bool checkKorvaPaletteHeader(const QString& fileName);
    static bool loadKorvaPalette(const QString& fileName, KorvaColorCollection& collection);
    static bool saveKorvaPalette(const QString& fileName, KorvaColorCollection& collection);

    static bool checkJASCPaletteHeader(const QString& fileName);
    static bool loadJASCPalette(const QString& fileName, KorvaColorCollection& collection);
    static bool saveJASCPalette(const QString& fileName, KorvaColorCollection& collection);

    static bool checkWindowsPaletteHeader(const QString& fileName);
    static bool loadWindowsPalette(const QString& fileName, KorvaColorCollection& collection);
    static bool saveWindowsPalette(const QString& fileName, KorvaColorCollection& collection);

    static bool checkAdobeColorTableHeader(const QString& fileName);
    static bool loadAdobeColorTable(const QString& fileName, KorvaColorCollection& collection);
    static bool saveAdobeColorTable(const QString& fileName, KorvaColorCollection& collection);

    static bool checkAdobeColorSwatchesHeader(const QString& fileName);
    static bool loadAdobeColorSwatches(const QString& fileName, KorvaColorCollection& collection);
    static bool saveAdobeColorSwatches(const QString& fileName, KorvaColorCollection& collection);

    static bool checkAdobeSwatchExchangeHeader(const QString& fileName);
    static bool loadAdobeSwatchExchange(const QString& fileName, KorvaColorCollection& collection);
    static bool saveAdobeSwatchExchange(const QString& fileName, KorvaColorCollection& collection);

    static bool checkGimpPaletteHeader(const QString& fileName);
    static bool loadGimpPalette(const QString& fileName, KorvaColorCollection& collection);
    static bool saveGimpPalette(const QString& fileName, KorvaColorCollection& collection);
};

} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
