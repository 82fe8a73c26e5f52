#ifndef KORVA_PLUGINS_SHIFTEDPIXELS_H
#define KORVA_PLUGINS_SHIFTEDPIXELS_H

// The pixel arithmetic of Qt's bilinear fetch of an ARGB32 image into
// premultiplied 16-bit pixels (see imageproc/upstreaminternals.h): a pixel is
// one 64-bit word of four 16-bit channels, red lowest, alpha highest. Plain
// code, and SSE2 code that computes the same values two pixels at a time.

#include <QtGlobal>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace transformationframe {
namespace shiftedpixels {

// The ways Qt premultiplies a fetched ARGB32 pixel:
// - Scalar: its plain routine, each channel c x a (both scaled by 257) divided
//   by 65535 with rounding: (x + (x >> 16) + 0x8000) >> 16;
// - Vector: its SSE4.1 and AVX2 routines, h = (c x a) >> 16, then h + (h >> 15):
//   below the plain value by up to one level and a little more;
// - Exact: the same routines on a group of pixels that are all opaque, which
//   they only widen, c x 257.
enum class Premultiply { Scalar, Vector, Exact };

namespace plain {

inline quint64 widened(quint32 argb)
{
    const quint64 a = (argb >> 24) & 0xFF, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return (a * 257) << 48 | (b * 257) << 32 | (g * 257) << 16 | r * 257;
}

inline quint64 premultiplied(quint32 argb, Premultiply way)
{
    const quint64 wide = widened(argb);
    if (way == Premultiply::Exact)
        return wide;
    const quint32 a = quint32(wide >> 48);
    quint64 result = quint64(a) << 48;
    for (int shift = 0; shift < 48; shift += 16) {
        const quint32 x = quint32((wide >> shift) & 0xFFFF) * a;
        const quint32 h = x >> 16;
        const quint32 c = way == Premultiply::Scalar ? (x + h + 0x8000) >> 16 : h + (h >> 15);
        result |= quint64(c) << shift;
    }
    return result;
}

// Qt's weighing of two pixels: each channel of `a` times 0x10000 - d and of
// `b` times d, both weights cut to 16 bits, the products' high halves added
// in 16 bits.
inline quint64 weighed(quint64 a, quint64 b, int d)
{
    const quint32 wa = quint32(0x10000 - d) & 0xFFFF, wb = quint32(d) & 0xFFFF;
    quint64 result = 0;
    for (int shift = 0; shift < 64; shift += 16) {
        const quint32 sum
            = ((quint32((a >> shift) & 0xFFFF) * wa) >> 16) + ((quint32((b >> shift) & 0xFFFF) * wb) >> 16);
        result |= quint64(sum & 0xFFFF) << shift;
    }
    return result;
}

} // namespace plain

#ifdef __SSE2__
namespace sse2 {

// Two ARGB32 pixels widened, in the channel order of the 16-bit pixels.
inline __m128i widened(const quint32* argb)
{
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(argb));
    const __m128i wide = _mm_unpacklo_epi8(bytes, bytes);
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}

// Two pixels premultiplied the Vector way, or widened (Exact).
inline __m128i premultiplied(const quint32* argb, Premultiply way)
{
    const __m128i wide = widened(argb);
    if (way == Premultiply::Exact)
        return wide;
    const __m128i alpha
        = _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i high = _mm_mulhi_epu16(wide, alpha);
    const __m128i colour = _mm_add_epi16(high, _mm_srli_epi16(high, 15));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    return _mm_or_si128(_mm_and_si128(alphaLanes, wide), _mm_andnot_si128(alphaLanes, colour));
}

inline __m128i weighed(__m128i a, __m128i b, int d)
{
    return _mm_add_epi16(_mm_mulhi_epu16(a, _mm_set1_epi16(short(0x10000 - d))),
                         _mm_mulhi_epu16(b, _mm_set1_epi16(short(d))));
}

} // namespace sse2
#endif

} // namespace shiftedpixels
} // namespace transformationframe

#endif
