/*
 * Reads and writes images that begin with a "map" magic, stored as a sequence of items in a
 * KorvaFileIO container. The order is magic, width, height, code, description, palette and trailer
 * for 8-bit images, control word, control points and pixels; readMap and saveMap must keep to the
 * same sequence and sizes. The reader gathers everything in local buffers and fills the caller's
 * record last. The writer checks the record first and replaces the target through an AtomicFile
 * once every item is out.
 */
#include "fileloaders/imageloader.h"

#include "fileloaders/imageloader_gate.h"
#include "fileloaders/imageloader_io.h"
#include "fileloaders/korvapalettefile.h"
#include "korva/korvafileio.h"
#include "misc/atomicfile.h"

#include <QFile>

#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

using imageio::CBuffer;
using imageio::get16;
using imageio::get32;
using imageio::put16;
using imageio::put32;
using korva::KorvaFileIO;

constexpr quint32 kMaxCode = 1000;
constexpr unsigned int kMaxControlPoints = 1000;
// The control word packs the point count in its low 12 bits and the alpha flag above them: 0x1005
// is 5 points with alpha. Twelve bits reach 4095, so the count still needs checking against
// kMaxControlPoints.
constexpr quint16 kControlPointCountMask = 0x0FFF;
constexpr quint16 kAlphaFlag = 0x1000;
constexpr int kLongDescription = 256;
constexpr int kShortDescription = 32;
// zlib never unpacks more than about 1032 bytes from one packed byte.
constexpr quint64 kMaxPackingRatio = 1032;

const unsigned char kMagicStart[5] = {'m', 'a', 'p', 0x1A, 0x0D};

// Depth and description length of a MAP magic; false for another magic.
bool parseMagic(const unsigned char* magic, int* depth, int* descriptionSize)
{
    if (std::memcmp(magic, kMagicStart, sizeof(kMagicStart)) != 0 || magic[6] != 0x00)
        return false;
    // The depth byte spells the depth in hexadecimal digits, so 16 bits is 0x16, not 0x10. 0x0A is
    // the exception: 8 bits with the short description.
    switch (magic[5]) {
    case 0x0A:
        *depth = 8;
        *descriptionSize = kShortDescription;
        return true;
    case 0x08:
        *depth = 8;
        *descriptionSize = kLongDescription;
        return true;
    case 0x16:
        *depth = 16;
        *descriptionSize = kLongDescription;
        return true;
    case 0x32:
        *depth = 32;
        *descriptionSize = kLongDescription;
        return true;
    default:
        return false;
    }
}

quint64 pixelBytes(const ImageLoader_Image* image)
{
    // Widened to 64 bits before multiplying: 32768 x 32768 at 32 bits is 2^32 bytes, one more than
    // the largest item size callers accept.
    return quint64(image->width) * image->height * (image->depth / 8);
}

} // namespace

bool ImageLoader::checkMapHeader(const char* path)
{
    if (path == nullptr)
        return false;
    KorvaFileIO io(QFile::decodeName(path));
    unsigned char magic[korva::korvaMarkerSize];
    // Opened without a key, and just the magic is judged; a file that passes here can still fail
    // in readMap.
    if (korva::openKorvaFileForReading(io, QString(), false, magic) != korva::KorvaOpenResult::Opened)
        return false;
    int depth = 0;
    int descriptionSize = 0;
    return parseMagic(magic, &depth, &descriptionSize);
}

