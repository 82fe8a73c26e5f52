/*
 * Loads PNG pictures through libpng as 8-bit palette or 32-bit records, and writes records out as
 * PNG. libpng leaves by a long jump on an error, so the outer functions keep all buffers and
 * libpng structs in a state object, let an inner function do the work that may jump, and destroy
 * the structs whatever the outcome. Loading admits the size first, then sets up the conversions,
 * then reads rows, and fills the record only after a full decode.
 */
#include "fileloaders/imageloader.h"
#include "fileloaders/imageloader_gate.h"
#include "fileloaders/imageloader_io.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {

using namespace imageio;

namespace {

// zlib never inflates one byte into more than 1032.
constexpr uint64_t kDeflateMaxRatio = 1032;

// libpng reports through these; the error hook leaves through the jump
// buffer set by the caller, nothing is printed and nothing exits.
void pngError(png_structp png, png_const_charp)
{
    // Does not return, as libpng demands of an error hook. The value 1 makes setjmp come back
    // nonzero, so decodePng or encodePng returns false.
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp)
{}

// libpng's own allocations, so that one it cannot have is told from a
// damaged file: libpng reports both through the same error hook.
png_voidp pngAlloc(png_structp png, png_alloc_size_t size)
{
    void* block = std::malloc(size);
    // The memory pointer is the address of PngRead::outOfMemory, passed in by readPng, which looks
    // at the flag after a failed decode.
    if (!block)
        *static_cast<bool*>(png_get_mem_ptr(png)) = true;
    return block;
}

void pngFree(png_structp, png_voidp block)
{
    std::free(block);
}

// Lives in the frame of readPng, so its values survive the jump out of decodePng and its buffers
// are released when readPng returns.
struct PngRead
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Starts empty and is replaced once the row size is known.
    RowBuffer rows{0, 0};
    CBuffer pixels;
    CBuffer palette;
    unsigned width = 0;
    unsigned height = 0;
    unsigned depth = 0;
    bool hasAlpha = false;
    // Set by pngAlloc alone; failures of the other buffers go straight to the gate.
    bool outOfMemory = false;
};

