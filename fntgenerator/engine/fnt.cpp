/*
 * Turns glyph images into the pixel bytes of a font file, measures those bytes and frees the
 * images a glyph set owns. convertGlyphImage brings an image to ARGB32, then writes one of four
 * layouts by depth. At 8, 16 and 24 bits a zero value stands for a transparent pixel, so opaque
 * black has to be moved off it. The conversion and fntGlyphDataSize share fntBytesPerPixel, so a
 * size measured beforehand matches the bytes produced.
 */
#include "engine/fnt.h"

#include "engine/palettesearch.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

FntGlyph::~FntGlyph()
{
    delete image;
}

Fnt::Fnt()
{
    // The destructor deletes every slot, so an unfilled one must be null.
    std::fill(std::begin(glyphs), std::end(glyphs), nullptr);
}

// Whoever takes a glyph out of a slot must null that slot, or the glyph is deleted twice.
Fnt::~Fnt()
{
    for (FntGlyph* glyph : glyphs)
        delete glyph;
}

bool isOpaque(QRgb pixel)
{
    // Alpha 127 counts as transparent and 128 as drawn.
    return qAlpha(pixel) >= 128;
}

QImage asArgb32(const QImage& image)
{
    return image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
}

bool hasImage(const FntGlyph* glyph)
{
    return glyph && glyph->image && !glyph->image->isNull();
}

void nearestPaletteColor(const uchar* palette, const uchar* red, const uchar* green, const uchar* blue,
                         uchar* outRed, uchar* outGreen, uchar* outBlue)
{
    if (!palette)
        return;
    // Entries are three bytes each, so index 5 starts at byte 15.
    const uchar* entry = palette + 3 * PaletteSearch::scan(palette, *red, *green, *blue);
    if (outRed)
        *outRed = entry[0];
    if (outGreen)
        *outGreen = entry[1];
    if (outBlue)
        *outBlue = entry[2];
}

int nearestPaletteIndex(const uchar* palette, const uchar* red, const uchar* green, const uchar* blue)
{
    return palette ? PaletteSearch::scan(palette, *red, *green, *blue) : 0;
}

int fntBytesPerPixel(int depth)
{
    switch (depth) {
    case 8:
        return 1;
    case 16:
        return 2;
    default:
        return 4;
    }
}

// Gives 8 + 4 + 4096 = 4108 bytes, or 4876 at depth 8, where the palette's 768 are added.
quint64 fntHeaderSize(int depth)
{
    constexpr quint64 RecordTableSize = 256 * 16;
    return 8 + (depth == 8 ? 768 : 0) + 4 + RecordTableSize;
}

quint64 fntGlyphDataSize(const QImage& image, int depth)
{
    // Widened before multiplying: 40000 x 40000 pixels at 4 bytes is 6.4 billion, more than 32
    // bits hold.
    return quint64(image.width()) * quint64(image.height()) * quint64(fntBytesPerPixel(depth));
}

QString fntTooLargeText(quint64 needed, bool estimated, quint64 limit)
{
    const QLocale locale;
    QString size = locale.formattedDataSize(qint64(needed));
    QString most = locale.formattedDataSize(qint64(limit));
    // Just past the bound both round to the same figure.
    if (size == most) {
        size = QCoreApplication::translate("Fnt", "%1 bytes").arg(locale.toString(needed));
        most = QCoreApplication::translate("Fnt", "%1 bytes").arg(locale.toString(limit));
    }
    return estimated ? QCoreApplication::translate("Fnt",
                                                   "The font would need about %1, but a font file can hold "
                                                   "at most %2. Reduce the font size, the transformations "
                                                   "or the character groups, or choose a lower depth.")
                           .arg(size, most)
                     : QCoreApplication::translate("Fnt",
                                                   "The font would need %1, but a font file can hold at "
                                                   "most %2. Reduce the font size, the transformations or "
                                                   "the character groups, or choose a lower depth.")
                           .arg(size, most);
}

QByteArray convertGlyphImage(const QImage* image, int depth, const uchar* palette, PaletteSearch* search)
{
    if (!image || image->isNull() || (depth == 8 && !palette))
        return QByteArray();
    const QImage source = asArgb32(*image);
    const int width = source.width();
    const int height = source.height();
    const int bytesPerPixel = fntBytesPerPixel(depth);
    // Computed in 64 bits so that an oversized image is caught here instead of wrapping into a
    // small or negative length.
    const qint64 size = qint64(width) * height * bytesPerPixel;
    if (size > std::numeric_limits<int>::max())
        return QByteArray();

    // Left uninitialized because each branch below writes exactly bytesPerPixel bytes for every
    // pixel.
    QByteArray data(int(size), Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(data.data());
    if (depth == 8) {
        std::unique_ptr<PaletteSearch> own;
        // A search built for another palette would return indexes that mean other colours here, so
        // a local one replaces it; `own` keeps that alive until the loops end.
        if (!search || !search->isFor(palette)) {
            own = std::make_unique<PaletteSearch>(palette);
            search = own.get();
        }
        for (int y = 0; y < height; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < width; ++x)
                *out++ = isOpaque(in[x]) ? search->nearest(in[x]) : 0;
        }
    } else if (depth == 16) {
        for (int y = 0; y < height; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = in[x];
                quint16 word = 0;
                if (isOpaque(pixel)) {
                    // Packs 5, 6 and 5 bits: red 255, green 128, blue 0 gives 0xFC00, stored low
                    // byte first as 00 FC.
                    word = quint16(((qRed(pixel) >> 3) << 11) | ((qGreen(pixel) >> 2) << 5) | (qBlue(pixel) >> 3));
                    // Dropping the low bits turns dark colours such as (7, 3, 7) into 0 as well,
                    // so they too become 1, the faintest blue.
                    if (word == 0)
                        word = 1;
                }
                *out++ = uchar(word & 0xFF);
                *out++ = uchar(word >> 8);
            }
        }
    } else if (depth == 24) {
        for (int y = 0; y < height; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = in[x];
                uchar blue = 0, green = 0, red = 0;
                if (isOpaque(pixel)) {
                    blue = uchar(qBlue(pixel));
                    green = uchar(qGreen(pixel));
                    red = uchar(qRed(pixel));
                    // Only exact black changes, to (1, 1, 1); the fourth byte is 0 for every
                    // pixel.
                    if ((blue | green | red) == 0)
                        blue = green = red = 1;
                }
                *out++ = blue;
                *out++ = green;
                *out++ = red;
                *out++ = 0;
            }
        }
    } else {
        // Takes any other depth, as the default of fntBytesPerPixel does. Alpha is stored whole,
        // so black needs no substitute and partly transparent pixels keep their colour.
        for (int y = 0; y < height; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = in[x];
                *out++ = uchar(qBlue(pixel));
                *out++ = uchar(qGreen(pixel));
                *out++ = uchar(qRed(pixel));
                *out++ = uchar(qAlpha(pixel));
            }
        }
    }
    return data;
}
