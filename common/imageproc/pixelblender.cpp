#include "imageproc/pixelblender.h"
#include "imageproc/pixelcomponents_p.h"

#include <cmath>
#include <type_traits>

// Every blend mode and operator is written once, as a template over an
// arithmetic family: IntArith gives the exact integer results on the 0..255
// scale, FloatArith the same formulas on 0.0..1.0 floats. A formula reads
// like its definition: P is a product on the scale, Q divides a premultiplied
// value back by an alpha, T scales a product of two scale values down, Div is
// a plain quotient, and One is the full scale.

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

struct IntArith {
    using V = int;
    using Real = double; // Soft Light's straight destination
    static constexpr V One = 255;

    static void split(unsigned int p, V c[3], V& a)
    {
        a = int(p >> 24);
        c[0] = int((p >> 16) & 0xFF);
        c[1] = int((p >> 8) & 0xFF);
        c[2] = int(p & 0xFF);
    }
    static unsigned int join(const V c[3], V a)
    {
        return (unsigned(a) << 24) | (unsigned(c[0]) << 16) | (unsigned(c[1]) << 8) | unsigned(c[2]);
    }
    static V P(V a, V b) { return detail::mul255(a, b); }
    static V Q(V a, V b) { return detail::div255(a, b); }
    static V T(V x) { return x / 255; }
    static V Div(V a, V b) { return a / b; }
    static V scaledDiv(V v, V ra) { return v * 255 / ra; }
    static V unite(V a, V b) { return detail::union255(a, b); }
    static Real unit(V premultiplied, V alpha) { return Q(premultiplied, alpha) / 255.0; }
    template <typename X>
    static V trunc(X x) { return V(x); }
    static double intensity(const V c[3]) { return detail::intensityI(c[0], c[1], c[2]); }

    struct Hsl { int h, s, l; };
    static Hsl toHsl(const V c[3])
    {
        Hsl r;
        detail::rgbToHslI(c[0], c[1], c[2], r.h, r.s, r.l);
        return r;
    }
    static void fromHsl(const Hsl& x, V c[3]) { detail::hslToRgbI(x.h, x.s, x.l, c[0], c[1], c[2]); }
};

struct FloatArith {
    using V = float;
    using Real = float;
    static constexpr V One = 1.0f;

    static void split(unsigned int p, V c[3], V& a) { splitComponentsF(p, c[0], c[1], c[2], a); }
    static unsigned int join(const V c[3], V a) { return joinComponentsF(c[0], c[1], c[2], a); }
    static V P(V a, V b) { return a * b; }
    static V Q(V a, V b) { return a / b; }
    static V T(V x) { return x; }
    static V Div(V a, V b) { return a / b; }
    static V scaledDiv(V v, V ra) { return v / ra; }
    static V unite(V a, V b) { return a + b - a * b; }
    static Real unit(V premultiplied, V alpha) { return premultiplied / alpha; }
    template <typename X>
    static V trunc(X x) { return V(x); }
    static double intensity(const V c[3]) { return detail::intensityF(c[0], c[1], c[2]); }

    struct Hsl { float h, s, l; };
    static Hsl toHsl(const V c[3])
    {
        Hsl r;
        detail::rgbToHslF(c[0], c[1], c[2], r.h, r.s, r.l);
        return r;
    }
    static void fromHsl(const Hsl& x, V c[3]) { detail::hslToRgbF(x.h, x.s, x.l, c[0], c[1], c[2]); }
};

// One source/destination pair, split and premultiplied, with the alphas the
// modes share.
template <typename K>
struct Pair {
    using V = typename K::V;
    V s[3], d[3];   // straight colours
    V sp[3], dp[3]; // premultiplied colours
    V sa, da;
    V ra; // union of the two coverages: the result alpha
    V M;  // the coverage both share

    // The parts of source and destination that the other does not cover.
    V rest(int i) const { return K::P(sp[i], K::One - da) + K::P(dp[i], K::One - sa); }
};

