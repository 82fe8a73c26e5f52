#include "platform/largeblocks.h"

#include <algorithm>
#include <atomic>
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

void boundThreadHeaps(int lanes)
{
#if defined(__GLIBC__)
    // The owner's thread and the generator's worker beside the lanes.
    const int heaps = std::max(1, lanes) + 2;
    static std::atomic<int> bound{0};
    int current = bound.load();
    while (heaps > current) {
        if (bound.compare_exchange_weak(current, heaps)) {
            mallopt(M_ARENA_MAX, heaps);
            return;
        }
    }
#else
    (void)lanes;
#endif
}
