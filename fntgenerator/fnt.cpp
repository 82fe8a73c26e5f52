/*
 * Turns rendered glyph images into the pixel bytes of a font depth and composes them into strips
 * for preview. A set owns its glyphs and a glyph its image. Converted bytes may be prepared ahead
 * and kept in the glyph; they are handed out later only while the image, depth and palette still
 * match those they were made from. At depths 8, 16 and 24 a pixel is either opaque or zero, so
 * opaque colours that would come out as zero are moved off it.
 */
#include "fnt.h"

#include "korva/korvafileio.h"
#include "windows1252.h"

#include <QVector>

#include <algorithm>
#include <cstring>
#include <limits>

FntGlyph::~FntGlyph()
{
    delete image;
}

// Codes without a glyph stay null, which the destructor and the searches below rely on.
Fnt::Fnt()
{
    std::fill(std::begin(glyphs), std::end(glyphs), nullptr);
}

Fnt::~Fnt()
{
    for (FntGlyph* glyph : glyphs)
        delete glyph;
}

namespace {

// Takes the least sum of squared differences; of equally near entries the lowest index wins.
// Entries 0 and 1 are never returned, which leaves 0 free for transparent pixels. The largest
// distance, 3 * 255 * 255 = 195075, fits an int easily.
int nearestEntry(const uchar* palette, int red, int green, int blue)
{
    int best = 2;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 2; i < 256; ++i) {
        const uchar* entry = palette + 3 * i;
        const int dr = entry[0] - red;
        const int dg = entry[1] - green;
        const int db = entry[2] - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance == 0)
            return i;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Nearest-entry search with a direct-mapped memo of recent colours: glyph
// images hold few distinct colours, so most pixels skip the 254-entry scan.
// A slot remembers its full key, so results are exact whatever collides.
class PaletteMatcher
{
public:
    // The palette is not copied and must outlive the matcher. It may be null as long as no colour
    // is looked up.
    explicit PaletteMatcher(const uchar* palette)
        : mPalette(palette)
    {
        std::fill(std::begin(mKeys), std::end(mKeys), kEmpty);
    }

    uchar index(QRgb pixel)
    {
        // Alpha is dropped, so the callers decide on transparency themselves. With its top byte
        // clear, a key can never equal kEmpty.
        const quint32 key = pixel & 0x00FFFFFFu;
        // The shift keeps the top 12 bits of the 32-bit product, one of 4096 slots: key 1 lands in
        // slot 2531.
        const quint32 slot = ((key * 2654435761u) >> 20) & (kSlots - 1);
        // A colliding colour simply takes the slot over; the earlier one is searched again when it
        // returns.
        if (mKeys[slot] != key) {
            mKeys[slot] = key;
            mValues[slot] = uchar(nearestEntry(mPalette, qRed(pixel), qGreen(pixel), qBlue(pixel)));
        }
        return mValues[slot];
    }

    const uchar* entry(QRgb pixel) { return mPalette + 3 * index(pixel); }

private:
    // Must stay a power of two for the mask, and agree with the shift by 20 in index().
    static constexpr quint32 kSlots = 4096;
    static constexpr quint32 kEmpty = 0xFFFFFFFFu;
    const uchar* mPalette;
    quint32 mKeys[kSlots];
    uchar mValues[kSlots];
};

bool isOpaque(QRgb pixel)
{
    // Alpha 127 is transparent, 128 opaque.
    return qAlpha(pixel) >= 128;
}

QImage asArgb32(const QImage& image)
{
    // An image already in this format is shared, not copied.
    return image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// Non-premultiplied source-over of one pixel. Over a transparent pixel the
// source is copied exactly, so glyphs side by side keep their bytes.
QRgb sourceOver(QRgb source, QRgb destination)
{
    const int sa = qAlpha(source);
    const int da = qAlpha(destination);
    if (sa == 255 || da == 0)
        return source;
    if (sa == 0)
        return destination;
    // The resulting alpha times 255, kept unrounded for the divisions. It is not zero here, since
    // a source alpha of zero has returned already. Two alphas of 128 give 128 * 255 + 128 * 127 =
    // 48896, which rounds to 192.
    const int outAlpha255 = sa * 255 + da * (255 - sa);
    auto channel = [&](int s, int d) {
        return (s * sa * 255 + d * da * (255 - sa) + outAlpha255 / 2) / outAlpha255;
    };
    return qRgba(channel(qRed(source), qRed(destination)), channel(qGreen(source), qGreen(destination)),
                 channel(qBlue(source), qBlue(destination)), (outAlpha255 + 127) / 255);
}

// Draws only the part that falls inside the target: with x at -3 the first three source columns
// are skipped. The target must be ARGB32, as its lines are written directly as QRgb.
void drawGlyph(QImage& target, const QImage& glyphImage, int x, int y)
{
    const QImage source = asArgb32(glyphImage);
    const int left = std::max(0, -x);
    const int right = std::min(source.width(), target.width() - x);
    const int firstRow = std::max(0, -y);
    const int lastRow = std::min(source.height(), target.height() - y);
    for (int row = firstRow; row < lastRow; ++row) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(y + row)) + x;
        for (int column = left; column < right; ++column)
            out[column] = sourceOver(in[column], out[column]);
    }
}

