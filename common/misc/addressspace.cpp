/*
 * Decides whether a large block still fits under the process's address-space limit: two readers
 * supply the limit and the use, and a 0 from either lets the block through.
 */
#include "misc/addressspace.h"

#include <cstdio>

#if defined(__unix__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace korvadesk {
namespace common {
namespace misc {

std::size_t addressSpaceLimit()
{
#if defined(__unix__)
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return std::size_t(limit.rlim_cur);
#else
    return 0;
#endif
}

std::size_t addressSpaceInUse()
{
#if defined(__unix__)
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // The first field of statm counts pages, so it is scaled to bytes here.
    return read && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : 0;
#else
    return 0;
#endif
}

bool addressSpaceLeaves(std::size_t bytes, std::size_t headroom)
{
    const std::size_t limit = addressSpaceLimit();
    return limit == 0 || blockLeavesHeadroom(limit, addressSpaceInUse(), bytes, headroom);
}

bool blockLeavesHeadroom(std::size_t limit, std::size_t used, std::size_t bytes, std::size_t headroom)
{
    if (limit == 0 || used == 0)
        return true;
    // Each subtraction runs only once the test before it has ruled out wrapping below zero: with
    // limit 100, used 60 and bytes 30, headroom 10 passes and 11 fails.
    return used <= limit && bytes <= limit - used && headroom <= limit - used - bytes;
}

} // namespace misc
} // namespace common
} // namespace korvadesk
