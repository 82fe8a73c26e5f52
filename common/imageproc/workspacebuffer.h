#ifndef KORVADESK_IMAGEPROC_WORKSPACEBUFFER_H
#define KORVADESK_IMAGEPROC_WORKSPACEBUFFER_H

#include <cstddef>

namespace korvadesk {
namespace common {
namespace imageproc {

// Memory for a large intermediate image that one thread reuses from call to
// call. Fresh memory of several megabytes costs a page fault per page on its
// first touch; for a stroke of a few pixels that costs many times the
// morphology itself, once per glyph. A buffer serves one call at a time:
// it belongs to a workspace set that one thread lends to the calls it makes.
class WorkspaceBuffer
{
public:
    WorkspaceBuffer();
    ~WorkspaceBuffer();
    WorkspaceBuffer(const WorkspaceBuffer&) = delete;
    WorkspaceBuffer& operator=(const WorkspaceBuffer&) = delete;

    // At least bytes of uninitialised memory, valid until the next call of
    // get, trim or releaseLarge; null when it cannot be allocated.
    unsigned char* get(std::size_t bytes);

    // Gives the memory back when it has grown beyond what a usual glyph
    // needs, so that one huge stroke does not pin it for its owner's life.
    void trim();

    // Gives the memory back when it is large, for owners that stay idle
    // after a batch of work; small buffers serve the next batch.
    void releaseLarge();

private:
    void release();

    unsigned char* mData = nullptr;
    std::size_t mSize = 0;
};

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
