#ifndef KORVADESK_IMAGEPROC_CHANNELMAPPING_H
#define KORVADESK_IMAGEPROC_CHANNELMAPPING_H

#include "korvadesk_common_global.h"

class QImage;

namespace korvadesk {
namespace common {
namespace imageproc {

// A set of channels, OR-ed: 7 is red, green and blue.
enum ImageChannels : int {
    ImageChannelsNone = 0,
    ImageChannelsRed = 1,
    ImageChannelsGreen = 2,
    ImageChannelsBlue = 4,
    ImageChannelsAlpha = 8,
    ImageChannelsRGB = 7,
    ImageChannelsRGBA = 15
};

// Maps each chosen channel c of every pixel to channel c of the look-up
// image's pixel (old value of c, 0); the other channels are copied. The
// look-up image has the source's format and is at least 256 pixels wide; only
// its first row is read. An Indexed8 source is mapped index byte by index
// byte whatever the channel set, and keeps its colour table.
// Returns a new image that the caller owns, or null when the inputs are
// refused (null images, a format other than ARGB32 or Indexed8, differing
// formats, a narrow look-up image, a channel set above 15) or the result
// cannot be allocated. Re-entrant.
KORVADESK_COMMON_EXPORT QImage* mapImageChannels(const QImage* image, const QImage* lut, ImageChannels channels);

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
