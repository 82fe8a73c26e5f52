#ifndef KORVADESK_FILELOADERS_IMAGELOADER_GATE_H
#define KORVADESK_FILELOADERS_IMAGELOADER_GATE_H

// The size gate of one load and the readers that pass through it; not
// exported.

#include "fileloaders/imageloader_image.h"
#include "misc/imageloadlimits.h"

#include <cstdint>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace imageio {

// Every reader hands the size its header gives to admit() before it
// allocates anything that grows with the picture, and reports a buffer it
// could not have through outOfMemory(): the caller learns why a file did
// not load, and a picture past its limits is refused before memory or time
// is spent on it.
class LoadGate
{
public:
    LoadGate() = default;
    explicit LoadGate(const misc::ImageLoader_Limits& limits);

    // False, the reason kept, for sides outside 1..32768 (unreadable) or a
    // picture past the caller's limits (too large). Once a header is
    // admitted the file is of the reader's format: a later failure, other
    // than memory, means its data is damaged or cut short.
    bool admit(int64_t width, int64_t height);
    // Keeps memory as the reason; false, for the reader to return.
    bool outOfMemory();
    misc::ImageLoader_LoadOutcome outcome(bool loaded) const;

private:
    misc::ImageLoader_Limits mLimits;
    misc::ImageLoader_LoadOutcome mOutcome;
    bool mAdmitted = false;
};

// The readers behind ImageLoader's load functions.
bool readMap(const char* path, ImageLoader_Image* image, const char* password, LoadGate& gate);
bool readPng(const char* path, ImageLoader_Image* image, LoadGate& gate);
bool readBmp(const char* path, ImageLoader_Image* image, LoadGate& gate);
bool readTga(const char* path, ImageLoader_Image* image, LoadGate& gate);
bool readJpeg(const char* path, ImageLoader_Image* image, LoadGate& gate);
bool readPcx(const char* path, ImageLoader_Image* image, LoadGate& gate);

} // namespace imageio
} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
