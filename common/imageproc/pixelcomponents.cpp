/*
 * Converts packed pixels to separate components and back, scales colour by alpha, and moves
 * colours between RGB, HSL and HSV. The integer functions mostly forward to the inline forms in
 * detail, which the exported functions share with inlining callers. The three lookup tables are
 * defined here and filled at compile time; detail::div255 reads the quotient table, while mul255
 * computes its result directly. The functions keep no state, so they can be called in any order
 * and from several threads.
 */
#include "imageproc/pixelcomponents.h"
#include "imageproc/pixelcomponents_p.h"

#include <cmath>

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

// The tables are built by the compiler, so they are plain read-only data that
// is complete before any thread can look at it.
template <typename T, typename F>
constexpr std::array<T, 65536> makeTable(F entry)
{
    // The braces are required: before C++20 a constexpr function may not leave a local
    // uninitialised.
    std::array<T, 65536> table{};
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[std::size_t(a * 256 + b)] = T(entry(a, b));
    return table;
}

// Entry a * 256 + b, all truncated on the 0..255 scale:
//   product  floor(a b / 255)        scales a by b (premultiplying, opacity);
//   quotient floor(255 a / b), 0 for b = 0: undoes it (up to 65025: 16 bits);
//   union    a + b - floor(a b / 255) the alpha of a over b (Porter-Duff).
constexpr int productEntry(int a, int b) { return a * b / 255; }
constexpr int quotientEntry(int a, int b) { return b == 0 ? 0 : a * 255 / b; }
// Never exceeds 255 for inputs in range, so it fits a byte: 128 over 128 gives 256 - 64 = 192, and
// 255 over 255 gives 255.
constexpr int unionEntry(int a, int b) { return a + b - a * b / 255; }

} // namespace

// The extern declarations in the header give these const objects external linkage; without them
// they would be local to this source.
const std::array<unsigned char, 65536> mLUT1 = makeTable<unsigned char>(productEntry);
const std::array<unsigned short, 65536> mLUT2 = makeTable<unsigned short>(quotientEntry);
const std::array<unsigned char, 65536> mLUT3 = makeTable<unsigned char>(unionEntry);

void splitComponentsI(unsigned int pixel, int& red, int& green, int& blue, int& alpha)
{
    alpha = int(pixel >> 24);
    red = int((pixel >> 16) & 0xFF);
    green = int((pixel >> 8) & 0xFF);
    blue = int(pixel & 0xFF);
}

unsigned int joinComponentsI(int red, int green, int blue, int alpha)
{
    // The casts come before the shifts because 255 << 24 does not fit a signed int. A red of 256
    // would set the lowest alpha bit.
    return (unsigned(red) << 16) | (unsigned(green) << 8) | unsigned(blue) | (unsigned(alpha) << 24);
}

void premultiplyI(int& red, int& green, int& blue, int alpha)
{
    red = detail::mul255(red, alpha);
    green = detail::mul255(green, alpha);
    blue = detail::mul255(blue, alpha);
}

// Truncation makes the round trip lossy: 200 at alpha 128 premultiplies to 100 and comes back as
// 199. A colour larger than its alpha comes back above 255, so clamp it before packing. Alpha 0
// gives 0.
void postmultiplyI(int& red, int& green, int& blue, int alpha)
{
    red = detail::div255(red, alpha);
    green = detail::div255(green, alpha);
    blue = detail::div255(blue, alpha);
}

int pixelIntensityI(int red, int green, int blue)
{
    return detail::intensityI(red, green, blue);
}

void splitComponentsF(unsigned int pixel, float& red, float& green, float& blue, float& alpha)
{
    alpha = float((pixel >> 24) / 255.0);
    red = float(((pixel >> 16) & 0xFF) / 255.0);
    green = float(((pixel >> 8) & 0xFF) / 255.0);
    blue = float((pixel & 0xFF) / 255.0);
}

unsigned int joinComponentsF(float red, float green, float blue, float alpha)
{
    // The casts truncate rather than round: 0.5 becomes 127.
    return joinComponentsI(int(red * 255.0), int(green * 255.0), int(blue * 255.0), int(alpha * 255.0));
}

