#ifndef KORVA_ALLOCATIONREFUSAL_H
#define KORVA_ALLOCATIONREFUSAL_H

// Makes the C allocator refuse some large requests on demand, as a system
// short of memory does. allocationrefusal.cpp replaces malloc and its kin
// for the whole program: only a test program whose other tests do not mind
// links it (korva.allocationrefusal). Sanitizer builds bring allocators of
// their own, which this would bypass: there it refuses nothing and
// KORVA_REFUSES_ALLOCATIONS is 0.

#include <atomic>
#include <cstddef>

namespace korvatest {

// One large allocation in `every`, counted from the `after`-th on, fails
// while armed. Large: at least `atLeast` bytes, what images, planes and
// buffers take. Smaller ones go through: Qt's painting grows its working
// buffers without looking at what it was given, and under a real limit the
// headroom kept for the window and the libraries is what protects them.
struct Refusals
{
    std::atomic<bool> armed{false};
    std::atomic<std::size_t> atLeast{16384};
    std::atomic<long> every{0};
    std::atomic<long> after{0};
    std::atomic<long> seen{0};
    std::atomic<long> refused{0};
    // Every large block mapped apart fails, whatever the count.
    std::atomic<bool> mappings{false};

    bool refuse(std::size_t size)
    {
        if (!armed.load(std::memory_order_relaxed) || size < atLeast.load(std::memory_order_relaxed))
            return false;
        const long n = seen.fetch_add(1);
        if (n < after || (n - after) % every != 0)
            return false;
        refused.fetch_add(1);
        return true;
    }

    // From now on one in `one_in` of the allocations of `bytes` or more.
    void arm(std::size_t bytes, long one_in)
    {
        atLeast = bytes;
        every = one_in;
        after = 0;
        seen = 0;
        refused = 0;
        armed = true;
    }
};

extern Refusals refusals;

} // namespace korvatest

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KORVA_REFUSES_ALLOCATIONS 1
#else
#define KORVA_REFUSES_ALLOCATIONS 0
#endif

#endif
