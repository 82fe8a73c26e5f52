#ifndef KORVADESK_IMAGEPROC_PIXELCOMPONENTS_H
#define KORVADESK_IMAGEPROC_PIXELCOMPONENTS_H

#include "korvadesk_common_global.h"

#include <array>

namespace korvadesk {
namespace common {
namespace imageproc {

// Products, quotients and unions on the 0..255 scale as table reads. Entry
// (a, b) sits at index a * 256 + b; plug-ins index mLUT1 directly.
//   mLUT1: floor(a * b / 255)
//   mLUT2: floor(a * 255 / b), 0 when b is 0 (not clamped: reaches 65025)
//   mLUT3: a + b - floor(a * b / 255)
extern KORVADESK_COMMON_EXPORT const std::array<unsigned char, 65536> mLUT1;
extern KORVADESK_COMMON_EXPORT const std::array<unsigned short, 65536> mLUT2;
extern KORVADESK_COMMON_EXPORT const std::array<unsigned char, 65536> mLUT3;

// Pixels are 0xAARRGGBB words with straight colour. The I family works on
// int components 0..255, the F family on float components 0.0..1.0. Nothing
// here checks or clamps: out-of-range components spill into their neighbours
// when packed.
KORVADESK_COMMON_EXPORT void splitComponentsI(unsigned int pixel, int& red, int& green, int& blue, int& alpha);
KORVADESK_COMMON_EXPORT unsigned int joinComponentsI(int red, int green, int blue, int alpha);
KORVADESK_COMMON_EXPORT void premultiplyI(int& red, int& green, int& blue, int alpha);
KORVADESK_COMMON_EXPORT void postmultiplyI(int& red, int& green, int& blue, int alpha);
KORVADESK_COMMON_EXPORT int pixelIntensityI(int red, int green, int blue);

KORVADESK_COMMON_EXPORT void splitComponentsF(unsigned int pixel, float& red, float& green, float& blue, float& alpha);
KORVADESK_COMMON_EXPORT unsigned int joinComponentsF(float red, float green, float blue, float alpha);
KORVADESK_COMMON_EXPORT void premultiplyF(float& red, float& green, float& blue, float alpha);
// alpha must not be 0.
KORVADESK_COMMON_EXPORT void postmultiplyF(float& red, float& green, float& blue, float alpha);
KORVADESK_COMMON_EXPORT float pixelIntensityF(float red, float green, float blue);

// Integer HSL: hue, saturation and lightness on 0..255 (a full turn of hue is
// 255: red 0, green 85, blue 170).
KORVADESK_COMMON_EXPORT void RGBToHSLI(int red, int green, int blue, int& hue, int& saturation, int& lightness);
KORVADESK_COMMON_EXPORT float HueToRGBI(int temp1, int temp2, int hue);
KORVADESK_COMMON_EXPORT void HSLToRGBI(int hue, int saturation, int lightness, int& red, int& green, int& blue);

KORVADESK_COMMON_EXPORT void RGBToHSLF(float red, float green, float blue, float& hue, float& saturation, float& lightness);
KORVADESK_COMMON_EXPORT float HueToRGBF(float temp1, float temp2, float hue);
KORVADESK_COMMON_EXPORT void HSLToRGBF(float hue, float saturation, float lightness, float& red, float& green, float& blue);
KORVADESK_COMMON_EXPORT void RGBToHSVF(float red, float green, float blue, float& hue, float& saturation, float& value);
KORVADESK_COMMON_EXPORT void HSVToRGBF(float hue, float saturation, float value, float& red, float& green, float& blue);

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
