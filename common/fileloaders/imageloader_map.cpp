#include "fileloaders/imageloader.h"

#include "fileloaders/korvapalettefile.h"
#include "korva/korvafileio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

using korva::KorvaFileIO;
using korvapalettefile::readExactly;

constexpr unsigned int kMaxSide = 32768;
constexpr quint32 kMaxCode = 1000;
constexpr unsigned int kMaxControlPoints = 1000;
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

qint64 sizeOfFile(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return -1;
    qint64 size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::fclose(file);
    return size;
}

quint16 readU16(const unsigned char* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 readU32(const unsigned char* p) { return quint32(readU16(p)) | (quint32(readU16(p + 2)) << 16); }
void putU16(unsigned char* p, quint16 v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void putU32(unsigned char* p, quint32 v)
{
    putU16(p, quint16(v));
    putU16(p + 2, quint16(v >> 16));
}

// Buffers of a record being read, freed unless handed over.
struct PendingBuffers
{
    unsigned char* palette = nullptr;
    unsigned char* pixels = nullptr;
    ImageLoader_ControlPoint* controlPoints = nullptr;
    ~PendingBuffers()
    {
        std::free(palette);
        std::free(pixels);
        std::free(controlPoints);
    }
};

// One item of the file; in block mode each is its own block.
bool writeItem(KorvaFileIO& io, const void* data, unsigned int size, bool encode = false)
{
    const unsigned int written = io.write(data, size, encode);
    return io.isCompressed() ? written > 0 : written == size;
}

quint64 pixelBytes(const ImageLoader_Image* image)
{
    return quint64(image->width) * image->height * (image->depth / 8);
}

} // namespace

bool ImageLoader::checkMapHeader(const char* path)
{
    if (path == nullptr)
        return false;
    KorvaFileIO io(QString::fromLatin1(path));
    unsigned char magic[korva::korvaMarkerSize];
    if (korva::openKorvaFileForReading(io, QString(), false, magic) != korva::KorvaOpenResult::Opened)
        return false;
    int depth = 0;
    int descriptionSize = 0;
    return parseMagic(magic, &depth, &descriptionSize);
}

bool ImageLoader::loadMap(const char* path, ImageLoader_Image* image, const char* password)
{
    if (path == nullptr || image == nullptr)
        return false;
    KorvaFileIO io(QString::fromLatin1(path));
    const QString key = password != nullptr ? QString::fromLatin1(password) : QString();
    unsigned char magic[korva::korvaMarkerSize];
    bool coded = false;
    if (korva::openKorvaFileForReading(io, key, true, magic, &coded) != korva::KorvaOpenResult::Opened)
        return false;
    int depth = 0;
    int descriptionSize = 0;
    if (!parseMagic(magic, &depth, &descriptionSize))
        return false;

    unsigned char header[8];
    char description[kLongDescription] = {};
    if (!readExactly(io, header, 2) || !readExactly(io, header + 2, 2) || !readExactly(io, header + 4, 4)
        || !readExactly(io, description, unsigned(descriptionSize)))
        return false;
    description[descriptionSize - 1] = 0;
    const quint32 width = readU16(header);
    const quint32 height = readU16(header + 2);
    const quint32 code = readU32(header + 4);
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide || code > kMaxCode)
        return false;

    // The header alone must not decide an allocation: the pixels have to fit
    // in what the file holds (unpacked, in a compressed file), and in one
    // container item.
    const quint64 pixelSize = quint64(width) * height * unsigned(depth / 8);
    const qint64 fileSize = sizeOfFile(path);
    const quint64 available = fileSize < 0 ? 0
                              : io.isCompressed() ? quint64(fileSize) * kMaxPackingRatio
                                                  : quint64(fileSize);
    if (pixelSize > available || pixelSize > 0xFFFFFFFFull)
        return false;

    PendingBuffers buffers;
    if (depth == 8) {
        buffers.palette = static_cast<unsigned char*>(std::calloc(1, korvapalettefile::kPaletteSize));
        unsigned char trailer[korvapalettefile::kTrailerSize];
        if (buffers.palette == nullptr || !readExactly(io, buffers.palette, korvapalettefile::kPaletteSize)
            || !readExactly(io, trailer, korvapalettefile::kTrailerSize))
            return false;
        for (int i = 0; i < korvapalettefile::kPaletteSize; ++i)
            buffers.palette[i] = static_cast<unsigned char>(buffers.palette[i] * 4);
    }

    unsigned char word[2];
    if (!readExactly(io, word, 2))
        return false;
    const quint16 controlWord = readU16(word);
    const unsigned int count = controlWord & kControlPointCountMask;
    if (count > kMaxControlPoints)
        return false;
    if (count > 0) {
        buffers.controlPoints =
            static_cast<ImageLoader_ControlPoint*>(std::calloc(count, sizeof(ImageLoader_ControlPoint)));
        unsigned char* points = reinterpret_cast<unsigned char*>(buffers.controlPoints);
        if (buffers.controlPoints == nullptr || !readExactly(io, points, count * 4))
            return false;
        for (unsigned int i = 0; i < count; ++i) {
            buffers.controlPoints[i].x = static_cast<int16_t>(readU16(points + 4 * i));
            buffers.controlPoints[i].y = static_cast<int16_t>(readU16(points + 4 * i + 2));
        }
    }

    buffers.pixels = static_cast<unsigned char*>(std::calloc(1, size_t(pixelSize)));
    if (buffers.pixels == nullptr || !readExactly(io, buffers.pixels, unsigned(pixelSize), coded))
        return false;
    io.close();

    zeroMem(image);
    image->width = quint16(width);
    image->height = quint16(height);
    image->depth = quint8(depth);
    image->code = code;
    std::memcpy(image->description, description, sizeof(description));
    image->hasAlpha = (controlWord & kAlphaFlag) ? 1 : 0;
    image->palette = buffers.palette;
    image->pixels = buffers.pixels;
    image->controlPointCount = int(count);
    image->controlPoints = buffers.controlPoints;
    buffers.palette = nullptr;
    buffers.pixels = nullptr;
    buffers.controlPoints = nullptr;
    return true;
}

