#ifndef MISC_ADDRESSSPACE_H
#define MISC_ADDRESSSPACE_H

#include "korvadesk_common_global.h"

#include <cstddef>

namespace korvadesk {
namespace common {
namespace misc {

// The process's address-space limit (RLIMIT_AS) in bytes; 0 when there is
// none or it cannot be read.
KORVADESK_COMMON_EXPORT std::size_t addressSpaceLimit();

// The address space the process has mapped, from /proc/self/statm; 0 when
// it cannot be read.
KORVADESK_COMMON_EXPORT std::size_t addressSpaceInUse();

// Whether a block of `bytes` more still leaves `headroom` bytes below the
// limit. True without a limit, and when what is in use cannot be read:
// refusing every large block for want of a number would fail work that fits.
KORVADESK_COMMON_EXPORT bool addressSpaceLeaves(std::size_t bytes, std::size_t headroom);

// The same rule for a given limit and use (0: none, unknown).
KORVADESK_COMMON_EXPORT bool blockLeavesHeadroom(std::size_t limit, std::size_t used, std::size_t bytes,
                                                 std::size_t headroom);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
