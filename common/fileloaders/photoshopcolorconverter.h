#ifndef KORVADESK_COMMON_FILELOADERS_PHOTOSHOPCOLORCONVERTER_H
#define KORVADESK_COMMON_FILELOADERS_PHOTOSHOPCOLORCONVERTER_H

// CMYK and Lab colours of Photoshop files to sRGB through Little CMS and the
// offset printing profile compiled into the library. Not exported.

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace photoshop {

class PhotoshopColorConverter
{
public:
    PhotoshopColorConverter();
    ~PhotoshopColorConverter();
    PhotoshopColorConverter(const PhotoshopColorConverter&) = delete;
    PhotoshopColorConverter& operator=(const PhotoshopColorConverter&) = delete;

    bool cmykAvailable() const { return mCmykTransform != nullptr; }
    bool labAvailable() const { return mLabTransform != nullptr; }

    // C, M, Y, K with 0 no ink and 255 full ink. Only when cmykAvailable().
    void cmykToRgb(const unsigned char cmyk[4], unsigned char rgb[3]) const;
    // L 0..255 for 0..100, a and b plus 128. Only when labAvailable().
    void labToRgb(const unsigned char lab[3], unsigned char rgb[3]) const;

private:
    void* mSrgbProfile = nullptr;
    void* mCmykProfile = nullptr;
    void* mLabProfile = nullptr;
    void* mCmykTransform = nullptr;
    void* mLabTransform = nullptr;
};

} // namespace photoshop
} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
