#include "fileloaders/imageloader.h"
#include "fileloaders/imageloader_gate.h"

#include <new>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

struct HeaderTest
{
    ImageLoader_TypeEnum type;
    bool (*check)(const char*);
};

// MAP first: a file that is a valid MAP and something else is a MAP.
const HeaderTest kLoadOrder[] = {
    {ImageLoader_Map, &ImageLoader::checkMapHeader}, {ImageLoader_Png, &ImageLoader::checkPngHeader},
    {ImageLoader_Bmp, &ImageLoader::checkBmpHeader}, {ImageLoader_Tga, &ImageLoader::checkTgaHeader},
    {ImageLoader_Jpeg, &ImageLoader::checkJpegHeader}, {ImageLoader_Pcx, &ImageLoader::checkPcxHeader},
};

} // namespace

ImageLoader_TypeEnum ImageLoader::getImageTypeFromHeader(const char* path)
{
    if (path == nullptr)
        return ImageLoader_Unknown;
    for (const HeaderTest& test : kLoadOrder) {
        if (test.check(path))
            return test.type;
    }
    return ImageLoader_Unknown;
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
        switch (getImageTypeFromHeader(path)) {
        case ImageLoader_Map:
            loaded = imageio::readMap(path, image, password, gate);
            break;
        case ImageLoader_Png:
            loaded = imageio::readPng(path, image, gate);
            break;
        case ImageLoader_Bmp:
            loaded = imageio::readBmp(path, image, gate);
            break;
        case ImageLoader_Tga:
            loaded = imageio::readTga(path, image, gate);
            break;
        case ImageLoader_Jpeg:
            loaded = imageio::readJpeg(path, image, gate);
            break;
        case ImageLoader_Pcx:
            loaded = imageio::readPcx(path, image, gate);
            break;
        default:
            break;
        }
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