void premultiplyF(float& red, float& green, float& blue, float alpha)
{
    red *= alpha;
    green *= alpha;
    blue *= alpha;
}

void postmultiplyF(float& red, float& green, float& blue, float alpha)
{
    // Unlike the integer form, there is no case for alpha 0: 0 / 0 would give NaN here.
    red /= alpha;
    green /= alpha;
    blue /= alpha;
}

float pixelIntensityF(float red, float green, float blue)
{
    return detail::intensityF(red, green, blue);
}

void RGBToHSLI(int red, int green, int blue, int& hue, int& saturation, int& lightness)
{
    detail::rgbToHslI(red, green, blue, hue, saturation, lightness);
}

float HueToRGBI(int temp1, int temp2, int hue)
{
    return float(detail::hueToRgbI(temp1, temp2, hue));
}

// Pure red becomes hue 0, saturation 255, lightness 127 in RGBToHSLI, and returns from here as
// 254, 0, 0, because the halved lightness was truncated.
void HSLToRGBI(int hue, int saturation, int lightness, int& red, int& green, int& blue)
{
    detail::hslToRgbI(hue, saturation, lightness, red, green, blue);
}

void RGBToHSLF(float red, float green, float blue, float& hue, float& saturation, float& lightness)
{
    detail::rgbToHslF(red, green, blue, hue, saturation, lightness);
}

float HueToRGBF(float temp1, float temp2, float hue)
{
    return float(detail::hueToRgbF(temp1, temp2, hue));
}

void HSLToRGBF(float hue, float saturation, float lightness, float& red, float& green, float& blue)
{
    detail::hslToRgbF(hue, saturation, lightness, red, green, blue);
}

void RGBToHSVF(float red, float green, float blue, float& hue, float& saturation, float& value)
{
    const double r = red, g = green, b = blue;
    const double mx = std::max(r, std::max(g, b));
    const double mn = std::min(r, std::min(g, b));
    const double delta = mx - mn;
    value = float(mx);
    // Greys, black included, leave here, so neither division below meets a zero for components in
    // range.
    if (delta == 0.0) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    saturation = float(delta / mx);
    // For 1, 0.5, 0 the spread is 1 and the hue is 0.6667 - 0.5833, about 0.083. The offsets are
    // true thirds in single precision, unlike the HSL ones.
    hue = float(detail::unitHue(r, g, b, mx, delta, detail::kHsvThird, detail::kHsvTwoThirds));
}

// The sextant form: i = floor(6h), f = 6h - i, p = v(1 - s), q = v(1 - sf),
// t = v(1 - s(1 - f)) (Smith, "Color Gamut Transform Pairs", 1978).
void HSVToRGBF(float hue, float saturation, float value, float& red, float& green, float& blue)
{
    const double s = saturation, v = value;
    if (s == 0.0) {
        red = green = blue = value;
        return;
    }
    const double h6 = 6.0 * double(hue);
    // Hue 1.0 is the same red as hue 0. Without this case it would reach the default branch with f
    // = 0, making q equal to value and the result magenta.
    if (h6 == 6.0) {
        red = value;
        green = blue = float((1.0 - s) * v);
        return;
    }
    const int i = int(h6);
    const double f = h6 - i;
    const float p = float((1.0 - s) * v);
    const float q = float((1.0 - s * f) * v);
    const float t = float((1.0 - s * (1.0 - f)) * v);
    // Hue 0.5 at full saturation and value gives i = 3, f = 0, p = 0 and q = 1, which is cyan. The
    // default branch serves sextant 5.
    switch (i) {
    case 0: red = value; green = t; blue = p; break;
    case 1: red = q; green = value; blue = p; break;
    case 2: red = p; green = value; blue = t; break;
    case 3: red = p; green = q; blue = value; break;
    case 4: red = t; green = p; blue = value; break;
    default: red = value; green = p; blue = q; break;
    }
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
