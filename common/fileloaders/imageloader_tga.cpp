/*
 * Converts TGA pictures to image records and back, raw or run-length packed. Reading goes strictly
 * forward through the file: header, description, colour map, then pixel rows, each converted to
 * the record's layout and mirrored where the header asks for it. Packet state is kept in a decoder
 * object between rows. Saving writes the header and map, then the rows from last to first, and the
 * raw and packed paths share one function that lays out a row, so both store the same pixels.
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

// Header values as they stand in the file, so pixelDepth can still be 15. They may be relied on
// only after parseTgaHeader has returned true.
struct TgaHeader {
    unsigned idLength;
    unsigned colorMapType;
    unsigned imageType;
    unsigned colorMapFirst;
    unsigned colorMapLength;
    unsigned colorMapEntrySize;
    unsigned width;
    unsigned height;
    unsigned pixelDepth;
    unsigned descriptor;
};

constexpr int kTgaHeaderSize = 18;
// A packet header holds the count less one in seven bits, so 128 is the longest packet.
constexpr int kTgaMaxPacket = 128;

bool parseTgaHeader(const unsigned char* h, TgaHeader& t)
{
    t.idLength = h[0];
    t.colorMapType = h[1];
    t.imageType = h[2];
    t.colorMapFirst = get16(h + 3);
    t.colorMapLength = get16(h + 5);
    t.colorMapEntrySize = h[7];
    t.width = get16(h + 12);
    t.height = get16(h + 14);
    t.pixelDepth = h[16];
    t.descriptor = h[17];

    if (t.colorMapType > 1)
        return false;
    // Bit 8 marks run-length data, so types 9, 10 and 11 fall to kinds 1, 2 and 3: mapped, true
    // colour and grey. A mapped picture must bring its map.
    const unsigned kind = t.imageType & ~8u;
    if (kind < 1 || kind > 3 || (kind == 1 && t.colorMapType != 1))
        return false;
    // One byte per pixel goes with mapped and grey pictures, the larger depths with true colour
    // only.
    switch (t.pixelDepth) {
    case 8:
        if (t.imageType != 1 && t.imageType != 3 && t.imageType != 9 && t.imageType != 11)
            return false;
        break;
    case 15:
    case 16:
    case 24:
    case 32:
        if (t.imageType != 2 && t.imageType != 10)
            return false;
        break;
    default:
        return false;
    }
    if (t.colorMapType == 1) {
        // The last entry has to stay inside 256 colours: first 200 with length 56 fits, length 57
        // is refused. readTgaColorMap depends on this for both its buffer and the palette.
        if (t.colorMapLength < 1 || t.colorMapLength > 256 || t.colorMapFirst + t.colorMapLength > 256)
            return false;
        const unsigned e = t.colorMapEntrySize;
        if (e != 15 && e != 16 && e != 24 && e != 32)
            return false;
    }
    return validSide(t.width) && validSide(t.height);
}

// Packet state survives from one row to the next: writers are allowed to
// let a packet run across the row end.
class TgaRleDecoder
{
public:
    TgaRleDecoder(ByteStream& stream, unsigned pixelSize)
        : mStream(stream)
        , mPixelSize(pixelSize)
    {
    }

    // Fills one row; what the data does not cover stays 0.
    void decodeRow(unsigned char* row, unsigned width)
    {
        unsigned x = 0;
        while (x < width) {
            // A new header is read only when the previous packet is used up, which is how a packet
            // carries over from the row before.
            if (mLeft == 0 && !startPacket())
                return;
            // With width 100, x at 90 and 20 pixels left in the packet, 10 are taken now and 10
            // stay for the next row.
            unsigned take = width - x < mLeft ? width - x : mLeft;
            unsigned char* dst = row + size_t(x) * mPixelSize;
            if (mRun) {
                for (unsigned i = 0; i < take; ++i, dst += mPixelSize)
                    std::memcpy(dst, mPixel, mPixelSize);
            } else {
                const size_t bytes = size_t(take) * mPixelSize;
                if (mStream.read(dst, bytes) != bytes) {
                    // Dropping the rest of the packet lets exhausted() become true, so the caller
                    // stops asking for rows.
                    mLeft = 0;
                    mEnded = true;
                    return;
                }
            }
            x += take;
            mLeft -= take;
        }
    }

    // True once the data is used up and no packet is left to finish.
    bool exhausted() { return mLeft == 0 && (mEnded || mStream.atEnd()); }

private:
    bool startPacket()
    {
        if (mEnded)
            return false;
        const int header = mStream.next();
        if (header < 0) {
            mEnded = true;
            return false;
        }
        // Adding one means a packet is never empty, so decodeRow always moves on: 0x83 is a run of
        // four pixels, 0x03 is four raw pixels.
        mLeft = unsigned(header & 0x7F) + 1;
        mRun = (header & 0x80) != 0;
        // The repeated pixel is read once and kept in mPixel, because the run may still be needed
        // in the next row.
        if (mRun && mStream.read(mPixel, mPixelSize) != mPixelSize) {
            mEnded = true;
            mLeft = 0;
            return false;
        }
        return true;
    }

    ByteStream& mStream;
    unsigned mPixelSize;
    unsigned mLeft = 0;
    bool mRun = false;
    bool mEnded = false;
    // Four bytes are the largest pixel the reader passes in, so a larger mPixelSize would overrun
    // this.
    unsigned char mPixel[4] = {};
};

// One file row (in file pixel layout) into one record row.
void convertTgaRow(const unsigned char* src, unsigned char* dst, unsigned width, unsigned fileDepth, bool mirror)
{
    // Mirroring walks the target backwards from its last pixel: with width 4, file pixel 0 lands
    // at position 3.
    const int step = mirror ? -1 : 1;
    const size_t start = mirror ? width - 1 : 0;
    switch (fileDepth) {
    case 8: {
        unsigned char* d = dst + start;
        for (unsigned x = 0; x < width; ++x, d += step)
            *d = src[x];
        break;
    }
    // 15-bit files come here too, as readTga rounds their depth up to 16.
    case 16: {
        unsigned char* d = dst + start * 2;
        for (unsigned x = 0; x < width; ++x, d += 2 * step)
            put16(d, rgb555To565(get16(src + 2 * x)));
        break;
    }
    // File and record both keep blue, green, red; only the zero fourth byte is added.
    case 24: {
        unsigned char* d = dst + start * 4;
        for (unsigned x = 0; x < width; ++x, d += 4 * step) {
            d[0] = src[3 * x];
            d[1] = src[3 * x + 1];
            d[2] = src[3 * x + 2];
            d[3] = 0;
        }
        break;
    }
    // 32-bit pixels have the same layout on both sides, so an unmirrored row is copied whole,
    // alpha included.
    default: {
        if (!mirror) {
            std::memcpy(dst, src, size_t(width) * 4);
            break;
        }
        unsigned char* d = dst + start * 4;
        for (unsigned x = 0; x < width; ++x, d -= 4)
            std::memcpy(d, src + 4 * x, 4);
        break;
    }
    }
}

bool readTgaColorMap(InputFile& file, const TgaHeader& t, unsigned char* palette)
{
    // A 15-bit entry occupies two bytes, and dividing 15 by 8 would give one.
    const unsigned entryBits = t.colorMapEntrySize == 15 ? 16 : t.colorMapEntrySize;
    const unsigned entryBytes = entryBits / 8;
    unsigned char map[256 * 4];
    // The map is read even without a palette to fill, since the pixel data starts behind it.
    if (!file.read(map, size_t(t.colorMapLength) * entryBytes))
        return false;
    if (!palette)
        return true; // a map the pixels do not use
    for (unsigned i = 0; i < t.colorMapLength; ++i) {
        const unsigned char* e = map + i * entryBytes;
        // File entry 0 belongs to index colorMapFirst: with a first index of 16 it goes to palette
        // bytes 48 to 50. Indexes outside the map keep what the caller put there.
        unsigned char* p = palette + 3 * (t.colorMapFirst + i);
        if (entryBytes == 2) {
            rgb565ToRgb(rgb555To565(get16(e)), p[0], p[1], p[2]);
        } else {
            // The file stores blue first and the palette red first. A fourth byte is ignored.
            p[0] = e[2];
            p[1] = e[1];
            p[2] = e[0];
        }
    }
    return true;
}

// File pixels of one record row, as the writer lays them out.
void packTgaRow(const ImageLoader_Image* image, unsigned y, unsigned char* out)
{
    // The caller provides width * tgaFilePixelSize(image) bytes in out, and the branches below
    // must stay in step with that function.
    const unsigned width = image->width;
    const unsigned char* src = image->pixels + size_t(y) * width * (image->depth / 8);
    if (image->depth == 8 || (image->depth == 32 && image->hasAlpha)) {
        std::memcpy(out, src, size_t(width) * (image->depth / 8));
    } else if (image->depth == 16) {
        // The red, green and blue results go to bytes 2, 1 and 0, as the file wants blue first.
        for (unsigned x = 0; x < width; ++x, out += 3)
            rgb565ToRgb(get16(src + 2 * x), out[2], out[1], out[0]);
    } else {
        for (unsigned x = 0; x < width; ++x, out += 3, src += 4) {
            out[0] = src[0];
            out[1] = src[1];
            out[2] = src[2];
        }
    }
}

// Gives 1 byte for 8-bit records, 4 for 32-bit ones with alpha and 3 for the rest, 16-bit
// included. It has to agree with packTgaRow and with the pixel depth saveTga puts in the header.
unsigned tgaFilePixelSize(const ImageLoader_Image* image)
{
    return image->depth == 8 ? 1 : (image->depth == 32 && image->hasAlpha ? 4 : 3);
}

template <unsigned N>
inline bool samePixel(const unsigned char* a, const unsigned char* b)
{
    return std::memcmp(a, b, N) == 0;
}

// Runs of four or more equal pixels become run packets; shorter ones collect in scratch and go out
// as raw packets. With one-byte pixels, A B B C C C C becomes 02 A B B, then 83 C. The scratch
// buffer needs room for 128 pixels of N bytes.
template <unsigned N>
int encodeTgaRle(const unsigned char* pixels, unsigned char* out, int count, unsigned char* scratch)
{
    unsigned char* o = out;
    int pending = 0;
    auto flush = [&]() {
        if (pending == 0)
            return;
        *o++ = uint8_t(pending - 1);
        std::memcpy(o, scratch, size_t(pending) * N);
        o += size_t(pending) * N;
        pending = 0;
    };
    int i = 0;
    while (i < count) {
        const unsigned char* p = pixels + size_t(i) * N;
        int run = 1;
        while (i + run < count && run < kTgaMaxPacket && samePixel<N>(p, p + size_t(run) * N))
            ++run;
        if (run >= 4) {
            // Pixels still waiting come earlier in the row, so they must be written before the
            // run.
            flush();
            *o++ = uint8_t(0x80 | (run - 1));
            std::memcpy(o, p, N);
            o += N;
        } else {
            for (int k = 0; k < run; ++k) {
                std::memcpy(scratch + size_t(pending) * N, p + size_t(k) * N, N);
                // Flushed at 128, where both the scratch buffer and the packet count are full.
                if (++pending == kTgaMaxPacket)
                    flush();
            }
        }
        i += run;
    }
    // Writes what is still waiting at the row end, so no packet written here crosses into another
    // row.
    flush();
    return int(o - out);
}

bool encodeTgaRleImage(ImageLoader_Image* image, FILE* file, int depth, bool alpha)
{
    // Depth and alpha must match what the calling function stands for, so a record of another kind
    // is refused rather than written in the wrong layout.
    if (!image || !file || !image->pixels || image->depth != depth || !validSide(image->width)
        || !validSide(image->height) || (depth == 32 && bool(image->hasAlpha) != alpha))
        return false;
    const unsigned width = image->width;
    const unsigned pixelSize = tgaFilePixelSize(image);
    // A raw packet costs one byte per 128 pixels more than the pixels.
    CBuffer line = allocZeroed(uint64_t(width) * pixelSize);
    // For 300 pixels that form no run, three raw headers are needed, and 300 / 128 + 2 leaves room
    // for four.
    CBuffer out = allocZeroed(uint64_t(width) * pixelSize + width / kTgaMaxPacket + 2);
    CBuffer scratch = allocZeroed(kTgaMaxPacket * 4);
    if (!line || !out || !scratch)
        return false;
    // Starts at the last row, because saveTga leaves the top-down bit of the header clear. The
    // test before the decrement lets the unsigned counter handle row 0 and then stop.
    for (unsigned row = image->height; row-- > 0;) {
        packTgaRow(image, row, line.get());
        const int n = EncodeTgaRleLine(line.get(), out.get(), int(width), int(pixelSize), scratch.get());
        if (std::fwrite(out.get(), 1, size_t(n), file) != size_t(n))
            return false;
    }
    return true;
}

} // namespace

// Packs count pixels and returns the number of bytes written, or 0 for a null pointer, a count
// below 1 or a pixel size outside 1 to 4.
int EncodeTgaRleLine(unsigned char* pixels, unsigned char* out, int count, int pixelSize, unsigned char* scratch)
{
    if (!pixels || !out || !scratch || count <= 0)
        return 0;
    switch (pixelSize) {
    case 1:
        return encodeTgaRle<1>(pixels, out, count, scratch);
    case 2:
        return encodeTgaRle<2>(pixels, out, count, scratch);
    case 3:
        return encodeTgaRle<3>(pixels, out, count, scratch);
    case 4:
        return encodeTgaRle<4>(pixels, out, count, scratch);
    default:
        return 0;
    }
}

bool EncodeTgaRleImage8(ImageLoader_Image* image, FILE* file)
{
    return encodeTgaRleImage(image, file, 8, false);
}

// Takes 16-bit records, but the file receives three bytes per pixel, because packTgaRow expands
// them.
bool EncodeTgaRleImage16(ImageLoader_Image* image, FILE* file)
{
    return encodeTgaRleImage(image, file, 16, false);
}

// The 24 refers to the file: the record itself has 32 bits and no alpha.
bool EncodeTgaRleImage24(ImageLoader_Image* image, FILE* file)
{
    return encodeTgaRleImage(image, file, 32, false);
}

bool EncodeTgaRleImage32(ImageLoader_Image* image, FILE* file)
{
    return encodeTgaRleImage(image, file, 32, true);
}

// Runs the same header checks as readTga but does not ask the gate, so loading can still be
// refused for size.
bool ImageLoader::checkTgaHeader(const char* path)
{
    InputFile file(path);
    unsigned char h[kTgaHeaderSize];
    TgaHeader t;
    return file.isOpen() && file.read(h, sizeof(h)) && parseTgaHeader(h, t);
}

namespace imageio {

bool readTga(const char* path, ImageLoader_Image* image, LoadGate& gate)
{
    if (!image)
        return false;
    InputFile file(path);
    unsigned char h[kTgaHeaderSize];
    TgaHeader t;
    if (!file.isOpen() || !file.read(h, sizeof(h)) || !parseTgaHeader(h, t) || !gate.admit(t.width, t.height))
        return false;

    // idLength comes from a single byte and is at most 255, so the last character stays 0.
    char description[256] = {};
    if (!file.read(description, t.idLength))
        return false;

    const unsigned fileDepth = t.pixelDepth == 15 ? 16 : t.pixelDepth;
    const unsigned kind = t.imageType & ~8u;
    CBuffer palette;
    // Only 8-bit pictures get a palette: a grey ramp for kind 3, and the file's map for kind 1.
    if (fileDepth == 8) {
        palette = allocZeroed(768);
        if (!palette)
            return gate.outOfMemory();
        if (kind == 3) {
            for (unsigned i = 0; i < 256; ++i)
                std::memset(palette.get() + 3 * i, int(i), 3);
        }
    }
    // A grey picture that also brings a map has it read past and keeps its ramp.
    if (t.colorMapType == 1 && !readTgaColorMap(file, t, kind == 1 ? palette.get() : nullptr))
        return false;

    const unsigned width = t.width;
    const unsigned height = t.height;
    const unsigned filePixelSize = fileDepth / 8;
    const uint64_t fileRowBytes = uint64_t(width) * filePixelSize;
    const uint64_t dataBytes = fileRowBytes * height;
    const bool rle = (t.imageType & 8) != 0;
    // Raw data must be there in full; run-length data may decode to at most
    // 128 pixels per packet of 1 + pixel size bytes.
    if (rle ? !decodedSizePlausible(dataBytes, file.remaining(), kTgaMaxPacket) : dataBytes > file.remaining())
        return false;

    // 24-bit pixels widen to 32 in the record, so file rows and record rows can differ in size: at
    // width 100, 300 bytes against 400.
    const unsigned depth = fileDepth == 24 ? 32 : fileDepth;
    const uint64_t rowBytes = uint64_t(width) * (depth / 8);
    CBuffer fileRow = allocZeroed(fileRowBytes);
    if (!fileRow)
        return gate.outOfMemory();

    // Bit 0x20 set means the first file row is the top one, and bit 0x10 set means pixels run from
    // right to left.
    const bool bottomUp = (t.descriptor & 0x20) == 0;
    const bool mirror = (t.descriptor & 0x10) != 0;
    RowBuffer rows(rowBytes, height);
    ByteStream stream(file, file.remaining());
    TgaRleDecoder decoder(stream, filePixelSize);
    for (unsigned y = 0; y < height; ++y) {
        if (rle) {
            // Rows the data does not reach stay 0.
            if (decoder.exhausted())
                break;
            std::memset(fileRow.get(), 0, size_t(fileRowBytes));
            decoder.decodeRow(fileRow.get(), width);
        } else if (!file.read(fileRow.get(), size_t(fileRowBytes))) {
            // A raw row that cannot be read in full fails the load, whereas run-length data that
            // ends early leaves the remaining rows at 0.
            return false;
        }
        unsigned char* row = rows.row(y);
        if (!row)
            return gate.outOfMemory();
        convertTgaRow(fileRow.get(), row, width, fileDepth, mirror);
    }
    // The rows were stored in file order, so the row direction is passed on here.
    CBuffer pixels = rows.finish(bottomUp);
    if (!pixels)
        return gate.outOfMemory();

    // Files whose alpha bytes are all 0 load as having no alpha; otherwise the whole picture would
    // be fully transparent.
    const bool hasAlpha = fileDepth == 32 && !alphaAllZero(pixels.get(), uint64_t(width) * height);
    commitRecord(image, uint16_t(width), uint16_t(height), uint8_t(depth), hasAlpha, std::move(pixels),
                 std::move(palette));
    std::memcpy(image->description, description, sizeof(description));
    image->description[255] = 0;
    return true;
}

} // namespace imageio

// Option 1 selects run-length packing and any other value raw rows. 8-bit records are saved with a
// colour map, all others as true colour with 24 or 32 bits.
bool ImageLoader::saveTga(const char* path, ImageLoader_Image* image, int option)
{
    if (!writableRecord(path, image))
        return false;
    const bool rle = option == 1;
    const bool alpha = image->depth == 32 && image->hasAlpha;

    unsigned char h[kTgaHeaderSize] = {};
    if (image->depth == 8) {
        h[1] = 1;
        h[2] = rle ? 9 : 1;
        // The map is always written with 256 entries of 24 bits, matching the 768 bytes sent after
        // the header.
        put16(h + 5, 256);
        h[7] = 24;
        h[16] = 8;
    } else {
        h[2] = rle ? 10 : 2;
        h[16] = alpha ? 32 : 24;
        // The low bits of the descriptor give the number of alpha bits per pixel. Bits 0x10 and
        // 0x20 stay clear, which means left to right and bottom row first.
        h[17] = alpha ? 8 : 0;
    }
    put16(h + 12, image->width);
    put16(h + 14, image->height);

    OutputFile file(path);
    if (!file.isOpen() || !file.write(h, sizeof(h)))
        return false;
    if (image->depth == 8) {
        unsigned char map[768];
        for (int i = 0; i < 256; ++i) {
            // Swaps red and blue, the reverse of what readTgaColorMap does.
            map[3 * i] = image->palette[3 * i + 2];
            map[3 * i + 1] = image->palette[3 * i + 1];
            map[3 * i + 2] = image->palette[3 * i];
        }
        if (!file.write(map, sizeof(map)))
            return false;
    }

    if (rle) {
        bool written = false;
        if (image->depth == 8)
            written = EncodeTgaRleImage8(image, file.handle());
        else if (image->depth == 16)
            written = EncodeTgaRleImage16(image, file.handle());
        else
            written = alpha ? EncodeTgaRleImage32(image, file.handle()) : EncodeTgaRleImage24(image, file.handle());
        if (!written)
            return false;
    } else {
        const size_t lineBytes = size_t(image->width) * tgaFilePixelSize(image);
        CBuffer line = allocZeroed(lineBytes);
        if (!line)
            return false;
        // Same bottom-first order as the packed path, as both use the same descriptor.
        for (unsigned row = image->height; row-- > 0;) {
            packTgaRow(image, row, line.get());
            if (!file.write(line.get(), lineBytes))
                return false;
        }
    }
    return file.commit();
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
