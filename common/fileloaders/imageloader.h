#ifndef KORVADESK_FILELOADERS_IMAGELOADER_H
#define KORVADESK_FILELOADERS_IMAGELOADER_H

#include "korvadesk_common_global.h"
#include "fileloaders/imageloader_image.h"
#include "misc/imageloadlimits.h"

#include <cstdio>

struct jpeg_decompress_struct;

namespace korvadesk {
namespace common {
namespace fileloaders {

// Readers and writers of the image files, over ImageLoader_Image records.
// Paths are 8-bit strings; formats are recognised by content only. Every
// function reports failure by its result; a reader that fails leaves the
// caller's record untouched, a writer that fails leaves no file behind.
class KORVADESK_COMMON_EXPORT ImageLoader
{
public:
    // Record lifetime.
    static void zeroMem(ImageLoader_Image* image);
    static void destroy(ImageLoader_Image* image);

    // Dispatch by content and by type.
    static bool load(const char* path, ImageLoader_Image* image, const char* password);
    // The same within a caller's limits, telling why a file did not load.
    static misc::ImageLoader_LoadOutcome load(const char* path, ImageLoader_Image* image, const char* password,
                                              const misc::ImageLoader_Limits& limits);
    static bool save(const char* path, ImageLoader_Image* image, int option, const char* password,
                     ImageLoader_TypeEnum type);
    static ImageLoader_TypeEnum getImageTypeFromHeader(const char* path);
    static ImageLoader_TypeEnum getImageTypeFromExtension(const char* path);

    static bool checkMapExtension(const char* path);
    static bool checkPngExtension(const char* path);
    static bool checkBmpExtension(const char* path);
    static bool checkTgaExtension(const char* path);
    static bool checkJpegExtension(const char* path);
    static bool checkPcxExtension(const char* path);

    // Korva MAP; option > 0 writes a compressed file.
    static bool checkMapHeader(const char* path);
    static bool loadMap(const char* path, ImageLoader_Image* image, const char* password);
    static bool saveMap(const char* path, ImageLoader_Image* image, int option, const char* password);

    // TGA; option 1 writes run-length encoded data.
    static bool checkTgaHeader(const char* path);
    static bool loadTga(const char* path, ImageLoader_Image* image);
    static bool saveTga(const char* path, ImageLoader_Image* image, int option);

    // BMP; option 1 writes 8-bit images as RLE8.
    static bool checkBmpHeader(const char* path);
    static bool loadBmp(const char* path, ImageLoader_Image* image);
    static bool saveBmp(const char* path, ImageLoader_Image* image, int option);

    // PCX; the option is not used.
    static bool checkPcxHeader(const char* path);
    static bool loadPcx(const char* path, ImageLoader_Image* image);
    static bool savePcx(const char* path, ImageLoader_Image* image, int option);

    // PNG; option 0..9 is the zlib level, anything else the library default.
    static bool checkPngHeader(const char* path);
    static bool loadPng(const char* path, ImageLoader_Image* image);
    static bool savePng(const char* path, ImageLoader_Image* image, int option);

    // JPEG; option 0..100 gives quality 100 - option, anything else the default.
    static bool checkJpegHeader(const char* path);
    static bool loadJpeg(const char* path, ImageLoader_Image* image);
    static bool saveJpeg(const char* path, ImageLoader_Image* image, int option);
};

// Run-length encoders; each returns the number of bytes written to `out`.
// `scratch` holds the pending literals: 128 pixels for TGA, 254 bytes for BMP.
KORVADESK_COMMON_EXPORT int EncodeTgaRleLine(unsigned char* pixels, unsigned char* out, int count, int pixelSize,
                                             unsigned char* scratch);
KORVADESK_COMMON_EXPORT int EncodeBmpRleLine(unsigned char* pixels, unsigned char* out, int count,
                                             unsigned char* scratch);
KORVADESK_COMMON_EXPORT int EncodePcxRleLine(unsigned char* bytes, unsigned char* out, unsigned int count);

// Encode and write every row of a record as TGA run-length data, bottom row
// first; false when a buffer cannot be allocated or a write fails.
KORVADESK_COMMON_EXPORT bool EncodeTgaRleImage8(ImageLoader_Image* image, FILE* file);
KORVADESK_COMMON_EXPORT bool EncodeTgaRleImage16(ImageLoader_Image* image, FILE* file);
KORVADESK_COMMON_EXPORT bool EncodeTgaRleImage24(ImageLoader_Image* image, FILE* file);
KORVADESK_COMMON_EXPORT bool EncodeTgaRleImage32(ImageLoader_Image* image, FILE* file);

// Reassembles the ICC profile from the APP2 markers the decoder saved. On
// success *data is a new malloc'ed buffer of *length bytes owned by the
// caller; on failure they are null and 0.
KORVADESK_COMMON_EXPORT bool read_icc_profile(jpeg_decompress_struct* info, unsigned char** data,
                                              unsigned int* length);

} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