// Everything that libpng may leave through longjmp happens here; the state
// it touches lives in the caller's object, not in locals of this frame.
bool decodePng(FILE* file, uint64_t fileSize, LoadGate& gate, PngRead* s)
{
    // Must come before the other libpng calls, because pngError jumps to this point. After a jump
    // no local is read; the function just returns.
    if (setjmp(png_jmpbuf(s->png)))
        return false;
    png_init_io(s->png, file);
    // readPng has already consumed the eight signature bytes; without this call libpng would look
    // for them again and fail.
    png_set_sig_bytes(s->png, 8);
    png_set_user_limits(s->png, kMaxSide, kMaxSide);
    png_read_info(s->png, s->info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(s->png, s->info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // Before the rows are unpacked: a 1-bit picture takes eight times its
    // inflated size, 32 times with transparency.
    if (!gate.admit(width, height))
        return false;
    // The inflated rows, filter bytes included, must be within reach of the
    // compressed bytes the file holds.
    const uint64_t rawBytes = uint64_t(height) * (png_get_rowbytes(s->png, s->info) + 1);
    // rawBytes is taken while no conversion is set, so it counts packed pixels: a row of 100
    // one-bit pixels is 13 bytes plus a filter byte, 14.
    if (!decodedSizePlausible(rawBytes, fileSize, kDeflateMaxRatio))
        return false;

    if (bitDepth == 16)
        png_set_strip_16(s->png);
    // Spreads small palette indexes to one byte each, as an 8-bit record needs.
    if (colorType == PNG_COLOR_TYPE_PALETTE && bitDepth < 8)
        png_set_packing(s->png);

    // Must match what the conversions chosen below produce, since the row size is computed from
    // it.
    unsigned bytesPerPixel = 1;
    // A transparency chunk gives palette, grey and RGB images an alpha
    // channel: they load as 32 bits with alpha, as image programs show them.
    const bool transparency = png_get_valid(s->png, s->info, PNG_INFO_tRNS) != 0;
    if (transparency && colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(s->png);
    if (transparency && colorType == PNG_COLOR_TYPE_GRAY) {
        png_set_expand_gray_1_2_4_to_8(s->png);
        png_set_gray_to_rgb(s->png);
    }
    if (transparency && colorType != PNG_COLOR_TYPE_GRAY_ALPHA && colorType != PNG_COLOR_TYPE_RGB_ALPHA) {
        png_set_tRNS_to_alpha(s->png);
        // From here colorType describes the rows libpng will deliver, not those in the file, so
        // the switch takes the branch for 32 bits with alpha and builds no palette.
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    }
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(s->png);
        // Grey levels become indexes into a ramp where entry i is (i, i, i), so grey pictures need
        // no pixel format of their own.
        s->palette = allocZeroed(768);
        if (!s->palette)
            return gate.outOfMemory();
        for (unsigned i = 0; i < 256; ++i)
            std::memset(s->palette.get() + 3 * i, int(i), 3);
        s->depth = 8;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(s->png);
        png_set_bgr(s->png);
        s->depth = 32;
        s->hasAlpha = true;
        bytesPerPixel = 4;
        break;
    case PNG_COLOR_TYPE_RGB:
        png_set_bgr(s->png);
        // Adds a zero byte behind blue, green and red, giving four bytes per pixel without alpha.
        png_set_filler(s->png, 0, PNG_FILLER_AFTER);
        s->depth = 32;
        bytesPerPixel = 4;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(s->png);
        s->depth = 32;
        s->hasAlpha = true;
        bytesPerPixel = 4;
        break;
    case PNG_COLOR_TYPE_PALETTE: {
        s->palette = allocZeroed(768);
        if (!s->palette)
            return gate.outOfMemory();
        png_colorp entries = nullptr;
        int count = 0;
        // Entries beyond the file's count stay black, as the palette was zeroed.
        if (png_get_PLTE(s->png, s->info, &entries, &count) & PNG_INFO_PLTE) {
            for (int i = 0; i < count && i < 256; ++i) {
                s->palette[3 * i] = entries[i].red;
                s->palette[3 * i + 1] = entries[i].green;
                s->palette[3 * i + 2] = entries[i].blue;
            }
        }
        s->depth = 8;
        break;
    }
    default:
        return false;
    }
    // Gives 7 passes for an interlaced picture and 1 otherwise. It has to be called before
    // png_read_update_info.
    const int passes = png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);
    const uint64_t rowBytes = uint64_t(width) * bytesPerPixel;
    // libpng writes its own row size into each row, so a mismatch with the buffer's row size must
    // stop here, or rows could be overrun.
    if (png_get_rowbytes(s->png, s->info) != rowBytes)
        return false;

    // Row by row, so the buffer grows only with rows the data really holds.
    s->rows = RowBuffer(rowBytes, height);
    // Each pass visits all rows and fills in only its own pixels, so row(y) has to give the same
    // memory in every pass.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_bytep row = s->rows.row(y);
            if (!row)
                return gate.outOfMemory();
            png_read_row(s->png, row, nullptr);
        }
    }
    // Reads the chunks behind the pixels; an error there still fails the load.
    png_read_end(s->png, nullptr);
    s->pixels = s->rows.finish(false);
    if (!s->pixels)
        return gate.outOfMemory();
    s->width = width;
    s->height = height;
    return true;
}

// Owned by savePng for the same reason as PngRead. The line buffer is allocated only for 16-bit
// records.
struct PngWrite
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    CBuffer line;
};

