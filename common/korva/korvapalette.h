#ifndef KORVADESK_COMMON_KORVA_KORVAPALETTE_H
#define KORVADESK_COMMON_KORVA_KORVAPALETTE_H

#include "korvadesk_common_global.h"

#include <QString>
#include <QVector>
#include <memory>

namespace korvadesk {
namespace common {
namespace korva {

// A 256-colour palette of 0xAARRGGBB entries, the palette of 8-bit output.
// Null until a create, load or fromQVector succeeds; a failed operation
// leaves it as it was.
class KORVADESK_COMMON_EXPORT KorvaPalette
{
public:
    enum KorvaPalette_PresetPaletteEnum : int {
        KorvaPalette_PresetDefault = 1,
        KorvaPalette_PresetRandom = 2,
        KorvaPalette_PresetCube = 3,
        KorvaPalette_PresetGrey = 4
    };
    // Same numbers as PaletteLoader_TypeEnum.
    enum KorvaPalette_FileTypeEnum : int {
        KorvaPalette_FileKorvaPal = 1,
        KorvaPalette_FileWindowsPal = 2,
        KorvaPalette_FileJASCPal = 3,
        KorvaPalette_FileAdobeColorTable = 4
    };

    KorvaPalette();
    explicit KorvaPalette(KorvaPalette_PresetPaletteEnum preset);
    KorvaPalette(const QString& path, const QString& password);
    KorvaPalette(const KorvaPalette& other);
    KorvaPalette& operator=(const KorvaPalette& other);
    ~KorvaPalette();

    // An unknown preset gives 256 zero entries and still succeeds.
    bool create(KorvaPalette_PresetPaletteEnum preset);
    // Any palette-bearing file; the password is accepted and not used.
    bool load(const QString& path, const QString& password);
    // False when null; alpha is not stored; the password is not used.
    bool save(const QString& path, const QString& password, KorvaPalette_FileTypeEnum type) const;

    bool isNull() const;
    // 0 when i > 255 or the palette is null.
    unsigned int entrie(unsigned int i) const;
    // The 256 entries; null while the palette is null.
    unsigned int* data();
    const unsigned int* data() const;
    bool setEntrie(unsigned int i, unsigned int argb);
    // 1..256 values from entry 0; the entries past them are 0.
    bool fromQVector(const QVector<unsigned int>& entries);
    QVector<unsigned int> toQVector() const;
    bool destroy();

private:
    bool replaceWith(std::unique_ptr<unsigned int[]> entries);

    std::unique_ptr<unsigned int[]> mEntries;
};

// The built-in default table: 768 bytes of red, green, blue (never null,
// not to be freed).
KORVADESK_COMMON_EXPORT const unsigned char* getKorvaDefaultPalette();

} // namespace korva

// A new null palette; the caller owns it.
KORVADESK_COMMON_EXPORT korva::KorvaPalette* createKorvaPalette();

} // namespace common
} // namespace korvadesk

#endif
