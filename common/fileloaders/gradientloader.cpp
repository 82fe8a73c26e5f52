#include "fileloaders/gradientloader.h"
#include "fileloaders/collectionstream.h"

namespace korvadesk {
namespace common {
namespace fileloaders {

// Only the Korva gradient file is recognised so far; the GIMP and Photoshop
// headers are told apart here once their readers exist.
GradientLoader::GradientFormat GradientLoader::checkHeader(const QString& fileName)
{
    if (collectionstream::fileStartsWith(fileName, "krxgrd"))
        return FormatKorvaGradient;
    return FormatNone;
}

bool GradientLoader::load(const QString& fileName, KorvaGradientCollection& collection)
{
    return loadKorvaGradient(fileName, collection) || loadGimpGradient(fileName, collection)
           || loadPhotoshopGradientV5(fileName, collection) || loadPhotoshopGradientV3(fileName, collection);
}

bool GradientLoader::save(const QString& fileName, KorvaGradientCollection& collection, GradientFormat format)
{
    switch (format) {
    case FormatGimpGradient:
        return saveGimpGradient(fileName, collection);
    case FormatGimpGradientZipped:
        return saveGimpGradientZipped(fileName, collection);
    case FormatPhotoshopGradientV3:
        return savePhotoshopGradientV3(fileName, collection);
    case FormatPhotoshopGradientV3Zipped:
        return savePhotoshopGradientV3Zipped(fileName, collection);
    case FormatPhotoshopGradientV5:
        return savePhotoshopGradientV5(fileName, collection);
    default:
        return saveKorvaGradient(fileName, collection);
    }
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