// Common frame of blend modes 1..23: transparent sides pass the other side
// through, the mode computes each channel's premultiplied value c, and c is
// divided back by the result alpha unless the mode scales itself.
template <typename K, template <typename> class Mode>
unsigned int blend(unsigned int source, unsigned int destination)
{
    Pair<K> p;
    K::split(source, p.s, p.sa);
    K::split(destination, p.d, p.da);
    if (p.sa == 0)
        return destination;
    if (p.da == 0)
        return source;
    p.ra = K::unite(p.sa, p.da);
    if (p.ra == 0)
        return 0;
    p.M = K::P(p.sa, p.da);
    for (int i = 0; i < 3; ++i) {
        p.sp[i] = K::P(p.s[i], p.sa);
        p.dp[i] = K::P(p.d[i], p.da);
    }
    typename K::V c[3];
    Mode<K>::apply(p, c);
    if (!Mode<K>::scalesItself) {
        for (int i = 0; i < 3; ++i)
            c[i] = K::Q(c[i], p.ra);
    }
    return K::join(c, p.ra);
}

// Modes whose value is X + rest, X computed channel by channel.
template <typename K, typename F>
void withRest(const Pair<K>& p, typename K::V c[3], F term)
{
    for (int i = 0; i < 3; ++i)
        c[i] = term(i) + p.rest(i);
}

#define KORVA_MODE(Name, scales)                                                 \
    template <typename K>                                                        \
    struct Name {                                                                \
        using V = typename K::V;                                                 \
        static constexpr bool scalesItself = scales;                             \
        static void apply(const Pair<K>& p, V c[3]);                             \
    };                                                                           \
    template <typename K>                                                        \
    void Name<K>::apply(const Pair<K>& p, typename K::V c[3])

KORVA_MODE(Darken, false)
{
    withRest(p, c, [&](int i) { return std::min(K::P(p.sp[i], p.da), K::P(p.dp[i], p.sa)); });
}

KORVA_MODE(Multiply, false)
{
    withRest(p, c, [&](int i) { return K::P(p.sp[i], p.dp[i]); });
}

// Burn and dodge of the premultiplied source sp (alpha sa) over the straight
// destination d, scaled by the shared coverage M; t is 1 for Color Burn and
// Dodge, 2 for the halves of Vivid Light:
//   burn  = M (1 - min(1, (1 - d) sa / (t sp)))
//   dodge = M min(1, d sa / (t (sa - sp)))
// (W3C Compositing and Blending Level 1, color-burn and color-dodge, with
// the straight source s = sp / sa).
template <typename K>
typename K::V burn(const Pair<K>& p, int i, typename K::V twice)
{
    const auto straightD = K::Q(p.dp[i], p.da);
    return K::P(K::One - std::min(K::One, K::Div((K::One - straightD) * p.sa, twice * p.sp[i])), p.M);
}

template <typename K>
typename K::V dodge(const Pair<K>& p, int i, typename K::V twice)
{
    const auto straightD = K::Q(p.dp[i], p.da);
    return K::P(std::min(K::One, K::Div(straightD * p.sa, twice * (p.sa - p.sp[i]))), p.M);
}

KORVA_MODE(ColorBurn, false)
{
    withRest(p, c, [&](int i) -> V {
        if (p.sp[i] != 0)
            return burn(p, i, V(1));
        return p.dp[i] == p.da ? p.M : V(0);
    });
}

KORVA_MODE(LinearBurn, false)
{
    for (int i = 0; i < 3; ++i)
        c[i] = std::max(p.sp[i] + p.dp[i] - p.M, V(0));
}

// Darker and Lighter Color pick one side's whole colour by intensity; the
// destination wins ties.
template <typename K>
void pickColor(const Pair<K>& p, typename K::V c[3], bool destinationWins)
{
    withRest(p, c, [&](int i) { return destinationWins ? K::P(p.dp[i], p.sa) : K::P(p.sp[i], p.da); });
}

KORVA_MODE(DarkerColor, false)
{
    pickColor(p, c, K::intensity(p.s) >= K::intensity(p.d));
}

