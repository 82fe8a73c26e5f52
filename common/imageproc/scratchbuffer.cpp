#include "imageproc/scratchbuffer.h"

#include <algorithm>
#include <new>
#include <vector>

#if defined(__unix__)
#include <sys/mman.h>
#endif

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

constexpr std::size_t kKeptBytes = std::size_t(64) << 20;

// Scratch memory comes straight from the system where it can. Through
// glibc's malloc, every large block freed raises the size from which blocks
// are mapped apart to its own; the program's later medium-sized blocks
// (glyph images, Qt's buffers) then stay in the threads' heaps once freed,
// and idle lanes keep tens of megabytes that a pass no longer uses.
unsigned char* allocate(std::size_t bytes)
{
#if defined(__unix__)
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<unsigned char*>(memory);
#else
    return new (std::nothrow) unsigned char[bytes];
#endif
}

void deallocate(unsigned char* memory, std::size_t bytes)
{
#if defined(__unix__)
    if (memory)
        munmap(memory, bytes);
#else
    (void)bytes;
    delete[] memory;
#endif
}

// The buffers of the calling thread. Made on first use, in the constructor
// of the thread's first buffer, so it outlives every buffer of its thread.
std::vector<ScratchBuffer*>& threadBuffers()
{
    thread_local std::vector<ScratchBuffer*> buffers;
    return buffers;
}

} // namespace

ScratchBuffer::ScratchBuffer()
{
    threadBuffers().push_back(this);
}

ScratchBuffer::~ScratchBuffer()
{
    std::vector<ScratchBuffer*>& buffers = threadBuffers();
    buffers.erase(std::remove(buffers.begin(), buffers.end(), this), buffers.end());
    release();
}

unsigned char* ScratchBuffer::get(std::size_t bytes)
{
    if (bytes > mSize) {
        release();
        mData = allocate(bytes);
        if (!mData)
            return nullptr;
        mSize = bytes;
    }
    return mData;
}

void ScratchBuffer::trim()
{
    if (mSize > kKeptBytes)
        release();
}

void ScratchBuffer::release()
{
    deallocate(mData, mSize);
    mData = nullptr;
    mSize = 0;
}

void ScratchBuffer::releaseThreadBuffers()
{
    for (ScratchBuffer* buffer : threadBuffers())
        buffer->release();
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
