/*
 * Caps how many heaps malloc makes and reports the address space that a heap and a default thread
 * stack take. Without glibc the cap does nothing, a heap counts as 0 bytes and a stack as 8 MB.
 */
#include "platform/threadmemory.h"

#include "imageproc/upstreaminternals.h"

#include <atomic>
#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#endif

void boundThreadHeaps(int heaps)
{
#if defined(__GLIBC__)
    static std::atomic<int> bound{0};
    int current = bound.load();
    // A failed exchange reloads current, so the loop ends once the cap is as large: after 8,
    // asking for 4 changes nothing.
    while (heaps > current) {
        if (bound.compare_exchange_weak(current, heaps)) {
            mallopt(M_ARENA_MAX, heaps);
            return;
        }
    }
#else
    (void)heaps;
#endif
}

std::size_t threadHeapBytes()
{
#if defined(__GLIBC__)
    return korvadesk::common::imageproc::GlibcThreadHeapBytes;
#else
    return 0;
#endif
}

std::size_t defaultThreadStackBytes()
{
    // The stack limit decides it (8 MB on most systems); glibc knows the
    // outcome, also for an unlimited stack.
    constexpr std::size_t fallback = std::size_t(8) << 20;
#if defined(__GLIBC__)
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0)
        return fallback;
    std::size_t size = 0;
    const bool known = pthread_attr_getstacksize(&attributes, &size) == 0 && size > 0;
    pthread_attr_destroy(&attributes);
    return known ? size : fallback;
#else
    return fallback;
#endif
}