bool imageio::readMap(const char* path, ImageLoader_Image* image, const char* password, imageio::LoadGate& gate)
{
    if (path == nullptr || image == nullptr)
        return false;
    KorvaFileIO io(QFile::decodeName(path));
    const QString key = password != nullptr ? QString::fromLatin1(password) : QString();
    unsigned char magic[korva::korvaMarkerSize];
    bool coded = false;
    // Besides the magic, opening reports in coded how the pixel item has to be read further down.
    if (korva::openKorvaFileForReading(io, key, true, magic, &coded) != korva::KorvaOpenResult::Opened)
        return false;
    int depth = 0;
    int descriptionSize = 0;
    if (!parseMagic(magic, &depth, &descriptionSize))
        return false;

    unsigned char header[8];
    char description[kLongDescription] = {};
    // Width, height and code are separate items, as saveMap writes them, so they cannot be fetched
    // with a single read of 8.
    if (!io.readItem(header, 2) || !io.readItem(header + 2, 2) || !io.readItem(header + 4, 4)
        || !io.readItem(description, unsigned(descriptionSize)))
        return false;
    // Forces a terminator even if the file has none. After a short description, the rest of the
    // array is still zero from its initialiser.
    description[descriptionSize - 1] = 0;
    const quint32 width = get16(header);
    const quint32 height = get16(header + 2);
    const quint32 code = get32(header + 4);
    if (code > kMaxCode || !gate.admit(width, height))
        return false;

    // The header alone must not decide an allocation: the pixels have to fit
    // in what the file holds (unpacked, in a compressed file), and in one
    // container item.
    const quint64 pixelSize = quint64(width) * height * unsigned(depth / 8);
    const uint64_t fileSize = imageio::InputFile(path).size();
    // A 1000 x 1000 image at 32 bits needs 4,000,000 bytes: an uncompressed file must be at least
    // that large, a compressed one at least 3876 bytes.
    const quint64 available = io.isCompressed() ? fileSize * kMaxPackingRatio : fileSize;
    if (pixelSize > available || pixelSize > 0xFFFFFFFFull)
        return false;

    CBuffer palette;
    if (depth == 8) {
        palette = imageio::allocZeroed(korvapalettefile::kPaletteSize);
        if (!palette)
            return gate.outOfMemory();
        unsigned char trailer[korvapalettefile::kTrailerSize];
        // The trailer's content is not examined, but it must be read to reach the control word.
        if (!io.readItem(palette.get(), korvapalettefile::kPaletteSize)
            || !io.readItem(trailer, korvapalettefile::kTrailerSize))
            return false;
        // Stored components are six-bit, so 63 becomes 252. The cast keeps the low eight bits, so
        // a stored 64 wraps to 0.
        for (int i = 0; i < korvapalettefile::kPaletteSize; ++i)
            palette[i] = static_cast<unsigned char>(palette[i] * 4);
    }

    unsigned char word[2];
    if (!io.readItem(word, 2))
        return false;
    const quint16 controlWord = get16(word);
    const unsigned int count = controlWord & kControlPointCountMask;
    if (count > kMaxControlPoints)
        return false;
    // Each pair is read as two little-endian words and turned into a record
    // entry in place.
    CBuffer points;
    if (count > 0) {
        points = imageio::allocZeroed(uint64_t(count) * sizeof(ImageLoader_ControlPoint));
        if (!points)
            return gate.outOfMemory();
        // Four bytes are read per point, at most 4000 in all. The in-place rewrite relies on
        // ImageLoader_ControlPoint being two 16-bit values, so that entry i covers the bytes of
        // pair i.
        if (!io.readItem(points.get(), count * 4))
            return false;
        auto* pairs = reinterpret_cast<ImageLoader_ControlPoint*>(points.get());
        for (unsigned int i = 0; i < count; ++i) {
            const unsigned char* bytes = points.get() + 4 * i;
            // Both words are taken out before the entry is stored, because the store overwrites
            // the bytes they come from.
            const ImageLoader_ControlPoint point{static_cast<int16_t>(get16(bytes)),
                                                 static_cast<int16_t>(get16(bytes + 2))};
            pairs[i] = point;
        }
    }

    CBuffer pixels = imageio::allocZeroed(pixelSize);
    if (!pixels)
        return gate.outOfMemory();
    // The narrowing cast loses nothing, as larger sizes were refused above.
    if (!io.readItem(pixels.get(), unsigned(pixelSize), coded))
        return false;
    io.close();

    // The first change to the caller's record; every earlier failure leaves it as it was.
    // commitRecord clears the record, so the code, description and points have to be set after it.
    imageio::commitRecord(image, quint16(width), quint16(height), quint8(depth), (controlWord & kAlphaFlag) != 0,
                          std::move(pixels), std::move(palette));
    image->code = code;
    std::memcpy(image->description, description, sizeof(description));
    image->controlPointCount = int(count);
    // Ownership passes to the record. With a count of 0 no buffer was allocated and the pointer is
    // null.
    image->controlPoints = reinterpret_cast<ImageLoader_ControlPoint*>(points.release());
    return true;
}

