// Loading and saving a 2048 x 2048 picture in each image format.
//   KORVA_BENCH_DIR=<folder> keeps the files there, so that other decoders
//   can be timed on the same bytes (bench/compare_imagefiles.py).

#include "fileloaders/imageloader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using korvadesk::common::fileloaders::ImageLoader;
using korvadesk::common::fileloaders::ImageLoader_Image;

namespace {

// Registers a save and a load benchmark for each row of a format table and runs them on one
// generated picture. main() settles the folder first, because both benchmarks build their paths
// from it when they run. Each benchmark makes its own picture, and the load one writes its file
// before timing starts, so either can run alone under a filter. The files stay only when the
// caller named the folder.
constexpr int kSide = 2048;

struct Format {
    const char* name;
    const char* file;
    bool (*load)(const char*, ImageLoader_Image*);
    bool (*save)(const char*, ImageLoader_Image*, int);
    int option;
    int depth;
    bool alpha;
};

// Rows may share a loader and saver and differ only in option and depth, so each needs its own
// file name. The table lasts as long as the process, which lets the benchmarks hold pointers to
// its rows.
const Format kFormats[] = {
    {"TGA", "bench.tga", ImageLoader::loadTga, ImageLoader::saveTga, 0, 32, false},
    {"TGA-RLE", "bench-rle.tga", ImageLoader::loadTga, ImageLoader::saveTga, 1, 32, false},
    {"BMP", "bench.bmp", ImageLoader::loadBmp, ImageLoader::saveBmp, 0, 32, false},
    {"BMP-RLE8", "bench-rle8.bmp", ImageLoader::loadBmp, ImageLoader::saveBmp, 1, 8, false},
    {"PCX", "bench.pcx", ImageLoader::loadPcx, ImageLoader::savePcx, 0, 32, false},
    {"PNG-RGB", "bench.png", ImageLoader::loadPng, ImageLoader::savePng, 6, 32, false},
    {"PNG-RGBA", "bench-rgba.png", ImageLoader::loadPng, ImageLoader::savePng, 6, 32, true},
    {"JPEG-q90", "bench.jpg", ImageLoader::loadJpeg, ImageLoader::saveJpeg, 10, 32, false},
};

std::string gFolder;

// Something like a photograph: smooth gradients, edges and a little noise,
// so that neither the run-length nor the deflate coders have it too easy.
void makePicture(ImageLoader_Image* image, int depth, bool alpha)
{
    ImageLoader::zeroMem(image);
    image->width = kSide;
    image->height = kSide;
    image->depth = uint8_t(depth);
    image->hasAlpha = alpha;
    // 16 MiB at 32 bits, 4 MiB at 8. The caller releases the picture through ImageLoader::destroy.
    image->pixels = static_cast<unsigned char*>(std::malloc(size_t(kSide) * kSide * (depth / 8)));
    uint32_t noise = 12345;
    // Three equal bytes per entry make a grey ramp: bytes 15, 16 and 17 are all 5, so index 5 is
    // grey 5.
    if (depth == 8) {
        image->palette = static_cast<unsigned char*>(std::malloc(768));
        for (int i = 0; i < 768; ++i)
            image->palette[i] = uint8_t(i / 3);
    }
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Unsigned arithmetic wraps, and the fixed start value gives the same noise in every
            // run. Bits 16 to 18 are taken, a value from 0 to 7, as the low bits of such a
            // generator repeat quickly.
            noise = noise * 1103515245u + 12345u;
            const int n = int((noise >> 16) & 7);
            const bool block = ((x / 256) + (y / 256)) & 1;
            // The mask wraps the sum: at x = 2047 in a raised block with n = 7, 255 + 60 + 7 = 322
            // becomes 66, a hard edge.
            const int r = (x / 8 + (block ? 60 : 0) + n) & 0xFF;
            const int g = (y / 8 + n) & 0xFF;
            const int b = ((x + y) / 16) & 0xFF;
            if (depth == 8) {
                // No noise here, so equal indices run for at least 64 pixels. The largest values,
                // 31 * 8 = 248 and 63 * 4 = 252, fit a byte.
                image->pixels[size_t(y) * kSide + x] = uint8_t(block ? (x / 64) * 8 : (y / 32) * 4);
            } else {
                unsigned char* p = image->pixels + (size_t(y) * kSide + x) * 4;
                p[0] = uint8_t(b);
                p[1] = uint8_t(g);
                p[2] = uint8_t(r);
                // Alpha rises from 0 at the left to 254 at x = 2047.
                p[3] = alpha ? uint8_t((x * 255) / kSide) : 0;
            }
        }
    }
}

std::string pathOf(const Format& format)
{
    return gFolder + "/" + format.file;
}

void BM_Save(benchmark::State& state, const Format* format)
{
    ImageLoader_Image image;
    makePicture(&image, format->depth, format->alpha);
    const std::string path = pathOf(*format);
    for (auto _ : state) {
        if (!format->save(path.c_str(), &image, format->option))
            state.SkipWithError("save failed");
    }
    // Read after the loop, so it is the size of the last file written.
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        state.counters["fileKB"] = double(info.st_size) / 1024.0;
    state.counters["MPix/s"] = benchmark::Counter(double(kSide) * kSide, benchmark::Counter::kIsIterationInvariantRate);
    ImageLoader::destroy(&image);
}

void BM_Load(benchmark::State& state, const Format* format)
{
    const std::string path = pathOf(*format);
    ImageLoader_Image source;
    makePicture(&source, format->depth, format->alpha);
    const bool saved = format->save(path.c_str(), &source, format->option);
    // Released before the result is tested, so the early return leaks nothing.
    ImageLoader::destroy(&source);
    if (!saved) {
        state.SkipWithError("could not write the file to load");
        return;
    }
    // The time covers freeing the loaded picture as well as reading it.
    for (auto _ : state) {
        ImageLoader_Image image;
        ImageLoader::zeroMem(&image);
        if (!format->load(path.c_str(), &image))
            state.SkipWithError("load failed");
        ImageLoader::destroy(&image);
    }
    state.counters["MPix/s"] = benchmark::Counter(double(kSide) * kSide, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char** argv)
{
    const char* keep = std::getenv("KORVA_BENCH_DIR");
    bool temporary = false;
    // An empty variable counts as unset.
    if (keep && *keep) {
        gFolder = keep;
        mkdir(keep, 0755);
    } else {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korva-bench-XXXXXX";
        // mkdtemp writes the final name over the X's, hence the writable buffer.
        if (!mkdtemp(&pattern[0]))
            return 1;
        gFolder = pattern;
        temporary = true;
    }
    for (const Format& format : kFormats) {
        benchmark::RegisterBenchmark((std::string("Save/") + format.name).c_str(), BM_Save, &format)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Load/") + format.name).c_str(), BM_Load, &format)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (temporary) {
        // rmdir removes only an empty folder, so the files go first. Names that a filter left
        // unwritten just fail to be removed.
        for (const Format& format : kFormats)
            std::remove(pathOf(format).c_str());
        rmdir(gFolder.c_str());
    }
    return 0;
}
