#include "fileloaders/colorloader.h"

// The palette and swatch formats of other paint programs are not read or
// written yet: their checks say "not this format", so the dispatch in
// ColorLoader passes over them, and their readers and writers refuse.

namespace korvadesk {
namespace common {
namespace fileloaders {

bool ColorLoader::checkJASCPaletteHeader(const QString&) { return false; }
bool ColorLoader::loadJASCPalette(const QString&, KorvaColorCollection&) { return false; }
bool ColorLoader::saveJASCPalette(const QString&, KorvaColorCollection&) { return false; }

bool ColorLoader::checkWindowsPaletteHeader(const QString&) { return false; }
bool ColorLoader::loadWindowsPalette(const QString&, KorvaColorCollection&) { return false; }
bool ColorLoader::saveWindowsPalette(const QString&, KorvaColorCollection&) { return false; }

bool ColorLoader::checkAdobeColorTableHeader(const QString&) { return false; }
bool ColorLoader::loadAdobeColorTable(const QString&, KorvaColorCollection&) { return false; }
bool ColorLoader::saveAdobeColorTable(const QString&, KorvaColorCollection&) { return false; }

bool ColorLoader::checkAdobeColorSwatchesHeader(const QString&) { return false; }
bool ColorLoader::loadAdobeColorSwatches(const QString&, KorvaColorCollection&) { return false; }
bool ColorLoader::saveAdobeColorSwatches(const QString&, KorvaColorCollection&) { return false; }

bool ColorLoader::checkAdobeSwatchExchangeHeader(const QString&) { return false; }
bool ColorLoader::loadAdobeSwatchExchange(const QString&, KorvaColorCollection&) { return false; }
bool ColorLoader::saveAdobeSwatchExchange(const QString&, KorvaColorCollection&) { return false; }

bool ColorLoader::checkGimpPaletteHeader(const QString&) { return false; }
bool ColorLoader::loadGimpPalette(const QString&, KorvaColorCollection&) { return false; }
bool ColorLoader::saveGimpPalette(const QString&, KorvaColorCollection&) { return false; }

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
