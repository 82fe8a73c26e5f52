/*
 * Clears image records and frees their three buffers; destroy() also zeroes the record, so calling
 * it again only frees null pointers, which has no effect.
 */
#include "fileloaders/imageloader.h"

#include <cstdlib>
#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {

void ImageLoader::zeroMem(ImageLoader_Image* image)
{
    if (image)
        std::memset(image, 0, sizeof(*image));
}

void ImageLoader::destroy(ImageLoader_Image* image)
{
    if (!image)
        return;
    std::free(image->pixels);
    std::free(image->controlPoints);
    std::free(image->palette);
    zeroMem(image);
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
