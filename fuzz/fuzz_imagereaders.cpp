// Every image reader over the same bytes; what loads is written again by its
// own writer and read back, so the writers see whatever records the readers
// can be made to produce.

#include "fileloaders/imageloader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

using korvadesk::common::fileloaders::ImageLoader;
using korvadesk::common::fileloaders::ImageLoader_Image;

namespace {

// An unset or empty TMPDIR falls back to /tmp; the process id keeps fuzzers running side by side
// off each other's files.
std::string scratchPath(const char* what)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/fuzz-imagereaders-" + std::to_string(getpid()) + what;
}

// One file format's functions; `option` goes to save() as its last argument.
struct Format {
    bool (*check)(const char*);
    bool (*load)(const char*, ImageLoader_Image*);
    bool (*save)(const char*, ImageLoader_Image*, int);
    int option;
};

const Format kFormats[] = {
    {ImageLoader::checkTgaHeader, ImageLoader::loadTga, ImageLoader::saveTga, 1},
    {ImageLoader::checkBmpHeader, ImageLoader::loadBmp, ImageLoader::saveBmp, 1},
    {ImageLoader::checkPcxHeader, ImageLoader::loadPcx, ImageLoader::savePcx, 0},
    {ImageLoader::checkPngHeader, ImageLoader::loadPng, ImageLoader::savePng, 1},
    {ImageLoader::checkJpegHeader, ImageLoader::loadJpeg, ImageLoader::saveJpeg, 20},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = scratchPath(".in");
    static const std::string output = scratchPath(".out");
    FILE* file = std::fopen(input.c_str(), "wb");
    if (!file)
        return 0;
    // An empty input is still tried, as an empty file.
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    for (const Format& format : kFormats) {
        // The answer is ignored, so load() also meets files its own header check refuses.
        format.check(input.c_str());
        ImageLoader_Image image;
        // Zeroed first because destroy() below runs even when load() fails.
        ImageLoader::zeroMem(&image);
        // Only images of up to 65536 pixels (256 x 256, say) are written again. The product is
        // taken in 64 bits: in 32, 65536 x 65536 would wrap to 0 and pass.
        if (format.load(input.c_str(), &image) && uint64_t(image.width) * image.height <= 65536) {
            if (format.save(output.c_str(), &image, format.option)) {
                ImageLoader_Image again;
                ImageLoader::zeroMem(&again);
                // Reading back need not succeed, and the pixels are not compared.
                format.load(output.c_str(), &again);
                ImageLoader::destroy(&again);
            }
        }
        ImageLoader::destroy(&image);
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    return 0;
}