KORVA_MODE(Lighten, false)
{
    withRest(p, c, [&](int i) { return std::max(K::P(p.sp[i], p.da), K::P(p.dp[i], p.sa)); });
}

KORVA_MODE(Screen, false)
{
    for (int i = 0; i < 3; ++i)
        c[i] = p.sp[i] + p.dp[i] - K::P(p.sp[i], p.dp[i]);
}

KORVA_MODE(ColorDodge, false)
{
    withRest(p, c, [&](int i) -> V {
        if (p.sp[i] != p.sa)
            return dodge(p, i, V(1));
        return p.dp[i] != 0 ? p.M : V(0);
    });
}

KORVA_MODE(LinearDodge, true)
{
    for (int i = 0; i < 3; ++i)
        c[i] = std::min(K::scaledDiv(p.sp[i] + p.dp[i], p.ra), K::One);
}

KORVA_MODE(LighterColor, false)
{
    pickColor(p, c, K::intensity(p.s) <= K::intensity(p.d));
}

// Overlay and Hard Light differ only in which side decides the branch. Below
// half: 2 sp dp + rest (multiply); above: the screen branch
// M - 2 (sa - sp)(da - dp) + rest, written T((sa + One) dp) + T((da + One) sp)
// - 2 sp dp - M (W3C Compositing and Blending Level 1, hard-light,
// premultiplied).
template <typename K>
void overlay(const Pair<K>& p, typename K::V c[3], bool onDestination)
{
    for (int i = 0; i < 3; ++i) {
        const bool upper = onDestination ? 2 * p.dp[i] > p.da : 2 * p.sp[i] > p.sa;
        const auto both = K::P(p.sp[i], p.dp[i]);
        if (upper)
            c[i] = K::T((p.sa + K::One) * p.dp[i]) + K::T((p.da + K::One) * p.sp[i]) - 2 * both - p.M;
        else
            c[i] = 2 * both + p.rest(i);
    }
}

KORVA_MODE(Overlay, false)
{
    overlay(p, c, true);
}

// Premultiplied, with m = dp / da (W3C Compositing and Blending Level 1,
// soft-light):
//   2 sp <  sa:             dp (sa - (sa - 2 sp)(1 - m))
//   2 sp >  sa, 4 dp <= da: dp sa + da (2 sp - sa)(D(m) - m), D(m) = ((16m - 12)m + 4)m,
//                           written 4m(4m + 1)(m - 1) + 7m = D(m) - m
//   otherwise:              dp sa + da (2 sp - sa)(sqrt(m) - m)
// each plus rest.
KORVA_MODE(SoftLight, false)
{
    withRest(p, c, [&](int i) -> V {
        const typename K::Real m = K::unit(p.dp[i], p.da);
        const V twiceSMinusA = 2 * p.sp[i] - p.sa;
        if (2 * p.sp[i] < p.sa)
            return K::P(p.dp[i], p.sa + K::trunc((1 - m) * twiceSMinusA));
        if (2 * p.sp[i] > p.sa && 4 * p.dp[i] <= p.da)
            return K::P(p.dp[i], p.sa)
                + K::P(p.da, K::trunc(twiceSMinusA * (4 * m * (4 * m + 1) * (m - 1) + 7 * m)));
        return K::P(p.dp[i], p.sa) + K::P(p.da, K::trunc((std::sqrt(m) - m) * twiceSMinusA));
    });
}

KORVA_MODE(HardLight, false)
{
    overlay(p, c, false);
}

KORVA_MODE(VividLight, false)
{
    withRest(p, c, [&](int i) -> V {
        if (2 * p.sp[i] <= p.sa)
            return p.sp[i] != 0 ? burn(p, i, V(2)) : V(0);
        if (p.sp[i] != p.sa)
            return dodge(p, i, V(2));
        return p.dp[i] != 0 ? p.M : V(0);
    });
}

KORVA_MODE(LinearLight, true)
{
    for (int i = 0; i < 3; ++i) {
        const V t = K::T((p.sp[i] - p.sa) * p.da);
        const V v = K::scaledDiv(p.sp[i] + t + p.dp[i], p.ra);
        c[i] = 2 * p.sp[i] > p.sa ? std::min(v, K::One) : std::max(v, V(0));
    }
}

