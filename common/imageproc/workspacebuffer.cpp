#include "imageproc/workspacebuffer.h"
#include "misc/addressspace.h"

#include <algorithm>
#include <mutex>
#include <new>

#if defined(__unix__)
#include <sys/mman.h>
#endif

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

constexpr std::size_t kKeptBytes = std::size_t(64) << 20;

// Buffers of this size and more are given back when their owner goes idle;
// smaller ones cost nothing worth giving back and serve the next batch.
constexpr std::size_t kLargeBytes = std::size_t(1) << 20;

// Large workspace memory comes straight from the system where it can. Through
// glibc's malloc, every large block freed raises the size from which blocks
// are mapped apart to its own; the program's later medium-sized blocks
// (glyph images, Qt's buffers) then stay in the threads' heaps once freed,
// and idle lanes keep tens of megabytes that a pass no longer uses. Small
// buffers stay with malloc: mapping and unmapping them glyph after glyph on
// every lane costs more than the strokes.
#if defined(__unix__)
// Address space kept free under a limit for everything that cannot report a
// failed allocation: the font rasteriser, the thread heaps, the libraries'
// small buffers. A large workspace block that would eat into it is refused,
// and the glyph fails cleanly instead of a small allocation elsewhere.
constexpr std::size_t kHeadroomBytes = std::size_t(16) << 20;

// Lanes take their large blocks one at a time, so that two of them cannot
// both find the same headroom free.
std::mutex& largeBlockMutex()
{
    static std::mutex mutex;
    return mutex;
}
#endif

unsigned char* allocate(std::size_t bytes)
{
#if defined(__unix__)
    if (bytes >= kLargeBytes) {
        std::lock_guard<std::mutex> lock(largeBlockMutex());
        if (!misc::addressSpaceLeaves(bytes, kHeadroomBytes))
            return nullptr;
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return memory == MAP_FAILED ? nullptr : static_cast<unsigned char*>(memory);
    }
#endif
    return new (std::nothrow) unsigned char[bytes];
}

void deallocate(unsigned char* memory, std::size_t bytes)
{
    if (!memory)
        return;
#if defined(__unix__)
    if (bytes >= kLargeBytes) {
        munmap(memory, bytes);
        return;
    }
#endif
    (void)bytes;
    delete[] memory;
}

} // namespace

WorkspaceBuffer::WorkspaceBuffer() = default;

WorkspaceBuffer::~WorkspaceBuffer()
{
    release();
}

unsigned char* WorkspaceBuffer::get(std::size_t bytes)
{
    if (bytes > mSize) {
        // Glyphs vary in size; growing by half again at least keeps a run
        // of growing glyphs from allocating once per glyph.
        bytes = std::max(bytes, mSize + mSize / 2);
        release();
        mData = allocate(bytes);
        if (!mData)
            return nullptr;
        mSize = bytes;
    }
    return mData;
}

void WorkspaceBuffer::trim()
{
    if (mSize > kKeptBytes)
        release();
}

void WorkspaceBuffer::release()
{
    deallocate(mData, mSize);
    mData = nullptr;
    mSize = 0;
}

void WorkspaceBuffer::releaseLarge()
{
    if (mSize >= kLargeBytes)
        release();
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
