#ifndef KORVA_PLUGINS_SHIFTEDWALK_H
#define KORVA_PLUGINS_SHIFTEDWALK_H

// Where Qt's perspective fetch puts the pixels of a piece of a run (see
// imageproc/upstreaminternals.h), reckoned from the piece's start instead of
// walked pixel by pixel, and how far that can be from Qt's walk.

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace transformationframe {
namespace shiftedwalk {

// Qt's homogeneous coordinates at the centre of a piece's first canvas pixel
// (x, y) under the inverse mapping m, and its steps per pixel.
struct Start
{
    double fx, fy, fw, fdx, fdy, fdw;
};

inline Start startOf(const QTransform& m, int x, int y)
{
    const double cx = x + 0.5, cy = y + 0.5;
    return {m.m21() * cy + m.m11() * cx + m.dx(),
            m.m22() * cy + m.m12() * cx + m.dy(),
            m.m23() * cy + m.m13() * cx + m.m33(),
            m.m11(),
            m.m12(),
            m.m13()};
}

// Pixel i of a piece of n pixels, with Qt's position px = x_i / w_i - 0.5
// (likewise py), taken as x_i = fx + i fdx and 1 / w_i as the series
// r (1 - e_i + e_i^2), r = 1 / fw, e_i = i fdw r, instead of Qt's chain of
// additions and one division per pixel.
//
// Bound, with u = 2^-53, M = max |x_i|, |y_i| + 1 over the piece and
// e = (n - 1) fdw r, where fw and w_(n-1) lie in [0.5, 2], |e| <= 2^-12,
// M < 16384 and |fdx|, |fdy| <= 2:
//
//   |px - px_Qt|, |py - py_Qt| <= E = u M (10 n + 32) + 2 M |e|^3
//
// (Qt's sums round by at most n u M for x, y and n u 2 for w; its division,
// its products and ours, and the series add the 32 u M; the series' cut is
// M |e|^3 (1 + |e|)). Between pixels a and b of a piece the exact positions,
// less one column per pixel, leave the line through their ends by at most
//
//   D = K (b - a)^2 / 8,  K = 2 |fdw| (|fdw| M + W max(|fdx|, |fdy|)) / w^3
//
// with W and w the largest and smallest w_i: where that band, widened by
// 2 E, holds no step of 1/65536, all of them take the pixel and weights of
// pixel a, one column further each.
class Series
{
public:
    Series(const Start& start, int count)
        : mStart(start),
          mR(1 / start.fw),
          mE((count - 1) * start.fdw * mR),
          mEndW(start.fw + (count - 1) * start.fdw),
          mReach(std::max(std::max(std::abs(start.fx), std::abs(start.fx + (count - 1) * start.fdx)),
                          std::max(std::abs(start.fy), std::abs(start.fy + (count - 1) * start.fdy)))
                 + 1),
          mCount(count)
    {}

    // Whether the bound holds for this piece.
    bool bounded() const
    {
        return mStart.fw >= 0.5 && mStart.fw <= 2 && mEndW >= 0.5 && mEndW <= 2 && std::abs(mE) <= 1.0 / 4096
            && mReach < 16384 && std::abs(mStart.fdx) <= 2 && std::abs(mStart.fdy) <= 2;
    }

    // E, in pixels.
    double error() const
    {
        constexpr double Unit = 1.0 / 9007199254740992.0; // 2^-53
        return Unit * mReach * (10.0 * mCount + 32) + 2 * mReach * mE * mE * std::abs(mE);
    }

    // K, per pixel squared.
    double curvature() const
    {
        const double low = std::min(mStart.fw, mEndW), high = std::max(mStart.fw, mEndW);
        return 2 * std::abs(mStart.fdw)
            * (std::abs(mStart.fdw) * mReach + high * std::max(std::abs(mStart.fdx), std::abs(mStart.fdy)))
            / (low * low * low);
    }

    // x_i and y_i, and 1 / w_i by the series.
    double x(int i) const { return mStart.fx + i * mStart.fdx; }
    double y(int i) const { return mStart.fy + i * mStart.fdy; }
    double inverseW(int i) const
    {
        const double e = (i * mStart.fdw) * mR;
        return mR * ((1 - e) + e * e);
    }

private:
    Start mStart;
    double mR, mE, mEndW, mReach;
    int mCount;
};

} // namespace shiftedwalk
} // namespace transformationframe

#endif