KORVA_MODE(PinLight, false)
{
    for (int i = 0; i < 3; ++i) {
        const V dUnderS = K::P(p.dp[i], p.sa);
        const V sUnderD = K::P(p.sp[i], p.da);
        if (dUnderS < K::T((2 * p.sp[i] - p.sa) * p.da))
            c[i] = K::T(p.sp[i] * (p.da + K::One)) - p.M + K::P(p.dp[i], K::One - p.sa);
        else if (dUnderS > 2 * sUnderD)
            c[i] = p.sp[i] + sUnderD + K::P(p.dp[i], K::One - p.sa);
        else
            c[i] = K::P(p.sp[i], K::One - p.da) + p.dp[i];
    }
}

KORVA_MODE(HardMix, false)
{
    withRest(p, c, [&](int i) { return K::One - p.d[i] <= p.s[i] ? p.M : V(0); });
}

KORVA_MODE(Difference, false)
{
    for (int i = 0; i < 3; ++i)
        c[i] = p.sp[i] + p.dp[i] - 2 * std::min(K::P(p.sp[i], p.da), K::P(p.dp[i], p.sa));
}

KORVA_MODE(Exclusion, false)
{
    withRest(p, c, [&](int i) { return K::P(p.sp[i], p.da) + K::P(p.dp[i], p.sa) - 2 * K::P(p.sp[i], p.dp[i]); });
}

// Hue, Saturation, Color and Luminosity build a blend colour B from parts of
// both sides' HSL, then lay it over the destination like Normal.
enum class HslPart { Hue, Saturation, Color, Luminosity };

template <typename K>
void hslBlend(const Pair<K>& p, typename K::V c[3], HslPart part)
{
    const auto hs = K::toHsl(p.s);
    const auto hd = K::toHsl(p.d);
    typename K::Hsl mix = hd;
    switch (part) {
    case HslPart::Hue: mix.h = hs.h; break;
    case HslPart::Saturation: mix.s = hs.s; break;
    case HslPart::Color: mix.h = hs.h; mix.s = hs.s; break;
    case HslPart::Luminosity: mix.l = hs.l; break;
    }
    typename K::V b[3];
    K::fromHsl(mix, b);
    withRest(p, c, [&](int i) { return K::P(K::P(b[i], p.sa), p.da); });
}

KORVA_MODE(Hue, false)
{
    hslBlend(p, c, HslPart::Hue);
}

KORVA_MODE(Saturation, false)
{
    hslBlend(p, c, HslPart::Saturation);
}

KORVA_MODE(Color, false)
{
    hslBlend(p, c, HslPart::Color);
}

KORVA_MODE(Luminosity, false)
{
    hslBlend(p, c, HslPart::Luminosity);
}

#undef KORVA_MODE

// ---- compositing operators -------------------------------------------------

// Source over and destination over: the front side plus what shows of the back.
template <typename K>
unsigned int over(unsigned int front, unsigned int back)
{
    if constexpr (std::is_same_v<K, IntArith>) {
        // The general sum below, in integers: an opaque front comes out as
        // it is (f x 255 / 255 twice), and over an opaque back the result
        // alpha is 255, whose division changes nothing. Normal blending of
        // fills over glyphs meets these two cases at almost every pixel.
        const int fa = int(front >> 24);
        if (fa == 255)
            return front;
        if ((back >> 24) == 255) {
            const int fr = int(front >> 16 & 0xFF), fg = int(front >> 8 & 0xFF), fb = int(front & 0xFF);
            const int br = int(back >> 16 & 0xFF), bg = int(back >> 8 & 0xFF), bb = int(back & 0xFF);
            const int bw = 255 - fa;
            return 0xFF000000u | unsigned(detail::mul255(fr, fa) + detail::mul255(br, bw)) << 16
                | unsigned(detail::mul255(fg, fa) + detail::mul255(bg, bw)) << 8
                | unsigned(detail::mul255(fb, fa) + detail::mul255(bb, bw));
        }
    }
    typename K::V f[3], b[3], fa, ba;
    K::split(front, f, fa);
    K::split(back, b, ba);
    const auto ra = K::unite(fa, ba);
    if (ra == 0)
        return 0;
    typename K::V c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = K::Q(K::P(f[i], fa) + K::P(K::P(b[i], ba), K::One - fa), ra);
    return K::join(c, ra);
}

