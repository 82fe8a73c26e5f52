#include "fileloaders/colorloader.h"

// The Adobe swatch formats are not read or written yet: their checks say
// "not this format", so the dispatch in ColorLoader passes over them, and
// their readers and writers refuse.

namespace korvadesk {
namespace common {
namespace fileloaders {

bool ColorLoader::checkAdobeColorSwatchesHeader(const QString&) { return false; }
bool ColorLoader::loadAdobeColorSwatches(const QString&, KorvaColorCollection&) { return false; }
bool ColorLoader::saveAdobeColorSwatches(const QString&, KorvaColorCollection&) { return false; }

bool ColorLoader::checkAdobeSwatchExchangeHeader(const QString&) { return false; }
bool ColorLoader::loadAdobeSwatchExchange(const QString&, KorvaColorCollection&) { return false; }
bool ColorLoader::saveAdobeSwatchExchange(const QString&, KorvaColorCollection&) { return false; }

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
