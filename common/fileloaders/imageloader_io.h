#ifndef KORVADESK_FILELOADERS_IMAGELOADER_IO_H
#define KORVADESK_FILELOADERS_IMAGELOADER_IO_H

// Helpers shared by the image readers and writers; not exported.

#include "fileloaders/imageloader_image.h"
#include "misc/atomicfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace imageio {

constexpr uint64_t kMaxSide = 32768;

inline bool validSide(int64_t side)
{
    return side >= 1 && side <= int64_t(kMaxSide);
}

// Decoded data that a compressed file may claim without backing it with
// bytes of its own: a small picture cut short or ended early still loads.
// Past this, the file must hold at least one byte for every `maxRatio`
// bytes it decodes to, so a tiny file cannot make us allocate (or spend
// seconds decoding) what it could never hold.
constexpr uint64_t kFreeDecodedBytes = uint64_t(1) << 20;

inline bool decodedSizePlausible(uint64_t decodedBytes, uint64_t fileBytes, uint64_t maxRatio)
{
    return decodedBytes <= kFreeDecodedBytes || decodedBytes / maxRatio <= fileBytes;
}

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
using CBuffer = std::unique_ptr<unsigned char[], FreeDeleter>;

// Zeroed C allocation; null for 0 bytes or a size the machine cannot hold.
CBuffer allocZeroed(uint64_t bytes);

// The pixel buffer of a reader that decodes row after row. It grows with the
// rows that really decode, so a file that claims a large picture but fails
// part-way costs what it held rather than what it claimed.
class RowBuffer
{
public:
    RowBuffer(uint64_t rowBytes, uint64_t height);

    // Row y in file order, the rows before it zero unless written; null when
    // memory runs out. The address is good until the next call.
    unsigned char* row(uint64_t y);
    // The whole picture, rows never asked for zero, turned upside down for a
    // file stored bottom row first; null when memory runs out.
    CBuffer finish(bool bottomUp);

private:
    bool reserve(uint64_t bytes);

    CBuffer mBuffer;
    uint64_t mCapacity = 0;
    uint64_t mRowBytes;
    uint64_t mHeight;
};

inline uint16_t get16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t get32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void put16(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void put32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// 5-6-5 word to 8-bit channels, the low bits left 0.
inline void rgb565ToRgb(uint16_t v, unsigned char& r, unsigned char& g, unsigned char& b)
{
    r = uint8_t((v & 0xF800) >> 8);
    g = uint8_t((v & 0x07E0) >> 3);
    b = uint8_t((v << 3) & 0xFF);
}

// x1-5-5-5 word to 5-6-5, the top bit dropped.
inline uint16_t rgb555To565(uint16_t v)
{
    return uint16_t((v & 0x1F) | ((v & 0x03E0) << 1) | ((v & 0x7C00) << 1));
}

// A channel blended over white: 255 + floor((c - 255) * alpha / 256).
inline unsigned char blendOverWhite(unsigned c, unsigned alpha)
{
    return uint8_t(255 - (((255 - c) * alpha + 255) >> 8));
}

// True when every alpha byte of a 32-bit buffer is 0: writers that know no
// alpha leave that behind, and such an image is meant to be opaque.
bool alphaAllZero(const unsigned char* pixels, uint64_t pixelCount);

// A binary file opened for reading, with its size known up front so that
// every header-driven size can be checked against the bytes really there.
// Only a regular file within the image size limit opens: a FIFO or a device
// in its place is refused at once.
class InputFile
{
public:
    explicit InputFile(const char* path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return mFile != nullptr; }
    FILE* handle() const { return mFile; }
    uint64_t size() const { return mSize; }
    uint64_t position() const;
    uint64_t remaining() const;
    bool seek(uint64_t offset);
    bool skip(uint64_t count);
    // Reads exactly `count` bytes; false (and nothing promised) when short.
    bool read(void* data, size_t count);
    // Reads up to `count` bytes; returns how many were read.
    size_t readSome(void* data, size_t count);

private:
    FILE* mFile = nullptr;
    uint64_t mSize = 0;
};

// Buffered forward reading of at most `limit` bytes from the file's current
// position: the byte-wise decoders of run-length data read through it.
class ByteStream
{
public:
    ByteStream(InputFile& file, uint64_t limit);

    int next()
    {
        if (mPos == mEnd && !refill())
            return -1;
        return mBuffer[mPos++];
    }
    // Copies up to `count` bytes; returns how many there were.
    size_t read(unsigned char* data, size_t count);
    bool atEnd() { return mPos == mEnd && !refill(); }

private:
    bool refill();

    InputFile& mFile;
    uint64_t mLeft;
    size_t mPos = 0;
    size_t mEnd = 0;
    unsigned char mBuffer[65536];
};

// Image and palette writers write through the shared all-or-nothing file.
using OutputFile = misc::AtomicFile;

// The colour table of a BMP file of 1, 4 or 8 bits as the BMP reader
// takes it, entries past the table 0; false (palette untouched) for other
// files.
bool readBmpPalette(InputFile& file, unsigned char* palette);

// What every writer checks before it creates a file.
bool writableRecord(const char* path, const ImageLoader_Image* image);

// Hands the buffers to the caller's record, which is cleared first.
void commitRecord(ImageLoader_Image* image, uint16_t width, uint16_t height, uint8_t depth, bool hasAlpha,
                  CBuffer pixels, CBuffer palette);

} // namespace imageio
} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
