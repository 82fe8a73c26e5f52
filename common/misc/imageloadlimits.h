#ifndef MISC_IMAGELOADLIMITS_H
#define MISC_IMAGELOADLIMITS_H

// The limits and outcome of an image load: what the image loader and the
// data model's images both speak of, kept below both.

#include <cstdint>

namespace korvadesk {
namespace common {
namespace misc {

// The largest picture a caller lets a load take. Every reader holds the
// size its header gives against these before it allocates for the pixels,
// so a small file that claims a huge picture costs neither memory nor
// decoding time. 0 leaves a bound to the readers, whose sides go up to
// 32768 and whose pixel count is then not bounded.
struct ImageLoader_Limits
{
    uint32_t largestSide = 0;
    uint64_t largestPixelCount = 0;
};

// Why a load ended.
enum ImageLoader_LoadResult {
    ImageLoader_Loaded = 0,
    // Not a file of a known format, a header no reader takes (a side outside
    // 1..32768 among them) or a wrong password.
    ImageLoader_Unreadable,
    // The header's size is past the caller's limits; nothing was allocated.
    ImageLoader_TooLarge,
    // A buffer for the picture could not be had.
    ImageLoader_OutOfMemory,
    // A file of a known format whose header was taken, but whose data is cut
    // short or does not decode.
    ImageLoader_Damaged
};

// The result, and the size the header gave (0 x 0 when none was read).
struct ImageLoader_LoadOutcome
{
    ImageLoader_LoadResult result = ImageLoader_Unreadable;
    uint32_t width = 0;
    uint32_t height = 0;
};

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
