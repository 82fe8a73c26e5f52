#ifndef KORVA_ALLOCATIONREFUSAL_H
#define KORVA_ALLOCATIONREFUSAL_H

// Makes the C allocator refuse some large requests on demand, as a system
// short of memory does. It replaces malloc and its kin for the whole
// program: include it in exactly one source file of a test program, and
// only of one whose other tests do not mind. Sanitizer builds bring
// allocators of their own, which this would bypass: there it refuses
// nothing and KORVA_REFUSES_ALLOCATIONS is 0.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib> // its declarations first: ours replace them

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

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

inline Refusals refusals;

} // namespace korvatest

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KORVA_REFUSES_ALLOCATIONS 1
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size)
{
    return korvatest::refusals.refuse(size) ? nullptr : __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    if (size != 0 && count > ~std::size_t(0) / size)
        return nullptr;
    return korvatest::refusals.refuse(count * size) ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size)
{
    return korvatest::refusals.refuse(size) ? nullptr : __libc_realloc(block, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    if (korvatest::refusals.refuse(size))
        return ENOMEM;
    void* made = __libc_memalign(alignment, size);
    if (!made)
        return ENOMEM;
    *block = made;
    return 0;
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return korvatest::refusals.refuse(size) ? nullptr : __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    return korvatest::refusals.refuse(size) ? nullptr : __libc_memalign(alignment, size);
}
// Large workspace blocks come straight from the system; malloc's own
// mappings do not pass here. Default visibility: the tests are built with
// hidden symbols, which would leave the libraries calling the system's.
__attribute__((visibility("default"))) void* mmap(void* address, std::size_t length, int protection, int flags,
                                                  int file, off_t offset)
{
    if (flags & MAP_ANONYMOUS) {
        korvatest::Refusals& refusals = korvatest::refusals;
        const bool mapping = refusals.mappings && length >= refusals.atLeast.load(std::memory_order_relaxed);
        if (mapping)
            refusals.refused.fetch_add(1);
        if (mapping || refusals.refuse(length)) {
            errno = ENOMEM;
            return MAP_FAILED;
        }
    }
    return reinterpret_cast<void*>(syscall(SYS_mmap, address, length, protection, flags, file, offset));
}
}
#else
#define KORVA_REFUSES_ALLOCATIONS 0
#endif

#endif