// In and out keep one side's straight colour and scale its alpha by the
// other's coverage (in) or by what the other leaves uncovered (out).
template <typename K>
unsigned int keep(unsigned int kept, unsigned int other, bool inside)
{
    typename K::V k[3], o[3], ka, oa;
    K::split(kept, k, ka);
    K::split(other, o, oa);
    return K::join(k, K::P(ka, inside ? oa : K::One - oa));
}

template <typename K>
unsigned int atop(unsigned int front, unsigned int back)
{
    typename K::V f[3], b[3], fa, ba;
    K::split(front, f, fa);
    K::split(back, b, ba);
    typename K::V c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = K::P(f[i], fa) + K::P(b[i], K::One - fa);
    return K::join(c, ba);
}

template <typename K>
unsigned int exclusiveOr(unsigned int source, unsigned int destination)
{
    typename K::V s[3], d[3], sa, da;
    K::split(source, s, sa);
    K::split(destination, d, da);
    const auto xa = sa + da - 2 * K::P(sa, da);
    if (xa == 0)
        return 0;
    typename K::V c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = K::Q(K::P(K::P(s[i], sa), K::One - da) + K::P(K::P(d[i], da), K::One - sa), xa);
    return K::join(c, xa);
}

} // namespace

#define KORVA_BLEND(name, Mode)                                                           \
    unsigned int PixelBlender::name##I(unsigned int s, unsigned int d) { return blend<IntArith, Mode>(s, d); } \
    unsigned int PixelBlender::name##F(unsigned int s, unsigned int d) { return blend<FloatArith, Mode>(s, d); }

KORVA_BLEND(darken, Darken)
KORVA_BLEND(multiply, Multiply)
KORVA_BLEND(colorBurn, ColorBurn)
KORVA_BLEND(linearBurn, LinearBurn)
KORVA_BLEND(darkerColor, DarkerColor)
KORVA_BLEND(lighten, Lighten)
KORVA_BLEND(screen, Screen)
KORVA_BLEND(colorDodge, ColorDodge)
KORVA_BLEND(linearDodge, LinearDodge)
KORVA_BLEND(lighterColor, LighterColor)
KORVA_BLEND(overlay, Overlay)
KORVA_BLEND(softLight, SoftLight)
KORVA_BLEND(hardLight, HardLight)
KORVA_BLEND(vividLight, VividLight)
KORVA_BLEND(linearLight, LinearLight)
KORVA_BLEND(pinLight, PinLight)
KORVA_BLEND(hardMix, HardMix)
KORVA_BLEND(difference, Difference)
KORVA_BLEND(exclusion, Exclusion)
KORVA_BLEND(hue, Hue)
KORVA_BLEND(saturation, Saturation)
KORVA_BLEND(color, Color)
KORVA_BLEND(luminosity, Luminosity)
#undef KORVA_BLEND

#define KORVA_OPERATOR(name, expression)                                                         \
    unsigned int PixelBlender::name##I(unsigned int s, unsigned int d) { using K = IntArith; return expression; } \
    unsigned int PixelBlender::name##F(unsigned int s, unsigned int d) { using K = FloatArith; return expression; }

KORVA_OPERATOR(sourceOverDestination, over<K>(s, d))
KORVA_OPERATOR(destinationOverSource, over<K>(d, s))
KORVA_OPERATOR(sourceInDestination, keep<K>(s, d, true))
KORVA_OPERATOR(destinationInSource, keep<K>(d, s, true))
KORVA_OPERATOR(sourceOutDestination, keep<K>(s, d, false))
KORVA_OPERATOR(destinationOutSource, keep<K>(d, s, false))
KORVA_OPERATOR(sourceAtopDestination, atop<K>(s, d))
KORVA_OPERATOR(destinationAtopSource, atop<K>(d, s))
KORVA_OPERATOR(sourceXorDestination, exclusiveOr<K>(s, d))
#undef KORVA_OPERATOR