bool ImageLoader::saveMap(const char* path, ImageLoader_Image* image, int option, const char* password)
{
    // Everything is checked before the file is created: a record the reader
    // would refuse is never written.
    if (path == nullptr || image == nullptr || image->pixels == nullptr)
        return false;
    unsigned char depthByte = 0;
    switch (image->depth) {
    case 8:
        depthByte = 0x08;
        break;
    case 16:
        depthByte = 0x16;
        break;
    case 32:
        depthByte = 0x32;
        break;
    default:
        return false;
    }
    if ((image->depth == 8 && image->palette == nullptr) || image->width < 1 || image->width > kMaxSide
        || image->height < 1 || image->height > kMaxSide || image->code > kMaxCode
        || image->controlPointCount < 0 || unsigned(image->controlPointCount) > kMaxControlPoints
        || (image->controlPointCount > 0 && image->controlPoints == nullptr)
        || pixelBytes(image) > 0xFFFFFFFFull)
        return false;

    const QString key = password != nullptr ? QString::fromLatin1(password) : QString();
    KorvaFileIO io(QString::fromLatin1(path));
    if (!io.open(option > 0 ? 8 : 2, 1, key))
        return false;

    const unsigned char magic[8] = {'m', 'a', 'p', 0x1A, 0x0D, depthByte, 0x00, 0x00};
    unsigned char header[8];
    putU16(header, image->width);
    putU16(header + 2, image->height);
    putU32(header + 4, image->code);
    char description[kLongDescription];
    std::memcpy(description, image->description, sizeof(description));
    description[kLongDescription - 1] = 0;

    bool ok = korva::writeKorvaFileMarkers(io) && writeItem(io, magic, sizeof(magic))
              && writeItem(io, header, 2) && writeItem(io, header + 2, 2) && writeItem(io, header + 4, 4)
              && writeItem(io, description, sizeof(description));
    if (ok && image->depth == 8) {
        unsigned char stored[korvapalettefile::kPaletteSize];
        unsigned char trailer[korvapalettefile::kTrailerSize];
        korvapalettefile::toSixBit(image->palette, stored);
        korvapalettefile::makeTrailer(trailer);
        ok = writeItem(io, stored, sizeof(stored)) && writeItem(io, trailer, sizeof(trailer));
    }
    if (ok) {
        const unsigned int count = unsigned(image->controlPointCount);
        unsigned char word[2];
        putU16(word, quint16(count | ((image->depth == 32 && image->hasAlpha) ? kAlphaFlag : 0)));
        ok = writeItem(io, word, sizeof(word));
        if (ok && count > 0) {
            unsigned char points[kMaxControlPoints * 4];
            for (unsigned int i = 0; i < count; ++i) {
                putU16(points + 4 * i, quint16(image->controlPoints[i].x));
                putU16(points + 4 * i + 2, quint16(image->controlPoints[i].y));
            }
            ok = writeItem(io, points, count * 4);
        }
    }
    ok = ok && writeItem(io, image->pixels, unsigned(pixelBytes(image)), true);
    ok = io.close() && ok;
    if (!ok)
        std::remove(path);
    return ok;
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
