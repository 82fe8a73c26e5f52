/*
 * Supplies what the image readers and writers share: zeroed C memory, an image buffer that grows
 * as rows are touched, a file bounded by its size at opening, and a buffered byte stream over that
 * file. Readers fill buffers they own and hand them over through commitRecord(), after which
 * ImageLoader::destroy() has to free them.
 */
#include "fileloaders/imageloader_io.h"
#include "misc/inputlimits.h"
#include "misc/regularfile.h"

#include <algorithm>
#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace imageio {

CBuffer allocZeroed(uint64_t bytes)
{
    // A request for 0 bytes comes back empty, just like a failed allocation.
    if (bytes == 0 || bytes > uint64_t(SIZE_MAX) / 2)
        return CBuffer();
    return CBuffer(static_cast<unsigned char*>(std::calloc(size_t(bytes), 1)));
}

RowBuffer::RowBuffer(uint64_t rowBytes, uint64_t height) : mRowBytes(rowBytes), mHeight(height)
{}

// Grows to at least the given size but never past the whole image. Growing may move the buffer, so
// a pointer from row() holds only until the next growth.
bool RowBuffer::reserve(uint64_t bytes)
{
    if (bytes <= mCapacity)
        return true;
    const uint64_t total = mRowBytes * mHeight;
    if (bytes > total || total > uint64_t(SIZE_MAX) / 2)
        return false;
    // Doubling keeps the copies few; large blocks are moved by remapping.
    const uint64_t capacity = std::min(total, std::max({bytes, mCapacity * 2, uint64_t(1) << 16}));
    auto* grown = static_cast<unsigned char*>(std::realloc(mBuffer.get(), size_t(capacity)));
    if (!grown)
        return false;
    // realloc has already disposed of the old block, so the pointer is let go without freeing it.
    // Had realloc failed, the old block would still be owned.
    mBuffer.release();
    mBuffer.reset(grown);
    std::memset(grown + mCapacity, 0, size_t(capacity - mCapacity));
    mCapacity = capacity;
    return true;
}

unsigned char* RowBuffer::row(uint64_t y)
{
    return y < mHeight && reserve((y + 1) * mRowBytes) ? mBuffer.get() + y * mRowBytes : nullptr;
}

// Rows never touched come out as zeros. The buffer leaves with the result, so this is the last
// call on the object.
CBuffer RowBuffer::finish(bool bottomUp)
{
    if (mHeight == 0 || !reserve(mRowBytes * mHeight))
        return CBuffer();
    if (bottomUp) {
        for (uint64_t top = 0, bottom = mHeight - 1; top < bottom; ++top, --bottom) {
            unsigned char* a = mBuffer.get() + top * mRowBytes;
            std::swap_ranges(a, a + mRowBytes, mBuffer.get() + bottom * mRowBytes);
        }
    }
    mCapacity = 0;
    return std::move(mBuffer);
}

bool alphaAllZero(const unsigned char* pixels, uint64_t pixelCount)
{
    const unsigned char* p = pixels + 3;
    for (uint64_t i = 0; i < pixelCount; ++i, p += 4) {
        if (*p)
            return false;
    }
    return true;
}

// mFile stays null for a null path or a failed open, and the methods below use it unchecked, so
// isOpen() has to be tested first.
InputFile::InputFile(const char* path)
{
    if (!path)
        return;
    qint64 size = 0;
    mFile = misc::openRegularStream(QByteArray(path), misc::kMaxImageFileBytes, nullptr, &size);
    mSize = mFile ? uint64_t(size) : 0;
}

InputFile::~InputFile()
{
    if (mFile)
        std::fclose(mFile);
}

uint64_t InputFile::position() const
{
    const off_t pos = ftello(mFile);
    // A failed query counts as the end of the file, which makes remaining() return 0.
    return pos < 0 ? mSize : uint64_t(pos);
}

uint64_t InputFile::remaining() const
{
    const uint64_t pos = position();
    return pos < mSize ? mSize - pos : 0;
}

bool InputFile::seek(uint64_t offset)
{
    return offset <= mSize && fseeko(mFile, off_t(offset), SEEK_SET) == 0;
}

bool InputFile::skip(uint64_t count)
{
    // The comparison comes first, so the sum stays within mSize and cannot wrap.
    return count <= remaining() && seek(position() + count);
}

bool InputFile::read(void* data, size_t count)
{
    return std::fread(data, 1, count, mFile) == count;
}

size_t InputFile::readSome(void* data, size_t count)
{
    return std::fread(data, 1, count, mFile);
}

ByteStream::ByteStream(InputFile& file, uint64_t limit) : mFile(file), mLeft(limit)
{}

bool ByteStream::refill()
{
    if (mLeft == 0)
        return false;
    const size_t want = mLeft < sizeof(mBuffer) ? size_t(mLeft) : sizeof(mBuffer);
    const size_t got = mFile.readSome(mBuffer, want);
    // A short read means the file ended or failed, so no further read is tried.
    mLeft = got == want ? mLeft - got : 0;
    mPos = 0;
    mEnd = got;
    return got > 0;
}

// Returns fewer bytes than asked only when the limit or the file's data runs out.
size_t ByteStream::read(unsigned char* data, size_t count)
{
    size_t done = 0;
    while (done < count) {
        if (mPos == mEnd && !refill())
            break;
        const size_t take = std::min(count - done, mEnd - mPos);
        std::memcpy(data + done, mBuffer + mPos, take);
        mPos += take;
        done += take;
    }
    return done;
}

bool writableRecord(const char* path, const ImageLoader_Image* image)
{
    if (!path || !*path || !image || !image->pixels)
        return false;
    if (!validSide(image->width) || !validSide(image->height))
        return false;
    if (image->depth != 8 && image->depth != 16 && image->depth != 32)
        return false;
    return image->depth != 8 || image->palette;
}

// Overwrites the record without freeing what it held, so old buffers must be released beforehand.
void commitRecord(ImageLoader_Image* image, uint16_t width, uint16_t height, uint8_t depth, bool hasAlpha,
                  CBuffer pixels, CBuffer palette)
{
    std::memset(image, 0, sizeof(*image));
    image->width = width;
    image->height = height;
    image->depth = depth;
    image->hasAlpha = hasAlpha ? 1 : 0;
    image->pixels = pixels.release();
    image->palette = palette.release();
}

} // namespace imageio
} // namespace fileloaders
} // namespace common
} // namespace korvadesk