bool hasImage(const FntGlyph* glyph)
{
    return glyph && glyph->image && !glyph->image->isNull();
}

} // namespace

// Without a palette the outputs keep their values. The three input colours are always needed with
// one; any output may be null.
void nearestPaletteColor(const uchar* palette, const uchar* red, const uchar* green, const uchar* blue,
                         uchar* outRed, uchar* outGreen, uchar* outBlue)
{
    if (!palette)
        return;
    const uchar* entry = palette + 3 * nearestEntry(palette, *red, *green, *blue);
    if (outRed)
        *outRed = entry[0];
    if (outGreen)
        *outGreen = entry[1];
    if (outBlue)
        *outBlue = entry[2];
}

int nearestPaletteIndex(const uchar* palette, const uchar* red, const uchar* green, const uchar* blue)
{
    // 0 cannot be mistaken for a match, since matches start at 2.
    return palette ? nearestEntry(palette, *red, *green, *blue) : 0;
}

int fntBytesPerPixel(int depth)
{
    switch (depth) {
    case 8:
        return 1;
    case 16:
        return 2;
    // Depth 24 takes four bytes too, the last one zero.
    default:
        return 4;
    }
}

// Rows follow each other without padding, top row first. An empty array means that there was no
// image, no palette for depth 8, or more data than an int can count.
QByteArray convertGlyphImage(const QImage* image, int depth, const uchar* palette)
{
    if (!image || image->isNull() || (depth == 8 && !palette))
        return QByteArray();
    const QImage source = asArgb32(*image);
    const int width = source.width();
    const int height = source.height();
    const int bytesPerPixel = fntBytesPerPixel(depth);
    // Multiplied in 64 bits, so that a huge image is refused below rather than wrapping to a small
    // size.
    const qint64 size = qint64(width) * height * bytesPerPixel;
    if (size > std::numeric_limits<int>::max())
        return QByteArray();

    QByteArray data(int(size), Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(data.data());
    if (depth == 8) {
        PaletteMatcher matcher(palette);
        for (int y = 0; y < height; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < width; ++x)
                *out++ = isOpaque(in[x]) ? matcher.index(in[x]) : 0;
        }
    } else if (depth == 16) {
        for (int y = 0; y < height; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = in[x];
                // Transparent pixels stay 0.
                quint16 word = 0;
                if (isOpaque(pixel)) {
                    // Five bits red, six green, five blue: (255, 128, 8) gives 0xFC01, stored as
                    // 01 FC.
                    word = quint16(((qRed(pixel) >> 3) << 11) | ((qGreen(pixel) >> 2) << 5) | (qBlue(pixel) >> 3));
                    // An opaque colour as dark as (7, 3, 7) loses all its bits and would read as
                    // transparent; it becomes the faintest blue instead.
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
                    // Opaque black becomes (1, 1, 1), to differ from a transparent pixel.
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
        for (int y = 0; y < height; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                // Written byte by byte, so the order does not depend on the machine's. Alpha is
                // kept whole here.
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

void prepareGlyphData(FntGlyph& glyph, const FntDataFormat& format)
{
    // Dropped first, so that every early return leaves the glyph without data rather than with old
    // ones.
    glyph.data.reset();
    if (format.depth == 0 || !hasImage(&glyph))
        return;
    const uchar* palette = reinterpret_cast<const uchar*>(format.palette.constData());
    // The pointer of an empty QByteArray is not null, so convertGlyphImage() would not notice a
    // missing palette.
    if (format.depth == 8 && format.palette.size() != 768)
        return;
    auto data = std::make_unique<FntGlyphData>();
    // QImage changes this key when the image is altered, which is how data gone stale are found
    // out.
    data->imageKey = glyph.image->cacheKey();
    data->pixels = convertGlyphImage(glyph.image, format.depth, palette);
    if (data->pixels.isEmpty())
        return;
    if (format.compressed)
        data->packed = korvadesk::common::korva::packKorvaBlock(data->pixels.constData(), uint(data->pixels.size()));
    glyph.data = std::move(data);
}

// The result belongs to the glyph and lasts until its data are replaced. Null tells the caller to
// convert the image itself. The packed bytes are empty if the set's format was not compressed.
const FntGlyphData* preparedGlyphData(const Fnt& glyphs, const FntGlyph& glyph, int depth, const uchar* palette)
{
    const FntDataFormat& format = glyphs.dataFormat;
    if (!glyph.data || !hasImage(&glyph) || glyph.data->imageKey != glyph.image->cacheKey() || format.depth != depth)
        return nullptr;
    if (depth == 8
        && (!palette || format.palette.size() != 768 || std::memcmp(palette, format.palette.constData(), 768) != 0))
        return nullptr;
    return glyph.data.get();
}

// An empty text stands for all glyphs in code order. Characters without an image are left out and
// take no spacing. Any nonzero `vertical` stacks the glyphs.
QImage composeStrip(const Fnt* glyphs, const QString& text, const int& vertical, const bool& useTop,
                    const int& spacing)
{
    if (!glyphs)
        return QImage();

    QVector<const FntGlyph*> sequence;
    if (text.isEmpty()) {
        for (const FntGlyph* glyph : glyphs->glyphs) {
            if (hasImage(glyph))
                sequence.append(glyph);
        }
    } else {
        for (const char code : toWindows1252(text)) {
            // Where char is signed, codes from 128 up would index before the array without the
            // cast.
            const FntGlyph* glyph = glyphs->glyphs[uchar(code)];
            if (hasImage(glyph))
                sequence.append(glyph);
        }
    }

    // Glyphs that reach above the ascent have a negative top; the whole strip
    // is lowered by the most negative one so that nothing is cut off.
    qint64 shift = 0;
    // Tops of -3 and 2 give a shift of 3, so the glyphs are lowered by 0 and 5.
    if (useTop) {
        for (const FntGlyph* glyph : sequence)
            shift = std::max<qint64>(shift, -qint64(glyph->top));
    }
    auto lift = [&](const FntGlyph* glyph) { return useTop ? qint64(glyph->top) + shift : 0; };

    // This measuring pass must advance exactly as the drawing pass below, or glyphs would be
    // clipped.
    qint64 width = 0;
    qint64 height = 0;
    for (int n = 0; n < sequence.size(); ++n) {
        const FntGlyph* glyph = sequence.at(n);
        const qint64 gap = n > 0 ? spacing : 0;
        if (vertical == 0) {
            width += glyph->image->width() + gap;
            height = std::max(height, glyph->image->height() + lift(glyph));
        } else {
            height += glyph->image->height() + lift(glyph) + gap;
            width = std::max<qint64>(width, glyph->image->width());
        }
    }
    // The sums are 64-bit, so this limit of 524288 a side also makes the int casts below exact. A
    // strip without glyphs ends here with a width of 0.
    if (width <= 0 || height <= 0 || width > 32768 * 16 || height > 32768 * 16)
        return QImage();

    QImage strip(int(width), int(height), QImage::Format_ARGB32);
    if (strip.isNull())
        return QImage();
    // Over transparent pixels sourceOver() copies, so blending happens only where a negative
    // spacing makes glyphs overlap.
    strip.fill(0);
    qint64 position = 0;
    for (const FntGlyph* glyph : sequence) {
        if (vertical == 0) {
            drawGlyph(strip, *glyph->image, int(position), int(lift(glyph)));
            position += glyph->image->width() + spacing;
        } else {
            drawGlyph(strip, *glyph->image, 0, int(position + lift(glyph)));
            // The lift counts in the advance here, whereas in a row it only moves the glyph down.
            position += glyph->image->height() + lift(glyph) + spacing;
        }
    }
    return strip;
}

// Glyphs stand in a row, one pixel apart, at their tops. Depths other than 8, 16 and 24 return the
// strip with its alpha as composed.
QImage buildPreviewImage(const Fnt* glyphs, const QString& text, const int& depth, const uchar* palette)
{
    if (depth == 8 && !palette)
        return QImage();
    QImage strip = composeStrip(glyphs, text, 0, true, 1);
    if (strip.isNull() || (depth != 8 && depth != 16 && depth != 24))
        return strip;

    // At depths 16 and 24 the matcher is never asked, so it gets no palette.
    PaletteMatcher matcher(depth == 8 ? palette : nullptr);
    for (int y = 0; y < strip.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb pixel = line[x];
            // The same threshold as in the converted data, so partly transparent edges look as
            // hard as in the font.
            const int alpha = isOpaque(pixel) ? 255 : 0;
            if (depth == 16) {
                line[x] = qRgba(qRed(pixel) & 0xF8, qGreen(pixel) & 0xF8, qBlue(pixel) & 0xF8, alpha);
            } else if (depth == 24) {
                line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha);
            } else {
                const uchar* entry = matcher.entry(pixel);
                line[x] = qRgba(entry[0], entry[1], entry[2], alpha);
            }
        }
    }
    return strip;
}
