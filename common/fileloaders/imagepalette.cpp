/*
 * Finds the 768-byte palette that belongs to an image without decoding its pixels.
 * readImagePalette settles the image type first, opens the file once and hands it to the one
 * parser for that type. The parsers jump to fixed offsets or walk chunk headers, check the fields
 * they rely on, and build the result in a local array or call greyRamp, so the caller's palette is
 * written as the last step before success. Images whose palette is implied rather than stored,
 * such as grey ones, get the ramp from 0 to 255.
 */
#include "fileloaders/imagepalette.h"

#include "fileloaders/imageloader.h"
#include "fileloaders/imageloader_io.h"

#include <QByteArray>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

using imageio::get16;
using imageio::get32;
using imageio::InputFile;

constexpr int kPaletteSize = 768;
constexpr uint32_t kMaxSide = imageio::kMaxSide;

bool readAt(InputFile& file, uint64_t offset, void* buffer, size_t size)
{
    // The seek comes first and a failed one skips the read, so each caller names an absolute
    // offset and does not depend on where the previous read stopped.
    return file.seek(offset) && file.read(buffer, size);
}

quint32 u32be(const unsigned char* p)
{
    // Each byte is widened before its shift; as a plain int, a first byte of 128 or more would be
    // shifted into the sign bit. Bytes 0, 0, 1, 44 give 256 + 44 = 300.
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void greyRamp(unsigned char* palette)
{
    for (int i = 0; i < 256; ++i)
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<unsigned char>(i);
}

// Colour type 0 (grey) gives the grey ramp, 3 (palette) its PLTE chunk;
// the other colour types load as 32-bit images.
bool pngPalette(InputFile& file, unsigned char* palette)
{
    const uint64_t size = file.size();
    // The 8-byte signature, the length and type of the first chunk, then the 13 bytes of IHDR
    // data. Width is therefore at 16, height at 20 and colour type at 25.
    unsigned char head[8 + 8 + 13];
    if (!readAt(file, 0, head, sizeof(head)) || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    const quint32 width = u32be(head + 16);
    const quint32 height = u32be(head + 20);
    const unsigned int colourType = head[25];
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return false;
    if (colourType == 0) {
        greyRamp(palette);
        return true;
    }
    if (colourType != 3)
        return false;

    // The walk starts at IHDR again, right after the signature. A chunk takes 12 bytes besides its
    // data (length, type, CRC), so the 13-byte IHDR moves the offset from 8 to 33.
    uint64_t offset = 8;
    while (offset + 12 <= size) {
        unsigned char chunk[8];
        if (!readAt(file, offset, chunk, sizeof(chunk)))
            return false;
        const quint32 length = u32be(chunk);
        // The loop condition guarantees that offset + 12 is within size, so this subtraction
        // cannot wrap below zero.
        if (length > size - offset - 12)
            return false;
        // PNG requires PLTE before the image data, so reaching IDAT or IEND means there is no
        // palette to find.
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0)
            return false;
        if (std::memcmp(chunk + 4, "PLTE", 4) == 0) {
            if (length == 0 || length % 3 != 0 || length > kPaletteSize)
                return false;
            // Zero-filled because PLTE may be short: a length of 48 fills 16 entries and the other
            // 240 stay black.
            unsigned char entries[kPaletteSize] = {};
            if (!readAt(file, offset + 8, entries, length))
                return false;
            std::memcpy(palette, entries, kPaletteSize);
            return true;
        }
        offset += 12 + uint64_t(length);
    }
    return false;
}

// Pixel depth 8 loads as an 8-bit image: colour-mapped files give their
// colour map, grey files the grey ramp.
bool tgaPalette(InputFile& file, unsigned char* palette)
{
    unsigned char head[18];
    if (!readAt(file, 0, head, sizeof(head)) || head[16] != 8)
        return false;
    // Bit 3 marks the run-length coded variants, so types 9 and 11 become 1 (colour-mapped) and 3
    // (grey). The pixel coding makes no difference to the palette.
    const unsigned int imageType = head[2] & ~8u;
    if (imageType == 3) {
        greyRamp(palette);
        return true;
    }
    if (imageType != 1 || head[1] != 1)
        return false;
    const unsigned int first = get16(head + 3);
    const unsigned int length = get16(head + 5);
    unsigned int entrySize = head[7];
    if (entrySize == 15)
        entrySize = 16;
    // The map may cover just part of the range, but it has to end within 256 entries; this also
    // bounds the map and result arrays below.
    if (length < 1 || first + length > 256 || (entrySize != 16 && entrySize != 24 && entrySize != 32))
        return false;
    const unsigned int bytesPerEntry = entrySize / 8;
    unsigned char map[256 * 4];
    // The colour map follows the 18-byte header and the image ID, whose length is the first header
    // byte.
    if (!readAt(file, 18 + uint64_t(head[0]), map, size_t(length) * bytesPerEntry))
        return false;
    unsigned char result[kPaletteSize] = {};
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned char* entry = map + i * bytesPerEntry;
        // The first stored colour belongs to index first, not 0: with first 16 and length 16,
        // entries 16 to 31 are filled.
        unsigned char* rgb = result + 3 * (first + i);
        if (bytesPerEntry == 2) {
            const unsigned int v = get16(entry);
            // Each 5-bit component moves to the top of its byte with the low three bits 0. For
            // 0x4210 all three components are 16 and become 128.
            rgb[0] = static_cast<unsigned char>((v & 0x7C00) >> 7);
            rgb[1] = static_cast<unsigned char>((v & 0x03E0) >> 2);
            rgb[2] = static_cast<unsigned char>(v << 3);
        } else {
            // Entries of 24 and 32 bits are stored blue, green, red; a fourth byte is ignored.
            rgb[0] = entry[2];
            rgb[1] = entry[1];
            rgb[2] = entry[0];
        }
    }
    std::memcpy(palette, result, kPaletteSize);
    return true;
}