bool encodePng(FILE* file, const ImageLoader_Image* image, int level, PngWrite* s)
{
    if (setjmp(png_jmpbuf(s->png)))
        return false;
    png_init_io(s->png, file);
    png_set_compression_level(s->png, level);
    // 16-bit records and 32-bit ones without alpha are both stored as plain RGB.
    int colorType = PNG_COLOR_TYPE_RGB;
    if (image->depth == 8)
        colorType = PNG_COLOR_TYPE_PALETTE;
    else if (image->depth == 32 && image->hasAlpha)
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(s->png, s->info, image->width, image->height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image->depth == 8) {
        png_color entries[256];
        for (int i = 0; i < 256; ++i) {
            entries[i].red = image->palette[3 * i];
            entries[i].green = image->palette[3 * i + 1];
            entries[i].blue = image->palette[3 * i + 2];
        }
        png_set_PLTE(s->png, s->info, entries, 256);
    }
    png_write_info(s->png, s->info);
    if (image->depth == 32) {
        // When writing, the filler makes libpng drop the fourth byte of each pixel, to match the
        // three-channel header.
        if (!image->hasAlpha)
            png_set_filler(s->png, 0, PNG_FILLER_AFTER);
        png_set_bgr(s->png);
    }

    const uint64_t rowBytes = uint64_t(image->width) * (image->depth / 8);
    for (unsigned y = 0; y < image->height; ++y) {
        png_bytep row = image->pixels + y * rowBytes;
        // The 565 pixels are expanded in red, green, blue order, which is why no BGR swap is set
        // for this depth.
        if (image->depth == 16) {
            unsigned char* d = s->line.get();
            for (unsigned x = 0; x < image->width; ++x, d += 3)
                rgb565ToRgb(get16(row + 2 * x), d[0], d[1], d[2]);
            row = s->line.get();
        }
        png_write_row(s->png, row);
    }
    png_write_end(s->png, nullptr);
    return true;
}

} // namespace

bool ImageLoader::checkPngHeader(const char* path)
{
    InputFile file(path);
    unsigned char sig[8];
    return file.isOpen() && file.read(sig, 8) && png_sig_cmp(sig, 0, 8) == 0;
}

namespace imageio {

bool readPng(const char* path, ImageLoader_Image* image, LoadGate& gate)
{
    if (!image)
        return false;
    InputFile file(path);
    unsigned char sig[8];
    if (!file.isOpen() || !file.read(sig, 8) || png_sig_cmp(sig, 0, 8) != 0)
        return false;
    PngRead s;
    s.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, &s.outOfMemory, pngAlloc,
                                     pngFree);
    if (!s.png)
        return s.outOfMemory ? gate.outOfMemory() : false;
    s.info = png_create_info_struct(s.png);
    const bool decoded = s.info && decodePng(file.handle(), file.size(), gate, &s);
    // Runs after success and failure alike, also when the info struct could not be created.
    png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
    // Only libpng's own allocation failures are passed on here; decodePng has already told the
    // gate about the others.
    if (!decoded)
        return s.outOfMemory ? gate.outOfMemory() : false;
    commitRecord(image, uint16_t(s.width), uint16_t(s.height), uint8_t(s.depth), s.hasAlpha, std::move(s.pixels),
                 std::move(s.palette));
    return true;
}

} // namespace imageio

bool ImageLoader::savePng(const char* path, ImageLoader_Image* image, int option)
{
    if (!writableRecord(path, image))
        return false;
    PngWrite s;
    if (image->depth == 16) {
        s.line = allocZeroed(uint64_t(image->width) * 3);
        if (!s.line)
            return false;
    }
    OutputFile file(path);
    if (!file.isOpen())
        return false;
    // Uses libpng's default allocator, as saving reports no separate out-of-memory result.
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    // Options 0 to 9 are zlib compression levels; any other value becomes -1, zlib's default
    // level.
    const int level = option >= 0 && option <= 9 ? option : -1;
    const bool encoded = s.info && encodePng(file.handle(), image, level, &s);
    png_destroy_write_struct(&s.png, s.info ? &s.info : nullptr);
    return encoded && file.commit();
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
