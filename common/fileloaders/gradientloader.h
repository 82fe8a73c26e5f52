#ifndef KORVADESK_COMMON_FILELOADERS_GRADIENTLOADER_H
#define KORVADESK_COMMON_FILELOADERS_GRADIENTLOADER_H

#include "korvadesk_common_global.h"
#include "korva/korvagradientcollection.h"

#include <QString>

namespace korvadesk {
namespace common {
namespace fileloaders {

using korva::KorvaGradientCollection;

// Reads and writes gradient collections. Formats are told by content; every
// reader appends to the collection it is given.
class KORVADESK_COMMON_EXPORT GradientLoader
{
public:
    enum GradientFormat : int {
        FormatNone = 0,
        FormatKorvaGradient = 1,
        FormatGimpGradient = 2,
        FormatGimpGradientZipped = 3,
        FormatPhotoshopGradientV3 = 4,
        FormatPhotoshopGradientV3Zipped = 5,
        FormatPhotoshopGradientV5 = 6
    };

    // The format the file's first bytes announce, or FormatNone.
    static GradientFormat checkHeader(const QString& fileName);
    // Tries the readers in a fixed order; false when none accepts the file.
    static bool load(const QString& fileName, KorvaGradientCollection& collection);
    // An unknown format falls back to the Korva gradient file.
    static bool save(const QString& fileName, KorvaGradientCollection& collection, GradientFormat format);

    static bool loadKorvaGradient(const QString& fileName, KorvaGradientCollection& collection);
    static bool loadGimpGradient(const QString& fileName, KorvaGradientCollection& collection);
    static bool loadPhotoshopGradientV3(const QString& fileName, KorvaGradientCollection& collection);
    static bool loadPhotoshopGradientV5(const QString& fileName, KorvaGradientCollection& collection);

    static bool saveKorvaGradient(const QString& fileName, KorvaGradientCollection& collection);
    static bool saveGimpGradient(const QString& fileName, KorvaGradientCollection& collection);
    static bool saveGimpGradientZipped(const QString& fileName, KorvaGradientCollection& collection);
    static bool savePhotoshopGradientV3(const QString& fileName, KorvaGradientCollection& collection);
    static bool savePhotoshopGradientV3Zipped(const QString& fileName, KorvaGradientCollection& collection);
    static bool savePhotoshopGradientV5(const QString& fileName, KorvaGradientCollection& collection);
};

} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
