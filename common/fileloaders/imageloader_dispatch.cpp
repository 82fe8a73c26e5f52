#include "fileloaders/imageloader.h"
#include "fileloaders/imageloader_gate.h"

#include <new>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

using Reader = bool (*)(const char* path, ImageLoader_Image* image, const char* password, imageio::LoadGate& gate);

// A reader that takes no password, in the shape of one that does.
template <bool (*read)(const char*, ImageLoader_Image*, imageio::LoadGate&)>
bool withoutPassword(const char* path, ImageLoader_Image* image, const char*, imageio::LoadGate& gate)
{
    return read(path, image, gate);
}

// A format: how its header is told, and its reader.
struct ImageFormat
{
    ImageLoader_TypeEnum type;
    bool (*check)(const char* path);
    Reader read;
};

// In the order headers are tried. MAP first: a file that is a valid MAP and
// something else is a MAP.
const ImageFormat kFormats[] = {
    {ImageLoader_Map, &ImageLoader::checkMapHeader, &imageio::readMap},
    {ImageLoader_Png, &ImageLoader::checkPngHeader, &withoutPassword<imageio::readPng>},
    {ImageLoader_Bmp, &ImageLoader::checkBmpHeader, &withoutPassword<imageio::readBmp>},
    {ImageLoader_Tga, &ImageLoader::checkTgaHeader, &withoutPassword<imageio::readTga>},
    {ImageLoader_Jpeg, &ImageLoader::checkJpegHeader, &withoutPassword<imageio::readJpeg>},
    {ImageLoader_Pcx, &ImageLoader::checkPcxHeader, &withoutPassword<imageio::readPcx>},
};

// The format whose header the file has; null for none, or no path.
const ImageFormat* formatFromHeader(const char* path)
{
    if (path == nullptr)
        return nullptr;
    for (const ImageFormat& format : kFormats) {
        if (format.check(path))
            return &format;
    }
    return nullptr;
}

} // namespace

ImageLoader_TypeEnum ImageLoader::getImageTypeFromHeader(const char* path)
{
    const ImageFormat* format = formatFromHeader(path);
    return format ? format->type : ImageLoader_Unknown;
}

bool ImageLoader::load(const char* path, ImageLoader_Image* image, const char* password)
{
    return load(path, image, password, misc::ImageLoader_Limits()).result == misc::ImageLoader_Loaded;
}

misc::ImageLoader_LoadOutcome ImageLoader::load(const char* path, ImageLoader_Image* image, const char* password,
                                                const misc::ImageLoader_Limits& limits)
{
    imageio::LoadGate gate(limits);
    if (image == nullptr)
        return gate.outcome(false);
    bool loaded = false;
    // The readers keep their buffers in C allocations and report a failed
    // one; the few Qt strings they use (a MAP's name, the CMYK profile)
    // throw instead.
    try {
        if (const ImageFormat* format = formatFromHeader(path))
            loaded = format->read(path, image, password, gate);
    } catch (const std::bad_alloc&) {
        loaded = gate.outOfMemory();
    }
    return gate.outcome(loaded);
}

// The format readers alone, bound only by their own limits.
bool ImageLoader::loadMap(const char* path, ImageLoader_Image* image, const char* password)
{
    imageio::LoadGate gate;
    return imageio::readMap(path, image, password, gate);
}

bool ImageLoader::loadPng(const char* path, ImageLoader_Image* image)
{
    imageio::LoadGate gate;
    return imageio::readPng(path, image, gate);
}

bool ImageLoader::loadBmp(const char* path, ImageLoader_Image* image)
{
    imageio::LoadGate gate;
    return imageio::readBmp(path, image, gate);
}

bool ImageLoader::loadTga(const char* path, ImageLoader_Image* image)
{
    imageio::LoadGate gate;
    return imageio::readTga(path, image, gate);
}

bool ImageLoader::loadJpeg(const char* path, ImageLoader_Image* image)
{
    imageio::LoadGate gate;
    return imageio::readJpeg(path, image, gate);
}

bool ImageLoader::loadPcx(const char* path, ImageLoader_Image* image)
{
    imageio::LoadGate gate;
    return imageio::readPcx(path, image, gate);
}

bool ImageLoader::save(const char* path, ImageLoader_Image* image, int option, const char* password,
                       ImageLoader_TypeEnum type)
{
    switch (type) {
    case ImageLoader_Map:
        return saveMap(path, image, option, password);
    case ImageLoader_Png:
        return savePng(path, image, option);
    case ImageLoader_Bmp:
        return saveBmp(path, image, option);
    case ImageLoader_Jpeg:
        return saveJpeg(path, image, option);
    case ImageLoader_Tga:
        return saveTga(path, image, option);
    case ImageLoader_Pcx:
        return savePcx(path, image, option);
    default:
        return false;
    }
}

// Formats are told by content only; no file name is taken as proof of one.
bool ImageLoader::checkMapExtension(const char*) { return false; }
bool ImageLoader::checkPngExtension(const char*) { return false; }
bool ImageLoader::checkBmpExtension(const char*) { return false; }
bool ImageLoader::checkTgaExtension(const char*) { return false; }
bool ImageLoader::checkJpegExtension(const char*) { return false; }
bool ImageLoader::checkPcxExtension(const char*) { return false; }

ImageLoader_TypeEnum ImageLoader::getImageTypeFromExtension(const char* path)
{
    if (checkMapExtension(path))
        return ImageLoader_Map;
    if (checkPngExtension(path))
        return ImageLoader_Png;
    if (checkBmpExtension(path))
        return ImageLoader_Bmp;
    if (checkTgaExtension(path))
        return ImageLoader_Tga;
    if (checkJpegExtension(path))
        return ImageLoader_Jpeg;
    if (checkPcxExtension(path))
        return ImageLoader_Pcx;
    return ImageLoader_Unknown;
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