bool ImageLoader::saveMap(const char* path, ImageLoader_Image* image, int option, const char* password)
{
    // Everything is checked before the file is created: a record the reader
    // would refuse is never written.
    if (!imageio::writableRecord(path, image) || image->code > kMaxCode || image->controlPointCount < 0
        || unsigned(image->controlPointCount) > kMaxControlPoints
        || (image->controlPointCount > 0 && image->controlPoints == nullptr) || pixelBytes(image) > 0xFFFFFFFFull)
        return false;
    // 8-bit images get 0x08, not 0x0A, which matches the 256-byte description written below.
    const unsigned char depthByte = image->depth == 8 ? 0x08 : image->depth == 16 ? 0x16 : 0x32;

    // The container writes a temporary file beside the target, which
    // replaces the target only once the whole file is out; it writes
    // through the file created for it, never by name.
    misc::AtomicFile target(path);
    const QString key = password != nullptr ? QString::fromLatin1(password) : QString();
    KorvaFileIO io;
    if (!io.attach(target.handle(), option > 0, key))
        return false;

    const unsigned char magic[8] = {'m', 'a', 'p', 0x1A, 0x0D, depthByte, 0x00, 0x00};
    unsigned char header[8];
    put16(header, image->width);
    put16(header + 2, image->height);
    put32(header + 4, image->code);
    char description[kLongDescription];
    std::memcpy(description, image->description, sizeof(description));
    // Ends the text where readMap would cut it, whatever the record holds in its last byte.
    description[kLongDescription - 1] = 0;

    // The chain stops at the first failed write, and ok then keeps the later blocks from writing.
    bool ok = korva::writeKorvaFileMarkers(io) && io.writeItem(magic, sizeof(magic)) && io.writeItem(header, 2)
        && io.writeItem(header + 2, 2) && io.writeItem(header + 4, 4) && io.writeItem(description, sizeof(description));
    if (ok && image->depth == 8) {
        unsigned char stored[korvapalettefile::kPaletteSize];
        unsigned char trailer[korvapalettefile::kTrailerSize];
        // readMap multiplies palette bytes by 4, so the reduced copy is stored, not the record's
        // own palette.
        korvapalettefile::toSixBit(image->palette, stored);
        korvapalettefile::makeTrailer(trailer);
        ok = io.writeItem(stored, sizeof(stored)) && io.writeItem(trailer, sizeof(trailer));
    }
    if (ok) {
        const unsigned int count = unsigned(image->controlPointCount);
        unsigned char word[2];
        // The flag is written for 32-bit images alone. The count is at most 1000, below 0x1000, so
        // it cannot run into the flag bit.
        put16(word, quint16(count | ((image->depth == 32 && image->hasAlpha) ? kAlphaFlag : 0)));
        ok = io.writeItem(word, sizeof(word));
        if (ok && count > 0) {
            // Sized for the largest count accepted at the top, 4000 bytes, so the loop stays
            // inside it.
            unsigned char points[kMaxControlPoints * 4];
            for (unsigned int i = 0; i < count; ++i) {
                put16(points + 4 * i, quint16(image->controlPoints[i].x));
                put16(points + 4 * i + 2, quint16(image->controlPoints[i].y));
            }
            ok = io.writeItem(points, count * 4);
        }
    }
    ok = ok && io.writeItem(image->pixels, unsigned(pixelBytes(image)), true);
    // close stands first so that it runs even after a failed write; its own failure also prevents
    // the commit.
    ok = io.close() && ok;
    return ok && target.commit();
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
