/*
 * Decides whether a picture's size is acceptable and keeps the reason when a load fails. admit()
 * and outOfMemory() store that reason while a reader runs, and outcome() combines it with the
 * reader's own success or failure afterwards.
 */
#include "fileloaders/imageloader_gate.h"
#include "fileloaders/imageloader_io.h"

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace imageio {

LoadGate::LoadGate(const misc::ImageLoader_Limits& limits) : mLimits(limits)
{}

bool LoadGate::admit(int64_t width, int64_t height)
{
    if (!validSide(width) || !validSide(height))
        return false;
    // Stored before the limits are tested, so a picture refused as too large still reports its
    // size.
    mOutcome.width = uint32_t(width);
    mOutcome.height = uint32_t(height);
    // A limit of 0 means no limit.
    const bool sidesTooLong = mLimits.largestSide > 0 && (width > mLimits.largestSide || height > mLimits.largestSide);
    const bool tooManyPixels
        = mLimits.largestPixelCount > 0 && uint64_t(width) * uint64_t(height) > mLimits.largestPixelCount;
    if (sidesTooLong || tooManyPixels) {
        mOutcome.result = misc::ImageLoader_TooLarge;
        return false;
    }
    mAdmitted = true;
    return true;
}

bool LoadGate::outOfMemory()
{
    mOutcome.result = misc::ImageLoader_OutOfMemory;
    return false;
}

misc::ImageLoader_LoadOutcome LoadGate::outcome(bool loaded) const
{
    misc::ImageLoader_LoadOutcome outcome = mOutcome;
    // Success overrides any stored reason; a stored memory failure is not turned into damage.
    if (loaded)
        outcome.result = misc::ImageLoader_Loaded;
    else if (mAdmitted && outcome.result == misc::ImageLoader_Unreadable)
        outcome.result = misc::ImageLoader_Damaged;
    return outcome;
}

} // namespace imageio
} // namespace fileloaders
} // namespace common
} // namespace korvadesk
