#ifndef KORVADESK_IMAGEPROC_PIXELCOMPONENTS_P_H
#define KORVADESK_IMAGEPROC_PIXELCOMPONENTS_P_H

// Inline forms of the pixel routines, shared by the exported functions and
// the blend kernels so that a blend does not pay a call per component.

#include "imageproc/pixelcomponents.h"

#include <algorithm>

namespace korvadesk {
namespace common {
namespace imageproc {
namespace detail {

// floor(a * b / 255) for a, b in 0..255; plain arithmetic is as exact as the
// mLUT1 read and keeps the 64 KB table out of the cache. Every caller passes
// non-negative factors, and the unsigned division is the cheaper one.
inline int mul255(int a, int b) { return int(unsigned(a * b) / 255u); }

// floor(a * 255 / b), 0 for b == 0. The mask keeps a stray argument inside
// the table instead of reading past it.
inline int div255(int a, int b) { return mLUT2[((unsigned(a) << 8) | unsigned(b)) & 0xFFFFu]; }

inline int union255(int a, int b) { return a + b - mul255(a, b); }

// The weights sum to a little below 1, so some greys come out one step low;
// callers rely on exactly this.
inline int intensityI(int r, int g, int b) { return int(0.299 * r + 0.587 * g + 0.114 * b); }
inline float intensityF(float r, float g, float b) { return float(0.299 * r + 0.587 * g + 0.114 * b); }

inline void rgbToHslI(int r, int g, int b, int& h, int& s, int& l)
{
    const int mx = std::max(r, std::max(g, b));
    const int mn = std::min(r, std::min(g, b));
    const int delta = mx - mn;
    l = (mx + mn) / 2;
    if (delta == 0) {
        h = 0;
        s = 0;
        return;
    }
    s = l < 128 ? delta * 255 / (mx + mn) : delta * 255 / (511 - mx - mn);
    const int dR = div255((mx - r) / 6 + delta / 2, delta);
    const int dG = div255((mx - g) / 6 + delta / 2, delta);
    const int dB = div255((mx - b) / 6 + delta / 2, delta);
    if (r == mx)
        h = dB - dG;
    else if (g == mx)
        h = dR + 85 - dB;
    else
        h = dG + 170 - dR;
    if (h < 0)
        h += 255;
    else if (h > 255)
        h -= 255;
}

inline int hueToRgbI(int t1, int t2, int h)
{
    if (h < 0)
        h += 255;
    else if (h >= 256)
        h -= 255;
    if (6 * h < 255)
        return t1 + mul255(t2 - t1, 6 * h);
    if (2 * h < 255)
        return t2;
    if (3 * h <= 510)
        return t1 + (170 - h) * 6 * (t2 - t1) / 255;
    return t1;
}

inline void hslToRgbI(int h, int s, int l, int& r, int& g, int& b)
{
    if (s == 0) {
        r = g = b = l;
        return;
    }
    const int t2 = l < 128 ? (s + 255) * l / 255 : union255(s, l);
    const int t1 = 2 * l - t2;
    r = hueToRgbI(t1, t2, h + 85);
    g = hueToRgbI(t1, t2, h);
    b = hueToRgbI(t1, t2, h - 85);
}

// The float HSL hue offsets are the single-precision numbers nearest 0.333
// and 0.666, not thirds; stored data and plug-in results depend on them.
constexpr double kHslThird = double(0.333f);
constexpr double kHslTwoThirds = double(0.666f);
constexpr double kHsvThird = double(1.0f / 3.0f);
constexpr double kHsvTwoThirds = double(2.0f / 3.0f);

// The hue of a colour whose largest component is mx and whose spread is
// delta (not 0), with the given offsets of green and blue on the unit circle.
inline double unitHue(double r, double g, double b, double mx, double delta, double third, double twoThirds)
{
    const double dR = ((mx - r) / 6.0 + delta / 2.0) / delta;
    const double dG = ((mx - g) / 6.0 + delta / 2.0) / delta;
    const double dB = ((mx - b) / 6.0 + delta / 2.0) / delta;
    double hue;
    if (r == mx)
        hue = dB - dG;
    else if (g == mx)
        hue = dR + third - dB;
    else
        hue = dG + twoThirds - dR;
    if (hue < 0.0)
        hue += 1.0;
    else if (hue > 1.0)
        hue -= 1.0;
    return hue;
}

inline void rgbToHslF(double r, double g, double b, float& h, float& s, float& l)
{
    const double mx = std::max(r, std::max(g, b));
    const double mn = std::min(r, std::min(g, b));
    const double delta = mx - mn;
    const double light = 0.5 * (mx + mn);
    l = float(light);
    if (delta == 0.0) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    s = float(light < 0.5 ? delta / (mx + mn) : delta / (2.0 - mx - mn));
    h = float(unitHue(r, g, b, mx, delta, kHslThird, kHslTwoThirds));
}

inline double hueToRgbF(double t1, double t2, double h)
{
    if (h < 0.0)
        h += 1.0;
    else if (h > 1.0)
        h -= 1.0;
    if (6.0 * h < 1.0)
        return t1 + (t2 - t1) * 6.0 * h;
    if (2.0 * h < 1.0)
        return t2;
    if (3.0 * h < 2.0)
        return t1 + (t2 - t1) * (kHslTwoThirds - h) * 6.0;
    return t1;
}

inline void hslToRgbF(double h, double s, double l, float& r, float& g, float& b)
{
    if (s == 0.0) {
        r = g = b = float(l);
        return;
    }
    const double t2 = l < 0.5 ? l * (1.0 + s) : l + s - s * l;
    const double t1 = 2.0 * l - t2;
    r = float(hueToRgbF(t1, t2, h + kHslThird));
    g = float(hueToRgbF(t1, t2, h));
    b = float(hueToRgbF(t1, t2, h - kHslThird));
}

} // namespace detail
} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
