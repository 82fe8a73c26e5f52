#include "imageproc/channelmapping.h"

#include <QImage>

#include <cstring>
#include <new>

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

// The look-up row split into one byte table per channel, so that a kernel
// does one byte read per looked-up channel and pixel.
struct ChannelTables {
    unsigned char table[4][256]; // indexed by the channel's bit shift / 8: blue, green, red, alpha
};

ChannelTables splitLookUpRow(const QImage& lut)
{
    ChannelTables t;
    const quint32* row = reinterpret_cast<const quint32*>(lut.constScanLine(0));
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 4; ++c)
            t.table[c][i] = static_cast<unsigned char>(row[i] >> (8 * c));
    return t;
}

constexpr int kRedBit = 1, kGreenBit = 2, kBlueBit = 4, kAlphaBit = 8;

// The shift of each channel in a 0xAARRGGBB word by its bit in the set.
template <int Bit>
constexpr int shiftOf() { return Bit == kRedBit ? 16 : Bit == kGreenBit ? 8 : Bit == kBlueBit ? 0 : 24; }

template <int Set, int Bit>
inline quint32 lookUp(quint32 pixel, const ChannelTables& t)
{
    if (!(Set & Bit))
        return 0;
    constexpr int shift = shiftOf<Bit>();
    return quint32(t.table[shift / 8][(pixel >> shift) & 0xFF]) << shift;
}

template <int Set>
constexpr quint32 keptBits()
{
    return ((Set & kRedBit) ? 0 : 0x00FF0000u) | ((Set & kGreenBit) ? 0 : 0x0000FF00u)
        | ((Set & kBlueBit) ? 0 : 0x000000FFu) | ((Set & kAlphaBit) ? 0 : 0xFF000000u);
}

// One kernel per channel set keeps the set out of the per-pixel loop.
template <int Set>
void mapKernel(const QImage& source, QImage& destination, const ChannelTables& t)
{
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const quint32* in = reinterpret_cast<const quint32*>(source.constScanLine(y));
        quint32* out = reinterpret_cast<quint32*>(destination.scanLine(y));
        if (Set == 0) {
            std::memcpy(out, in, size_t(source.bytesPerLine()));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const quint32 p = in[x];
            out[x] = (p & keptBits<Set>()) | lookUp<Set, kRedBit>(p, t) | lookUp<Set, kGreenBit>(p, t)
                | lookUp<Set, kBlueBit>(p, t) | lookUp<Set, kAlphaBit>(p, t);
        }
    }
}

typedef void (*MapKernel)(const QImage&, QImage&, const ChannelTables&);

const MapKernel mapImageChannelsArray[16] = {
    mapKernel<0>, mapKernel<1>, mapKernel<2>, mapKernel<3>, mapKernel<4>, mapKernel<5>,
    mapKernel<6>, mapKernel<7>, mapKernel<8>, mapKernel<9>, mapKernel<10>, mapKernel<11>,
    mapKernel<12>, mapKernel<13>, mapKernel<14>, mapKernel<15>};

void mapGray(const QImage& source, QImage& destination, const QImage& lut)
{
    const uchar* table = lut.constScanLine(0);
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const uchar* in = source.constScanLine(y);
        uchar* out = destination.scanLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = table[in[x]];
    }
}

bool isMappable(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_Indexed8;
}

} // namespace

QImage* mapImageChannels(const QImage* image, const QImage* lut, ImageChannels channels)
{
    if (!image || !lut || image->isNull() || lut->isNull())
        return nullptr;
    if (!isMappable(image->format()) || image->format() != lut->format())
        return nullptr;
    if (lut->width() < 256 || unsigned(channels) > 15u)
        return nullptr;

    QImage result(image->size(), image->format());
    if (result.isNull())
        return nullptr;
    if (image->format() == QImage::Format_Indexed8) {
        // The indices change, not what they stand for: the palette stays.
        result.setColorTable(image->colorTable());
        mapGray(*image, result, *lut);
    } else {
        mapImageChannelsArray[channels](*image, result, splitLookUpRow(*lut));
    }
    return new (std::nothrow) QImage(std::move(result));
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
