#include "engine/fnt.h"

#include "engine/palettesearch.h"
#include "engine/windows1252.h"
#include "korva/korvafileio.h"

#include <QVector>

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
    std::fill(std::begin(glyphs), std::end(glyphs), nullptr);
}

Fnt::~Fnt()
{
    for (FntGlyph* glyph : glyphs)
        delete glyph;
}

bool isOpaque(QRgb pixel)
{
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

namespace {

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
    const int outAlpha255 = sa * 255 + da * (255 - sa);
    auto channel = [&](int s, int d) {
        return (s * sa * 255 + d * da * (255 - sa) + outAlpha255 / 2) / outAlpha255;
    };
    return qRgba(channel(qRed(source), qRed(destination)), channel(qGreen(source), qGreen(destination)),
                 channel(qBlue(source), qBlue(destination)), (outAlpha255 + 127) / 255);
}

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

} // namespace

void nearestPaletteColor(const uchar* palette, const uchar* red, const uchar* green, const uchar* blue,
                         uchar* outRed, uchar* outGreen, uchar* outBlue)
{
    if (!palette)
        return;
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

QByteArray convertGlyphImage(const QImage* image, int depth, const uchar* palette, PaletteSearch* search)
{
    if (!image || image->isNull() || (depth == 8 && !palette))
        return QByteArray();
    const QImage source = asArgb32(*image);
    const int width = source.width();
    const int height = source.height();
    const int bytesPerPixel = fntBytesPerPixel(depth);
    const qint64 size = qint64(width) * height * bytesPerPixel;
    if (size > std::numeric_limits<int>::max())
        return QByteArray();

    QByteArray data(int(size), Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(data.data());
    if (depth == 8) {
        std::unique_ptr<PaletteSearch> own;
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
                    word = quint16(((qRed(pixel) >> 3) << 11) | ((qGreen(pixel) >> 2) << 5) | (qBlue(pixel) >> 3));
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

void prepareGlyphData(FntGlyph& glyph, const FntDataFormat& format, PaletteSearch* search)
{
    glyph.data.reset();
    if (format.depth == 0 || !hasImage(&glyph))
        return;
    const uchar* palette = reinterpret_cast<const uchar*>(format.palette.constData());
    if (format.depth == 8 && format.palette.size() != 768)
        return;
    auto data = std::make_unique<FntGlyphData>();
    data->imageKey = glyph.image->cacheKey();
    data->pixels = convertGlyphImage(glyph.image, format.depth, palette, search);
    if (data->pixels.isEmpty())
        return;
    if (format.compressed)
        data->packed = korvadesk::common::korva::packKorvaBlock(data->pixels.constData(), uint(data->pixels.size()));
    glyph.data = std::move(data);
}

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

namespace {

// The glyphs a strip of the text shows, in order.
QVector<const FntGlyph*> stripSequence(const Fnt& glyphs, const QString& text)
{
    QVector<const FntGlyph*> sequence;
    if (text.isEmpty()) {
        for (const FntGlyph* glyph : glyphs.glyphs) {
            if (hasImage(glyph))
                sequence.append(glyph);
        }
    } else {
        for (const char code : toWindows1252(text)) {
            const FntGlyph* glyph = glyphs.glyphs[uchar(code)];
            if (hasImage(glyph))
                sequence.append(glyph);
        }
    }
    return sequence;
}

} // namespace

bool stripShowsGlyphs(const Fnt* glyphs, const QString& text)
{
    return glyphs && !stripSequence(*glyphs, text).isEmpty();
}

QImage composeStrip(const Fnt* glyphs, const QString& text, const int& vertical, const bool& useTop,
                    const int& spacing)
{
    if (!glyphs)
        return QImage();

    const QVector<const FntGlyph*> sequence = stripSequence(*glyphs, text);

    // Glyphs that reach above the ascent have a negative top; the whole strip
    // is lowered by the most negative one so that nothing is cut off.
    qint64 shift = 0;
    if (useTop) {
        for (const FntGlyph* glyph : sequence)
            shift = std::max<qint64>(shift, -qint64(glyph->top));
    }
    auto lift = [&](const FntGlyph* glyph) { return useTop ? qint64(glyph->top) + shift : 0; };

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
    if (width <= 0 || height <= 0 || width > 32768 * 16 || height > 32768 * 16)
        return QImage();

    QImage strip(int(width), int(height), QImage::Format_ARGB32);
    if (strip.isNull())
        return QImage();
    strip.fill(0);
    qint64 position = 0;
    for (const FntGlyph* glyph : sequence) {
        if (vertical == 0) {
            drawGlyph(strip, *glyph->image, int(position), int(lift(glyph)));
            position += glyph->image->width() + spacing;
        } else {
            drawGlyph(strip, *glyph->image, 0, int(position + lift(glyph)));
            position += glyph->image->height() + lift(glyph) + spacing;
        }
    }
    return strip;
}

QImage buildPreviewImage(const Fnt* glyphs, const QString& text, const int& depth, const uchar* palette)
{
    if (depth == 8 && !palette)
        return QImage();
    QImage strip = composeStrip(glyphs, text, 0, true, 1);
    if (strip.isNull() || (depth != 8 && depth != 16 && depth != 24))
        return strip;

    std::unique_ptr<PaletteSearch> search(depth == 8 ? new PaletteSearch(palette) : nullptr);
    for (int y = 0; y < strip.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = isOpaque(pixel) ? 255 : 0;
            if (depth == 16) {
                line[x] = qRgba(qRed(pixel) & 0xF8, qGreen(pixel) & 0xF8, qBlue(pixel) & 0xF8, alpha);
            } else if (depth == 24) {
                line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha);
            } else {
                const uchar* entry = search->entry(pixel);
                line[x] = qRgba(entry[0], entry[1], entry[2], alpha);
            }
        }
    }
    return strip;
}