// One-plane 8-bit files carry their palette after a 12 byte at the end.
bool pcxPalette(InputFile& file, unsigned char* palette)
{
    const uint64_t size = file.size();
    unsigned char head[12];
    // 128 header bytes plus the 769-byte tail, so the tail cannot overlap the header and size -
    // 769 cannot wrap.
    if (size < 128 + 769 || !readAt(file, 0, head, sizeof(head)))
        return false;
    if (head[0] != 10 || head[1] != 5 || head[2] != 1 || head[3] != 8)
        return false;
    unsigned char planes = 0;
    if (!readAt(file, 65, &planes, 1) || planes != 1)
        return false;
    // Both corners are inclusive, so 0 to 319 is 320 wide. Signed 64-bit arithmetic keeps reversed
    // corners from turning into a huge positive size.
    const int64_t width = int64_t(get16(head + 8)) + 1 - int64_t(get16(head + 4));
    const int64_t height = int64_t(get16(head + 10)) + 1 - int64_t(get16(head + 6));
    if (!imageio::validSide(width) || !imageio::validSide(height))
        return false;
    unsigned char tail[769];
    if (!readAt(file, size - 769, tail, sizeof(tail)) || tail[0] != 12)
        return false;
    std::memcpy(palette, tail + 1, kPaletteSize);
    return true;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, which jpegErrorExit
// casts to the whole struct.
struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    // libjpeg does not expect error_exit to return, so control goes back to the setjmp in
    // jpegPalette.
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegSilence(j_common_ptr, int)
{}

// Grey files load as 8-bit images with the grey ramp; the header says so.
bool jpegPalette(InputFile& file, unsigned char* palette)
{
    jpeg_decompress_struct info;
    // Cleared so that jpeg_destroy_decompress finds a null memory manager and does nothing if
    // creation itself fails.
    std::memset(&info, 0, sizeof(info));
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    // Volatile, since a plain local changed after setjmp has no defined value once longjmp returns
    // there.
    volatile bool grey = false;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file.handle());
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
            grey = info.jpeg_color_space == JCS_GRAYSCALE && info.image_width <= kMaxSide
                && info.image_height <= kMaxSide;
        }
    }
    // Reached both normally and after an error, so the decompressor is released on either path.
    jpeg_destroy_decompress(&info);
    if (grey)
        greyRamp(palette);
    return grey;
}

} // namespace

bool readImagePalette(const char* path, unsigned char* palette)
{
    if (path == nullptr || palette == nullptr)
        return false;
    const ImageLoader_TypeEnum type = ImageLoader::getImageTypeFromHeader(path);
    // An 8-bit MAP gives its palette to the Korva file reader; 16- and 32-bit
    // MAP files have none.
    if (type == ImageLoader_Unknown || type == ImageLoader_Map)
        return false;
    InputFile file(path);
    if (!file.isOpen())
        return false;
    switch (type) {
    case ImageLoader_Png:
        return pngPalette(file, palette);
    case ImageLoader_Bmp:
        return imageio::readBmpPalette(file, palette);
    case ImageLoader_Tga:
        return tgaPalette(file, palette);
    case ImageLoader_Jpeg:
        // libjpeg reads from the current position of the stdio handle, hence the rewind first.
        return file.seek(0) && jpegPalette(file, palette);
    case ImageLoader_Pcx:
        return pcxPalette(file, palette);
    default:
        return false;
    }
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
