/*
 * Converts PCX pictures to image records and back. Reading checks the header, has the gate admit
 * the size, takes the palette of a one-plane picture from the end of the file, then decodes one
 * scan line at a time into a row buffer and fills the record as its last step. Saving splits each
 * record row into planes, packs every plane line on its own and writes the palette behind the
 * pixel data. The run-length rule is shared by both directions: a byte with its two top bits set
 * is a count, and the byte after it is the value.
 */
#include "fileloaders/imageloader.h"
#include "fileloaders/imageloader_gate.h"
#include "fileloaders/imageloader_io.h"

#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {

using namespace imageio;

namespace {

constexpr unsigned kPcxHeaderSize = 128;
constexpr unsigned kPcxPaletteBlock = 769; // marker 12 and 256 x RGB
constexpr unsigned kPcxMaxRun = 63;

// The decoded data is one stream of scan lines: a run that a writer let
// cross the end of a line carries over into the next.
class PcxRleDecoder
{
public:
    explicit PcxRleDecoder(ByteStream& stream)
        : mStream(stream)
    {
    }

    // Fills `count` bytes; what the data does not cover stays 0.
    void decode(unsigned char* out, size_t count)
    {
        size_t i = 0;
        while (i < count) {
            // What is left of a run goes out before new data is read. With 4 bytes missing in the
            // line and a run of 10, 4 are written and mRun keeps 6 for the next call.
            if (mRun > 0) {
                const size_t take = count - i < mRun ? count - i : mRun;
                std::memset(out + i, mValue, take);
                i += take;
                mRun -= unsigned(take);
                continue;
            }
            const int b = mStream.next();
            if (b < 0)
                return;
            // The low six bits are the count: 0xC5 0x20 stands for five bytes of 0x20. A count of
            // zero uses up its value byte and yields nothing, and the loop goes on.
            if ((b & 0xC0) == 0xC0) {
                const int v = mStream.next();
                if (v < 0)
                    return;
                mRun = unsigned(b & 0x3F);
                mValue = uint8_t(v);
            } else {
                out[i++] = uint8_t(b);
            }
        }
    }

    // True once the data is used up and no run is left to finish.
    bool exhausted() { return mRun == 0 && mStream.atEnd(); }

private:
    ByteStream& mStream;
    unsigned mRun = 0;
    unsigned char mValue = 0;
};

} // namespace

// Packs one plane line and returns the number of bytes written, 0 for a null pointer. The caller
// must give out room for 2 * count bytes, the cost when each byte needs a count of its own.
int EncodePcxRleLine(unsigned char* bytes, unsigned char* out, unsigned int count)
{
    if (!bytes || !out)
        return 0;
    unsigned char* o = out;
    unsigned i = 0;
    while (i < count) {
        const unsigned char v = bytes[i];
        unsigned run = 1;
        // A run stops at 63, the largest count six bits hold: 100 equal bytes become runs of 63
        // and 37.
        while (i + run < count && run < kPcxMaxRun && bytes[i + run] == v)
            ++run;
        // A single byte of 0xC0 or more also needs a count, or the decoder would take it for one:
        // 0xFF is written as 0xC1 0xFF.
        if (run >= 2 || v >= 0xC0) {
            *o++ = uint8_t(0xC0 | run);
            *o++ = v;
        } else {
            *o++ = v;
        }
        i += run;
    }
    return int(o - out);
}

// Looks at the first two bytes only and lets versions 0 to 5 pass, so a file accepted here can
// still be refused by readPcx, which wants version 5.
bool ImageLoader::checkPcxHeader(const char* path)
{
    InputFile file(path);
    unsigned char h[2];
    return file.isOpen() && file.read(h, 2) && h[0] == 10 && h[1] < 6;
}

