/*
 * Finds the reader or writer for a colour file by walking one table of function pointers.
 * Detection and loading go through the table from the top and stop at the first entry that accepts
 * the file, while saving picks the entry whose format value matches. Nothing is remembered between
 * calls, so loading does not depend on an earlier checkHeader.
 */
#include "fileloaders/colorloader.h"

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

// Ties a format to its three functions. A new format needs a row in kFormats, or none of the three
// dispatchers can reach it.
struct FormatEntry
{
    ColorLoader::ColorFormat format;
    bool (*check)(const QString&);
    bool (*load)(const QString&, KorvaColorCollection&);
    bool (*save)(const QString&, KorvaColorCollection&);
};

// Format order decides which reader wins a file that two would accept.
const FormatEntry kFormats[] = {
    {ColorLoader::FormatKorvaColor, &ColorLoader::checkKorvaColorHeader, &ColorLoader::loadKorvaColor,
     &ColorLoader::saveKorvaColor},
    {ColorLoader::FormatKorvaPalette, &ColorLoader::checkKorvaPaletteHeader, &ColorLoader::loadKorvaPalette,
     &ColorLoader::saveKorvaPalette},
    {ColorLoader::FormatJASCPalette, &ColorLoader::checkJASCPaletteHeader, &ColorLoader::loadJASCPalette,
     &ColorLoader::saveJASCPalette},
    {ColorLoader::FormatWindowsPalette, &ColorLoader::checkWindowsPaletteHeader, &ColorLoader::loadWindowsPalette,
     &ColorLoader::saveWindowsPalette},
    {ColorLoader::FormatAdobeColorTable, &ColorLoader::checkAdobeColorTableHeader,
     &ColorLoader::loadAdobeColorTable, &ColorLoader::saveAdobeColorTable},
    {ColorLoader::FormatAdobeColorSwatches, &ColorLoader::checkAdobeColorSwatchesHeader,
     &ColorLoader::loadAdobeColorSwatches, &ColorLoader::saveAdobeColorSwatches},
    {ColorLoader::FormatAdobeSwatchExchange, &ColorLoader::checkAdobeSwatchExchangeHeader,
     &ColorLoader::loadAdobeSwatchExchange, &ColorLoader::saveAdobeSwatchExchange},
    {ColorLoader::FormatGimpPalette, &ColorLoader::checkGimpPaletteHeader, &ColorLoader::loadGimpPalette,
     &ColorLoader::saveGimpPalette},
};

} // namespace

ColorLoader::ColorFormat ColorLoader::checkHeader(const QString& fileName)
{
    for (const FormatEntry& entry : kFormats) {
        if (entry.check(fileName))
            return entry.format;
    }
    return FormatNone;
}

bool ColorLoader::load(const QString& fileName, KorvaColorCollection& collection)
{
    for (const FormatEntry& entry : kFormats) {
        // The header check is not called first, so each reader has to recognise its own format. A
        // reader that returns false must leave the collection unchanged, or its leftovers would
        // mix with the colours of the reader that succeeds later.
        if (entry.load(fileName, collection))
            return true;
    }
    return false;
}

bool ColorLoader::save(const QString& fileName, KorvaColorCollection& collection, ColorFormat format)
{
    for (const FormatEntry& entry : kFormats) {
        if (entry.format == format)
            return entry.save(fileName, collection);
    }
    return false;
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