unsigned int PixelBlender::sourceI(unsigned int s, unsigned int) { return s; }
unsigned int PixelBlender::sourceF(unsigned int s, unsigned int) { return s; }
unsigned int PixelBlender::destinationI(unsigned int, unsigned int d) { return d; }
unsigned int PixelBlender::destinationF(unsigned int, unsigned int d) { return d; }
unsigned int PixelBlender::sourceClearDestinationI(unsigned int, unsigned int) { return 0; }
unsigned int PixelBlender::sourceClearDestinationF(unsigned int, unsigned int) { return 0; }

const char* const blendModeNames[BlendModeCount] = {
    "Normal", "Darken", "Multiply", "Color Burn", "Linear Burn (Subtractive)", "Darker Color",
    "Lighten", "Screen", "Color Dodge", "Linear Dodge (Additive)", "Lighter Color",
    "Overlay", "Soft Light", "Hard Light", "Vivid Light", "Linear Light", "Pin Light", "Hard Mix",
    "Difference", "Exclusion", "Hue", "Saturation", "Color", "Luminosity"};

#define KORVA_BLEND_TABLE(suffix)                                                                   \
    {                                                                                               \
        PixelBlender::sourceOverDestination##suffix, PixelBlender::darken##suffix,                  \
            PixelBlender::multiply##suffix, PixelBlender::colorBurn##suffix,                        \
            PixelBlender::linearBurn##suffix, PixelBlender::darkerColor##suffix,                    \
            PixelBlender::lighten##suffix, PixelBlender::screen##suffix,                            \
            PixelBlender::colorDodge##suffix, PixelBlender::linearDodge##suffix,                    \
            PixelBlender::lighterColor##suffix, PixelBlender::overlay##suffix,                      \
            PixelBlender::softLight##suffix, PixelBlender::hardLight##suffix,                       \
            PixelBlender::vividLight##suffix, PixelBlender::linearLight##suffix,                    \
            PixelBlender::pinLight##suffix, PixelBlender::hardMix##suffix,                          \
            PixelBlender::difference##suffix, PixelBlender::exclusion##suffix,                      \
            PixelBlender::hue##suffix, PixelBlender::saturation##suffix,                            \
            PixelBlender::color##suffix, PixelBlender::luminosity##suffix                           \
    }

#define KORVA_OPERATOR_TABLE(suffix)                                                                \
    {                                                                                               \
        PixelBlender::source##suffix, PixelBlender::destination##suffix,                            \
            PixelBlender::sourceOverDestination##suffix, PixelBlender::destinationOverSource##suffix, \
            PixelBlender::sourceInDestination##suffix, PixelBlender::destinationInSource##suffix,   \
            PixelBlender::sourceOutDestination##suffix, PixelBlender::destinationOutSource##suffix, \
            PixelBlender::sourceAtopDestination##suffix, PixelBlender::destinationAtopSource##suffix, \
            PixelBlender::sourceClearDestination##suffix, PixelBlender::sourceXorDestination##suffix \
    }

const PixelBlendFunction blendFunctionI[BlendModeCount] = KORVA_BLEND_TABLE(I);
const PixelBlendFunction alphaBlendFunctionI[AlphaBlendModeCount] = KORVA_OPERATOR_TABLE(I);
const PixelBlendFunction blendFunctionF[BlendModeCount] = KORVA_BLEND_TABLE(F);
const PixelBlendFunction alphaBlendFunctionF[AlphaBlendModeCount] = KORVA_OPERATOR_TABLE(F);

#undef KORVA_BLEND_TABLE
#undef KORVA_OPERATOR_TABLE

} // namespace imageproc
} // namespace common
} // namespace korvadesk
