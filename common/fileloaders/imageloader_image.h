#ifndef KORVADESK_FILELOADERS_IMAGELOADER_IMAGE_H
#define KORVADESK_FILELOADERS_IMAGELOADER_IMAGE_H

#include <cstdint>

namespace korvadesk {
namespace common {
namespace fileloaders {

// Image file kinds, numbered as they are stored and passed around.
enum ImageLoader_TypeEnum {
    ImageLoader_Unknown = 0,
    ImageLoader_Map = 1,
    ImageLoader_Png = 2,
    ImageLoader_Bmp = 3,
    ImageLoader_Jpeg = 4,
    ImageLoader_Tga = 5,
    ImageLoader_Pcx = 6
};

// One control point as a MAP file stores it; (-1, -1) marks an unused index.
struct ImageLoader_ControlPoint {
    int16_t x;
    int16_t y;
};

// The plain record every image reader fills and every writer lays out.
// It has no constructor: clear it with ImageLoader::zeroMem and release its
// buffers (C allocator) with ImageLoader::destroy.
//
// pixels: rows top to bottom, width * depth / 8 bytes each, no padding.
//   depth 8: palette indices; depth 16: RGB 5-6-5 little-endian words;
//   depth 32: 0xAARRGGBB little-endian words (bytes blue, green, red, alpha).
// palette: 768 bytes of red, green, blue, present for depth 8 only.
// hasAlpha: for depth 32, whether the fourth byte is alpha.
struct ImageLoader_Image {
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    uint32_t code;
    char description[256];
    unsigned char* palette;
    uint32_t hasAlpha;
    unsigned char* pixels;
    int controlPointCount;
    ImageLoader_ControlPoint* controlPoints;
};

} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
