#include "platform/largeblocks.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepLargeBlocksMapped()
{
#if defined(__GLIBC__)
    // Small glyphs stay well below it, so previews keep malloc's fast path.
    // The heaps' free tops go back too: a threshold raised before this call
    // had also raised the trim threshold, to twice its own size.
    constexpr int kMappedFrom = 256 * 1024;
    static const bool set
        = mallopt(M_MMAP_THRESHOLD, kMappedFrom) == 1 && mallopt(M_TRIM_THRESHOLD, 2 * kMappedFrom) == 1;
    (void)set;
#endif
}
