/*
 * Reads BMP files into the ImageLoader_Image record and writes the record back out. On reading,
 * the info header is parsed and checked first, the gate then admits the size, the colour table is
 * read while the file still stands just past the headers, and only then is the pixel data sought.
 * Pixels come out as 8-bit indices, 16-bit words or four-byte pixels, top row first, and reach the
 * caller's image only through commitRecord() at the end. Writing emits the rows bottom-up and
 * fills in the file size last.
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

constexpr unsigned kBmpFileHeaderSize = 14;
constexpr unsigned kBmpRleMaxRun = 255;
constexpr unsigned kBmpRleMaxLiterals = 254;

struct BmpInfo
{
    unsigned headerSize = 0;
    int64_t width = 0;
    // Negative when the file's rows run top to bottom. In 64 bits, negating the lowest 32-bit
    // value cannot overflow.
    int64_t height = 0;
    unsigned bitCount = 0;
    unsigned compression = 0;
    unsigned colorsUsed = 0;
    uint32_t masks[4] = {}; // red, green, blue, alpha
    // Set for compression 3 only. Without it 16-bit pixels are taken as 5-5-5 and 32-bit ones are
    // copied as they are.
    bool hasMasks = false;
    bool hasAlphaMask = false;
};

// Header sizes that carry the four colour masks (red, green, blue, alpha)
// at byte 40: the 56 and 72-byte forms and the 108 and 124-byte headers that
// current image programs write, whose colour-space data is not needed here.
bool masksInHeader(unsigned headerSize)
{
    return headerSize == 56 || headerSize == 72 || headerSize == 108 || headerSize == 124;
}

// Reads the info header, taking only the fields its size says are there.
bool readBmpInfo(InputFile& file, BmpInfo& info)
{
    unsigned char h[124] = {};
    if (!file.read(h, 4))
        return false;
    info.headerSize = get32(h);
    // The accepted sizes also bound the read below: the largest, 124, is exactly the size of h.
    switch (info.headerSize) {
    case 12:
    case 16:
    case 40:
    case 56:
    case 64:
    case 72:
    case 108:
    case 124:
        break;
    default:
        return false;
    }
    if (!file.read(h + 4, info.headerSize - 4))
        return false;
    // The 12-byte form stores its sides in 16 bits each, so its bit count sits at byte 10 instead
    // of 14.
    if (info.headerSize == 12) {
        info.width = int16_t(get16(h + 4));
        info.height = int16_t(get16(h + 6));
        info.bitCount = get16(h + 10);
    } else {
        info.width = int32_t(get32(h + 4));
        info.height = int32_t(get32(h + 8));
        info.bitCount = get16(h + 14);
        // The 16-byte form ends before these fields, so they stay 0: no compression and a full
        // colour table.
        if (info.headerSize >= 40) {
            info.compression = get32(h + 16);
            info.colorsUsed = get32(h + 32);
        }
    }
    switch (info.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    // Only the pairs that mean something: RLE8 for 8 bits, RLE4 for 4 bits,
    // bit fields for 16 and 32 bits.
    switch (info.compression) {
    case 0:
        break;
    case 1:
        if (info.bitCount != 8)
            return false;
        break;
    case 2:
        if (info.bitCount != 4)
            return false;
        break;
    case 3:
        if (info.bitCount != 16 && info.bitCount != 32)
            return false;
        break;
    default:
        return false;
    }
    // Only the height may be negative. A zero side is refused here, so later code can subtract 1
    // from the height.
    const int64_t absHeight = info.height < 0 ? -info.height : info.height;
    if (!validSide(info.width) || !validSide(absHeight))
        return false;

    if (info.compression == 3) {
        info.hasMasks = true;
        if (masksInHeader(info.headerSize)) {
            for (int i = 0; i < 4; ++i)
                info.masks[i] = get32(h + 40 + 4 * i);
            info.hasAlphaMask = info.masks[3] != 0;
        } else {
            // Here the masks follow the header instead of being part of it. There are only three,
            // so the alpha mask stays 0.
            unsigned char m[12];
            if (!file.read(m, sizeof(m)))
                return false;
            for (int i = 0; i < 3; ++i)
                info.masks[i] = get32(m + 4 * i);
        }
    }
    return true;
}

// Turns the file's blue, green, red entries into red, green, blue triples. The file must stand
// right after the headers, and bitCount must be at most 8. Entries beyond those read are left
// alone, so callers pass 768 zeroed bytes.
bool readBmpColorTable(InputFile& file, const BmpInfo& info, unsigned char* palette)
{
    const unsigned maxEntries = 1u << info.bitCount;
    // For 4 bits, a count of 0 or 300 reads 16 entries and a count of 10 reads 10. The cap also
    // keeps the read within table.
    const unsigned entries = info.colorsUsed == 0 || info.colorsUsed > maxEntries ? maxEntries : info.colorsUsed;
    // The OS/2 2.x header (64 bytes) has four-byte entries like the Windows
    // headers; only the core header (and the 16-byte form) stores three.
    const bool triples = info.headerSize == 12 || info.headerSize == 16;
    const unsigned entrySize = triples ? 3 : 4;
    unsigned char table[256 * 4];
    if (!file.read(table, size_t(entries) * entrySize))
        return false;
    for (unsigned i = 0; i < entries; ++i) {
        palette[3 * i] = table[i * entrySize + 2];
        palette[3 * i + 1] = table[i * entrySize + 1];
        palette[3 * i + 2] = table[i * entrySize];
    }
    return true;
}

// A channel's mask, the shift to its lowest bit and, for a channel wider
// than 8 bits, the low bits dropped so that its high 8 bits remain.
struct BitField
{
    uint32_t mask;
    unsigned shift;
    unsigned drop;

    uint8_t value(uint32_t pixel) const { return uint8_t(((pixel & mask) >> shift) >> drop); }
};

// Measures the mask from its lowest set bit to its highest. For 0x3FF00000 the shift is 20 and the
// width 10, so 2 bits are dropped and a full channel of 1023 becomes 255. An empty mask makes
// value() return 0 for every pixel.
BitField bitField(uint32_t mask)
{
    unsigned shift = 0;
    unsigned width = 0;
    if (mask) {
        while (!(mask & (1u << shift)))
            ++shift;
        // The bound is tested first because shifting a 32-bit value by 32 is undefined; a mask
        // that reaches bit 31 gets that far.
        while (shift + width < 32 && (mask >> (shift + width)))
            ++width;
    }
    return {mask, shift, width > 8 ? width - 8 : 0};
}

// Converts one file row without its padding. dst must hold 1 byte a pixel for up to 8 bits, 2
// bytes for 16 bits and 4 bytes for 24 and 32 bits.
void convertBmpRow(const unsigned char* src, unsigned char* dst, unsigned width, const BmpInfo& info)
{
    switch (info.bitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 takes byte 1 shifted right by 5.
        for (unsigned x = 0; x < width; ++x)
            dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    case 4:
        // The high half comes first: x = 4 and x = 5 both read byte 2, its upper and then its
        // lower four bits.
        for (unsigned x = 0; x < width; ++x)
            dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
        break;
    case 8:
        std::memcpy(dst, src, width);
        break;
    case 16: {
        const uint32_t* m = info.masks;
        const bool is444 = info.hasMasks && m[0] == 0x0F00 && m[1] == 0x00F0 && m[2] == 0x000F;
        const bool is555 = !info.hasMasks || (m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F);
        if (is444) {
            for (unsigned x = 0; x < width; ++x) {
                const uint16_t v = get16(src + 2 * x);
                // Each 4-bit channel moves to the top of its 5-6-5 field and the bits below stay
                // 0, so 0x0FFF becomes 0xF79E.
                put16(dst + 2 * x, ((v & 0x0F00) << 4) | ((v & 0x00F0) << 3) | ((v & 0x000F) << 1));
            }
        } else if (is555) {
            for (unsigned x = 0; x < width; ++x)
                put16(dst + 2 * x, rgb555To565(get16(src + 2 * x)));
        } else {
            std::memcpy(dst, src, size_t(width) * 2);
        }
        break;
    }
    case 24:
        for (unsigned x = 0; x < width; ++x, src += 3, dst += 4) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            // Filler only: readBmp never sets hasAlpha for 24-bit files.
            dst[3] = 0;
        }
        break;
    default:
        if (!info.hasMasks) {
            std::memcpy(dst, src, size_t(width) * 4);
        } else {
            // Without an alpha mask, a.value() gives 0, so the fourth byte is cleared whatever the
            // file holds there.
            const BitField r = bitField(info.masks[0]), g = bitField(info.masks[1]), b = bitField(info.masks[2]),
                           a = bitField(info.masks[3]);
            for (unsigned x = 0; x < width; ++x, src += 4, dst += 4) {
                const uint32_t p = get32(src);
                dst[0] = b.value(p);
                dst[1] = g.value(p);
                dst[2] = r.value(p);
                dst[3] = a.value(p);
            }
        }
        break;
    }
}

// RLE8 and RLE4 into 8-bit indices, rows in file order. Runs and deltas
// that leave the image are clipped; the loop ends with the data, so every
// step consumes bytes. False when memory runs out.
bool decodeBmpRle(ByteStream& in, RowBuffer& rows, unsigned width, unsigned height, bool rle4)
{
    // Deltas can carry x past the width; put() then draws nothing until a line end sets x back to
    // 0. y never goes back.
    uint64_t x = 0, y = 0;
    unsigned char* line = nullptr;
    // No drawable row has this number, so the first pixel fetches its row. Later fetches happen
    // only when y changes, and the pointer stays valid in between because only rows.row() can move
    // the buffer.
    uint64_t lineY = height;
    bool failed = false;
    auto put = [&](unsigned char v) {
        if (x < width && y < height) {
            if (lineY != y) {
                lineY = y;
                line = rows.row(y);
                // y is below height here, so a null row means the buffer could not grow; the flag
                // then ends the outer loop.
                failed = failed || !line;
            }
            if (line)
                line[x] = v;
        }
        ++x;
    };
    unsigned char literal[256];
    while (y < height && !failed) {
        const int n = in.next();
        const int v = in.next();
        if (n < 0 || v < 0)
            return !failed;
        if (n > 0) {
            // For RLE4 the two halves of v alternate: the bytes 05 A3 give the pixels A, 3, A, 3,
            // A.
            for (int i = 0; i < n && x < width; ++i)
                put(rle4 ? ((i & 1) ? (v & 0x0F) : (v >> 4)) : uint8_t(v));
            continue;
        }
        if (v == 0) {
            x = 0;
            ++y;
        } else if (v == 1) {
            return !failed;
        } else if (v == 2) {
            const int dx = in.next();
            const int dy = in.next();
            if (dx < 0 || dy < 0)
                return !failed;
            // Skipped pixels keep index 0, since RowBuffer zeroes the memory it adds.
            x += unsigned(dx);
            y += unsigned(dy);
        } else {
            // Literals are padded to an even number of bytes: 5 pixels take 3 + 1 bytes in RLE4
            // and 5 + 1 in RLE8. v is between 3 and 255 here, so padded is at most 256, the size
            // of literal.
            const size_t bytes = rle4 ? (size_t(v) + 1) / 2 : size_t(v);
            const size_t padded = bytes + (bytes & 1);
            const size_t got = in.read(literal, padded);
            // After a short read, the pixels that did arrive are still drawn; the test against got
            // keeps leftover bytes of an earlier literal out.
            for (int i = 0; i < v && size_t(rle4 ? i / 2 : i) < got && x < width; ++i) {
                const unsigned char b = literal[rle4 ? i / 2 : i];
                put(rle4 ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            if (got < padded)
                return !failed;
        }
    }
    return !failed;
}

} // namespace

namespace imageio {

// Fetches just the palette from an open file, wherever it stands, and fails for images deeper than
// 8 bits. The table is built aside, so palette changes only on success, with unused entries 0.
bool readBmpPalette(InputFile& file, unsigned char* palette)
{
    unsigned char fh[kBmpFileHeaderSize];
    BmpInfo info;
    if (!file.seek(0) || !file.read(fh, sizeof(fh)) || get16(fh) != 0x4D42 || !readBmpInfo(file, info)
        || info.bitCount > 8)
        return false;
    unsigned char table[768] = {};
    if (!readBmpColorTable(file, info, table))
        return false;
    std::memcpy(palette, table, sizeof(table));
    return true;
}

} // namespace imageio

// Packs one row of 8-bit indices as RLE8 and returns the byte count; the caller adds the line-end
// pair. out needs twice count bytes and scratch kBmpRleMaxLiterals. Equal pixels from 4 up become
// a count and a value, while shorter runs gather in scratch as literals: 7 7 7 7 7 1 2 3 gives 5
// 7, then 0 3 1 2 3 and a padding 0.
int EncodeBmpRleLine(unsigned char* pixels, unsigned char* out, int count, unsigned char* scratch)
{
    if (!pixels || !out || !scratch || count <= 0)
        return 0;
    unsigned char* o = out;
    int pending = 0;
    auto flush = [&]() {
        // After a 0 byte, the values 0, 1 and 2 mean line end, image end and delta, so one or two
        // literals must go out as runs of length 1.
        if (pending >= 3) {
            *o++ = 0;
            *o++ = uint8_t(pending);
            std::memcpy(o, scratch, size_t(pending));
            o += pending;
            if (pending & 1)
                *o++ = 0;
        } else {
            for (int k = 0; k < pending; ++k) {
                *o++ = 1;
                *o++ = scratch[k];
            }
        }
        pending = 0;
    };
    int i = 0;
    while (i < count) {
        const unsigned char v = pixels[i];
        int run = 1;
        while (i + run < count && run < int(kBmpRleMaxRun) && pixels[i + run] == v)
            ++run;
        if (run >= 4) {
            // The gathered literals lie to the left of this run and must be written before it.
            flush();
            *o++ = uint8_t(run);
            *o++ = v;
        } else {
            for (int k = 0; k < run; ++k) {
                scratch[pending] = v;
                // Flushing at the limit keeps the count within one byte and scratch within its
                // size.
                if (++pending == int(kBmpRleMaxLiterals))
                    flush();
            }
        }
        i += run;
    }
    flush();
    return int(o - out);
}

// Tests the two signature bytes alone, so readBmp can still refuse a file that passes.
bool ImageLoader::checkBmpHeader(const char* path)
{
    InputFile file(path);
    unsigned char sig[2];
    return file.isOpen() && file.read(sig, 2) && sig[0] == 'B' && sig[1] == 'M';
}

namespace imageio {

// The image is left untouched unless this returns true. After the gate has admitted the size, a
// plain false is reported as damaged data, so memory failures have to return through
// gate.outOfMemory().
bool readBmp(const char* path, ImageLoader_Image* image, LoadGate& gate)
{
    if (!image)
        return false;
    InputFile file(path);
    unsigned char fh[kBmpFileHeaderSize];
    if (!file.isOpen() || !file.read(fh, sizeof(fh)) || get16(fh) != 0x4D42)
        return false;
    BmpInfo info;
    if (!readBmpInfo(file, info) || !gate.admit(info.width, info.height < 0 ? -info.height : info.height))
        return false;

    CBuffer palette;
    // Must come before the seek to the pixel data, as the table is found only by the file's
    // current position.
    if (info.bitCount < 16) {
        palette = allocZeroed(768);
        if (!palette)
            return gate.outOfMemory();
        if (!readBmpColorTable(file, info, palette.get()))
            return false;
    }
    // The data starts where the file header says; writers that leave the
    // offset 0 get the data right after the headers.
    const uint64_t offset = get32(fh + 10);
    if (offset != 0) {
        if (offset < kBmpFileHeaderSize + info.headerSize || !file.seek(offset))
            return false;
    }

    const unsigned width = unsigned(info.width);
    const bool bottomUp = info.height > 0;
    const unsigned height = unsigned(bottomUp ? info.height : -info.height);
    const unsigned depth = info.bitCount <= 8 ? 8 : (info.bitCount == 16 ? 16 : 32);
    const uint64_t rowBytes = uint64_t(width) * (depth / 8);
    // Needs 64 bits: 32768 by 32768 pixels of 4 bytes are exactly 2^32.
    const uint64_t pixelBytes = rowBytes * height;

    if (info.compression == 1 || info.compression == 2) {
        // Deltas and early ends may leave most of an RLE image unwritten,
        // so only a sane bound applies.
        if (!decodedSizePlausible(pixelBytes, file.remaining(), 128))
            return false;
        RowBuffer rows(rowBytes, height);
        ByteStream stream(file, file.remaining());
        if (!decodeBmpRle(stream, rows, width, height, info.compression == 2))
            return gate.outOfMemory();
        CBuffer pixels = rows.finish(bottomUp);
        if (!pixels)
            return gate.outOfMemory();
        commitRecord(image, uint16_t(width), uint16_t(height), 8, false, std::move(pixels), std::move(palette));
        return true;
    }

    // Rows are padded to 4 bytes. At 24 bits and width 5 a row holds 120 bits, so stride is 16 and
    // lastRowBytes 15.
    const uint64_t stride = ((uint64_t(info.bitCount) * width + 31) & ~uint64_t(31)) / 8;
    const uint64_t lastRowBytes = (uint64_t(info.bitCount) * width + 7) / 8;
    // The last row's padding is often left out.
    if (stride * (height - 1) + lastRowBytes > file.remaining())
        return false;
    CBuffer pixels = allocZeroed(pixelBytes);
    CBuffer fileRow = allocZeroed(stride);
    if (!pixels || !fileRow)
        return gate.outOfMemory();
    for (unsigned y = 0; y < height; ++y) {
        const size_t want = size_t(y + 1 == height ? lastRowBytes : stride);
        if (!file.read(fileRow.get(), want))
            return false;
        // With 3 rows, the first row of a bottom-up file lands in row 2.
        const unsigned destRow = bottomUp ? height - 1 - y : y;
        convertBmpRow(fileRow.get(), pixels.get() + destRow * rowBytes, width, info);
    }

    bool hasAlpha = false;
    // A fourth byte that is 0 in every pixel is taken as unused; read as alpha, it would make the
    // whole picture transparent.
    if (info.bitCount == 32)
        hasAlpha = (!info.hasMasks || info.hasAlphaMask) && !alphaAllZero(pixels.get(), uint64_t(width) * height);
    commitRecord(image, uint16_t(width), uint16_t(height), uint8_t(depth), hasAlpha, std::move(pixels),
                 std::move(palette));
    return true;
}

} // namespace imageio

// Depth 8 is written as RLE8 when option is 1, otherwise raw. Depth 32 shrinks to 24 bits unless
// hasAlpha is set.
bool ImageLoader::saveBmp(const char* path, ImageLoader_Image* image, int option)
{
    if (!writableRecord(path, image))
        return false;
    const unsigned width = image->width;
    const unsigned height = image->height;
    const bool rle = image->depth == 8 && option == 1;
    const unsigned bitCount = image->depth == 32 ? (image->hasAlpha ? 32 : 24) : image->depth;
    // The two headers take 14 + 40 = 54 bytes; three masks add 12, and 256 table entries of 4
    // bytes add 1024.
    const uint32_t offset = image->depth == 8 ? 1078 : (image->depth == 16 ? 66 : 54);
    const uint64_t stride = ((uint64_t(bitCount) * width + 31) & ~uint64_t(31)) / 8;
    // The size fields are 32 bits; RLE8 never grows past twice the raw size.
    if (offset + stride * height * (rle ? 2 : 1) > UINT32_MAX)
        return false;

    // Fields not set below stay 0: the file size at byte 2 until the end, and the colour count at
    // byte 46, where 0 stands for the full table.
    unsigned char h[54] = {};
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 10, offset);
    put32(h + 14, 40);
    put32(h + 18, width);
    put32(h + 22, height);
    put16(h + 26, 1);
    put16(h + 28, bitCount);
    put32(h + 30, rle ? 1 : (image->depth == 16 ? 3 : 0));

    OutputFile file(path);
    if (!file.isOpen() || !file.write(h, sizeof(h)))
        return false;
    if (image->depth == 16) {
        // Uncompressed 16-bit pixels would be read as 5-5-5, so the record's 5-6-5 words need
        // compression 3 and these masks.
        unsigned char masks[12];
        put32(masks, 0xF800);
        put32(masks + 4, 0x07E0);
        put32(masks + 8, 0x001F);
        file.write(masks, sizeof(masks));
    } else if (image->depth == 8) {
        unsigned char table[1024];
        for (int i = 0; i < 256; ++i) {
            table[4 * i] = image->palette[3 * i + 2];
            table[4 * i + 1] = image->palette[3 * i + 1];
            table[4 * i + 2] = image->palette[3 * i];
            table[4 * i + 3] = 0;
        }
        file.write(table, sizeof(table));
    }

    const uint64_t rowBytes = uint64_t(width) * (image->depth / 8);
    if (rle) {
        // Worst case: literal runs of 254 cost 2 + 254 bytes, shorter tails
        // 2 bytes a pixel, plus the line-end pair.
        CBuffer out = allocZeroed(uint64_t(width) * 2 + 8);
        CBuffer scratch = allocZeroed(kBmpRleMaxLiterals);
        if (!out || !scratch)
            return false;
        // The test precedes the decrement, so row runs from height - 1 to 0 without wrapping in
        // the body.
        for (unsigned row = height; row-- > 0;) {
            int n = EncodeBmpRleLine(image->pixels + row * rowBytes, out.get(), int(width), scratch.get());
            out[n++] = 0;
            // The pair 0 0 ends a line; row 0 is written last and gets 0 1, which ends the image.
            out[n++] = row == 0 ? 1 : 0;
            if (!file.write(out.get(), size_t(n)))
                return false;
        }
    } else {
        // Each row overwrites the same leading bytes, so the padding behind them stays 0
        // throughout.
        CBuffer line = allocZeroed(stride);
        if (!line)
            return false;
        for (unsigned row = height; row-- > 0;) {
            const unsigned char* src = image->pixels + row * rowBytes;
            if (bitCount == 24) {
                unsigned char* d = line.get();
                for (unsigned x = 0; x < width; ++x, d += 3, src += 4) {
                    d[0] = src[0];
                    d[1] = src[1];
                    d[2] = src[2];
                }
            } else {
                std::memcpy(line.get(), src, size_t(rowBytes));
            }
            if (!file.write(line.get(), size_t(stride)))
                return false;
        }
    }

    // The length of RLE data is known only now, so the size is patched in at byte 2, before
    // commit().
    const uint64_t fileSize = file.position();
    unsigned char size[4];
    put32(size, uint32_t(fileSize));
    if (!file.seek(2) || !file.write(size, 4))
        return false;
    return file.commit();
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
