#include "imageproc/scratchbuffer.h"

#include <new>

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {
constexpr std::size_t kKeptBytes = std::size_t(64) << 20;
}

unsigned char* ScratchBuffer::get(std::size_t bytes)
{
    if (bytes > mSize) {
        mData.reset();
        mSize = 0;
        mData.reset(new (std::nothrow) unsigned char[bytes]);
        if (!mData)
            return nullptr;
        mSize = bytes;
    }
    return mData.get();
}

void ScratchBuffer::trim()
{
    if (mSize > kKeptBytes) {
        mData.reset();
        mSize = 0;
    }
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