namespace imageio {

bool readPcx(const char* path, ImageLoader_Image* image, LoadGate& gate)
{
    if (!image)
        return false;
    InputFile file(path);
    unsigned char h[kPcxHeaderSize];
    if (!file.isOpen() || !file.read(h, sizeof(h)))
        return false;
    if (h[0] != 10 || h[1] != 5 || h[2] != 1 || h[3] != 8 || (h[65] != 1 && h[65] != 3))
        return false;
    // The corners in the header are inclusive: 0 and 319 give a width of 320. Signed 64-bit
    // arithmetic keeps a right edge left of the left one from wrapping to a huge width.
    const int64_t width = int64_t(get16(h + 8)) + 1 - get16(h + 4);
    const int64_t height = int64_t(get16(h + 10)) + 1 - get16(h + 6);
    const unsigned planes = h[65];
    const unsigned bytesPerLine = get16(h + 66);
    // A plane line must hold at least width bytes, as the copy loops below read that many from
    // each plane.
    if (!gate.admit(width, height) || bytesPerLine < width)
        return false;

    CBuffer palette;
    uint64_t dataEnd = file.size();
    if (planes == 1) {
        // Without this check the subtraction for dataEnd could wrap on a short file.
        if (file.size() < kPcxHeaderSize + kPcxPaletteBlock)
            return false;
        dataEnd = file.size() - kPcxPaletteBlock;
        unsigned char block[kPcxPaletteBlock];
        palette = allocZeroed(768);
        if (!palette)
            return gate.outOfMemory();
        if (!file.seek(dataEnd) || !file.read(block, sizeof(block)) || block[0] != 12)
            return false;
        std::memcpy(palette.get(), block + 1, 768);
        // Back to the start of the run-length data, since reading the palette moved the file
        // position to the end.
        file.seek(kPcxHeaderSize);
    }

    // One line spans all planes with their padding: 102 bytes per line and 3 planes give 306.
    const uint64_t lineBytes = uint64_t(bytesPerLine) * planes;
    // A run of 63 bytes costs two bytes of data.
    if (!decodedSizePlausible(lineBytes * uint64_t(height), dataEnd - kPcxHeaderSize, 32))
        return false;
    const unsigned depth = planes == 1 ? 8 : 32;
    const uint64_t rowBytes = uint64_t(width) * (depth / 8);
    CBuffer line = allocZeroed(lineBytes);
    if (!line)
        return gate.outOfMemory();

    RowBuffer rows(rowBytes, uint64_t(height));
    ByteStream stream(file, dataEnd - kPcxHeaderSize);
    PcxRleDecoder decoder(stream);
    // Rows the data does not reach stay 0.
    for (int64_t y = 0; y < height && !decoder.exhausted(); ++y) {
        // The decoder leaves bytes it has no data for untouched, so without clearing, the previous
        // line would show through in a truncated file.
        std::memset(line.get(), 0, size_t(lineBytes));
        decoder.decode(line.get(), size_t(lineBytes));
        unsigned char* dst = rows.row(uint64_t(y));
        if (!dst)
            return gate.outOfMemory();
        if (planes == 1) {
            std::memcpy(dst, line.get(), size_t(width));
            continue;
        }
        // The planes lie one after the other in the line, red first, each bytesPerLine long. The
        // record wants blue, green, red and a zero byte.
        const unsigned char* r = line.get();
        const unsigned char* g = r + bytesPerLine;
        const unsigned char* b = g + bytesPerLine;
        for (int64_t x = 0; x < width; ++x, dst += 4) {
            dst[0] = b[x];
            dst[1] = g[x];
            dst[2] = r[x];
            dst[3] = 0;
        }
    }
    CBuffer pixels = rows.finish(false);
    if (!pixels)
        return gate.outOfMemory();
    commitRecord(image, uint16_t(width), uint16_t(height), uint8_t(depth), false, std::move(pixels),
                 std::move(palette));
    return true;
}

} // namespace imageio

bool ImageLoader::savePcx(const char* path, ImageLoader_Image* image, int option)
{
    (void)option;
    if (!writableRecord(path, image))
        return false;
    const unsigned width = image->width;
    const unsigned height = image->height;
    // Rounds up to an even length: 101 becomes 102.
    const unsigned bytesPerLine = (width + 1) & ~1u;
    const unsigned planes = image->depth == 8 ? 1 : 3;

    unsigned char h[kPcxHeaderSize] = {};
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    put16(h + 8, width - 1);
    put16(h + 10, height - 1);
    put16(h + 12, 72);
    put16(h + 14, 72);
    // An 8-bit record puts its first 16 colours here; the full palette follows after the pixels.
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c)
            h[16 + 3 * i + c] = image->depth == 8 ? image->palette[3 * i + c] : uint8_t(15 - i);
    }
    h[65] = uint8_t(planes);
    put16(h + 66, bytesPerLine);
    put16(h + 68, 1);

    // Cleared once only: the row loop overwrites just the first width bytes of a plane, so the
    // padding byte stays 0 on every row.
    CBuffer line = allocZeroed(uint64_t(bytesPerLine) * planes);
    CBuffer out = allocZeroed(uint64_t(bytesPerLine) * 2);
    if (!line || !out)
        return false;

    OutputFile file(path);
    if (!file.isOpen() || !file.write(h, sizeof(h)))
        return false;
    const unsigned pixelBytes = image->depth / 8;
    unsigned char* r = line.get();
    unsigned char* g = r + bytesPerLine;
    unsigned char* b = g + bytesPerLine;
    for (unsigned y = 0; y < height; ++y) {
        const unsigned char* src = image->pixels + uint64_t(y) * width * pixelBytes;
        if (image->depth == 8) {
            std::memcpy(r, src, width);
        } else if (image->depth == 16) {
            for (unsigned x = 0; x < width; ++x)
                rgb565ToRgb(get16(src + 2 * x), r[x], g[x], b[x]);
        } else if (image->hasAlpha) {
            // The planes carry no alpha, so transparency is flattened over white.
            for (unsigned x = 0; x < width; ++x, src += 4) {
                r[x] = blendOverWhite(src[2], src[3]);
                g[x] = blendOverWhite(src[1], src[3]);
                b[x] = blendOverWhite(src[0], src[3]);
            }
        } else {
            for (unsigned x = 0; x < width; ++x, src += 4) {
                r[x] = src[2];
                g[x] = src[1];
                b[x] = src[0];
            }
        }
        // Each plane line is packed separately, so no run crosses a plane or line end.
        for (unsigned p = 0; p < planes; ++p) {
            const int n = EncodePcxRleLine(line.get() + p * bytesPerLine, out.get(), bytesPerLine);
            if (!file.write(out.get(), size_t(n)))
                return false;
        }
    }
    // The marker and 768 colour bytes form the 769-byte block that readPcx looks for at the end of
    // the file.
    if (image->depth == 8) {
        file.putByte(12);
        file.write(image->palette, 768);
    }
    return file.commit();
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
