/*
 * Recognises a gradient file by its leading bytes and passes loading and saving on to one function
 * per format. Loading does not consult checkHeader: each reader opens the file itself and decides
 * whether to accept it. Saving goes purely by the format value, whatever the file name says.
 */
#include "fileloaders/gradientloader.h"
#include "fileloaders/collectionstream.h"

#include <QFile>

namespace korvadesk {
namespace common {
namespace fileloaders {

// The zipped formats are written only and never reported.
GradientLoader::GradientFormat GradientLoader::checkHeader(const QString& fileName)
{
    QFile file;
    if (!collectionstream::openFile(fileName, &file))
        return FormatNone;
    // Thirteen bytes is exactly the length of "GIMP Gradient", so the equality test below works
    // without trimming.
    const QByteArray head = file.read(13);
    if (head.startsWith("krxgrd"))
        return FormatKorvaGradient;
    if (head == "GIMP Gradient")
        return FormatGimpGradient;
    if (head.startsWith("8BGR") && head.size() >= 6) {
        // The version is big-endian: bytes 00 05 give 5. Without the uchar casts, bytes from 0x80
        // up could turn negative.
        const int version = (uchar(head.at(4)) << 8) | uchar(head.at(5));
        if (version == 3)
            return FormatPhotoshopGradientV3;
        if (version == 5)
            return FormatPhotoshopGradientV5;
    }
    return FormatNone;
}

bool GradientLoader::load(const QString& fileName, KorvaGradientCollection& collection)
{
    // The first success ends the chain, so one file is never appended twice.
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
