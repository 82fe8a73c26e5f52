#ifndef KORVADESK_COMMON_FILELOADERS_IMAGEPALETTE_H
#define KORVADESK_COMMON_FILELOADERS_IMAGEPALETTE_H

namespace korvadesk {
namespace common {
namespace fileloaders {

// The palette that ImageLoader::load would give for an image file, read from
// the file's header and colour table alone: a palette source may be a huge
// image, and none of the formats needs its pixels decoded for the palette.
// Fills 768 bytes of 8-bit red, green, blue (entries past the file's table
// 0); false, palette untouched, for a file without one.
bool readImagePalette(const char* path, unsigned char* palette);

} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
