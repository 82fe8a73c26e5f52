/*
 * Moves colours between a collection and the 256-entry palette of the engine's own files. Loading
 * takes the stored palette bytes, scales them by four and appends 256 opaque colours; saving fills
 * an 8-bit table and lets makePalFile turn it into the file's bytes. The collection is touched
 * only after the palette has been read.
 */
#include "fileloaders/colorloader.h"
#include "fileloaders/collectionstream.h"
#include "fileloaders/korvapalettefile.h"


namespace korvadesk {
namespace common {
namespace fileloaders {

bool ColorLoader::checkKorvaPaletteHeader(const QString& fileName)
{
    return korvapalettefile::isPaletteFile(fileName);
}

bool ColorLoader::loadKorvaPalette(const QString& fileName, KorvaColorCollection& collection)
{
    unsigned char stored[korvapalettefile::kPaletteSize];
    QByteArray description;
    if (!korvapalettefile::readStoredPalette(fileName, stored, &description))
        return false;

    // The old name is cleared even though the old colours stay.
    collection.setName(QString());
    // MAP descriptions are written as Latin-1 (see KorvaImage::save).
    collection.setDescription(QString::fromLatin1(description));
    // Each entry takes three bytes; a stored 63 becomes 252, so full brightness stays just below
    // 255.
    for (int i = 0; i < 256; ++i) {
        korva::KorvaColor color;
        // A stored byte above 63 leaves a component above 255: QColor then
        // marks the entry invalid instead of wrapping it.
        color.setColor(stored[3 * i] * 4, stored[3 * i + 1] * 4, stored[3 * i + 2] * 4, 255);
        collection.colors().append(color);
    }
    return true;
}

bool ColorLoader::saveKorvaPalette(const QString& fileName, KorvaColorCollection& collection)
{
    // Zero-filled, so a collection of 10 colours leaves entries 10 to 255 black. Colours past the
    // 256th are not saved.
    unsigned char palette[korvapalettefile::kPaletteSize] = {};
    const QList<korva::KorvaColor>& colors = collection.colors();
    const int count = qMin(colors.size(), 256);
    for (int i = 0; i < count; ++i) {
        const QColor c = colors.at(i).color();
        palette[3 * i] = static_cast<unsigned char>(c.red());
        palette[3 * i + 1] = static_cast<unsigned char>(c.green());
        palette[3 * i + 2] = static_cast<unsigned char>(c.blue());
    }
    return collectionstream::saveBytes(fileName, korvapalettefile::makePalFile(palette));
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
