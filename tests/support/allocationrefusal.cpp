/*
 * Puts one shared Refusals object in front of the C allocation functions and of mmap. Each request
 * is first put to refuse(); a refused one fails as it would without memory, and the rest go on to
 * glibc's own allocator or to the raw system call. Nothing fails until a test arms the object or
 * sets its mappings flag.
 */
#include "allocationrefusal.h"

#include <cerrno>
#include <cstdlib> // the declarations that the definitions below replace

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korvatest {

Refusals refusals;

} // namespace korvatest

#if KORVA_REFUSES_ALLOCATIONS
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
    // A wrapped product would look small to refuse(): with a 64-bit size_t, 2^33 elements of 2^31
    // bytes multiply to 0.
    if (size != 0 && count > ~std::size_t(0) / size)
        return nullptr;
    return korvatest::refusals.refuse(count * size) ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size)
{
    // After a refusal the old block is untouched and still the caller's to free.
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
        // This works without arming, and a mapping refused here does not advance the count in
        // refuse().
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
#endif
