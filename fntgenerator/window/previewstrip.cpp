#include "window/previewstrip.h"

#include "engine/fnt.h"
#include "engine/palettesearch.h"
#include "engine/windows1252.h"

#include <QVector>

#include <algorithm>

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

// Where each glyph of a sequence goes in its strip, and the strip's size;
// no places when nothing is drawn or the strip is beyond any image.
struct StripLayout
{
    QVector<QPoint> places;
    QSize size;
};

StripLayout layOutStrip(const QVector<const FntGlyph*>& sequence, int vertical, bool useTop, int spacing)
{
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
    StripLayout layout;
    if (width <= 0 || height <= 0 || width > 32768 * 16 || height > 32768 * 16)
        return layout;

    layout.size = QSize(int(width), int(height));
    qint64 position = 0;
    for (const FntGlyph* glyph : sequence) {
        if (vertical == 0) {
            layout.places.append(QPoint(int(position), int(lift(glyph))));
            position += glyph->image->width() + spacing;
        } else {
            layout.places.append(QPoint(0, int(position + lift(glyph))));
            position += glyph->image->height() + lift(glyph) + spacing;
        }
    }
    return layout;
}

// The strip of the preview: the text side by side, glyphs at their tops,
// one pixel apart.
constexpr int PreviewVertical = 0;
constexpr bool PreviewUseTop = true;
constexpr int PreviewSpacing = 1;

} // namespace

bool stripShowsGlyphs(const Fnt* glyphs, const QString& text)
{
    return glyphs && !stripSequence(*glyphs, text).isEmpty();
}

QImage composeStrip(const Fnt* glyphs, const QString& text, const int& vertical, const bool& useTop, const int& spacing)
{
    if (!glyphs)
        return QImage();
    const QVector<const FntGlyph*> sequence = stripSequence(*glyphs, text);
    const StripLayout layout = layOutStrip(sequence, vertical, useTop, spacing);
    if (layout.places.isEmpty())
        return QImage();

    QImage strip(layout.size, QImage::Format_ARGB32);
    if (strip.isNull())
        return QImage();
    strip.fill(0);
    for (int n = 0; n < sequence.size(); ++n)
        drawGlyph(strip, *sequence.at(n)->image, layout.places.at(n).x(), layout.places.at(n).y());
    return strip;
}

QRect previewInkRect(const Fnt* glyphs, const QString& text)
{
    if (!glyphs)
        return QRect();
    const QVector<const FntGlyph*> sequence = stripSequence(*glyphs, text);
    const StripLayout layout = layOutStrip(sequence, PreviewVertical, PreviewUseTop, PreviewSpacing);
    QRect ink;
    for (int n = 0; n < layout.places.size(); ++n) {
        const FntGlyph* glyph = sequence.at(n);
        ink |= glyph->ink.intersected(glyph->image->rect()).translated(layout.places.at(n));
    }
    return ink;
}

QImage buildPreviewImage(const Fnt* glyphs, const QString& text, const int& depth, const uchar* palette)
{
    if (depth == 8 && !palette)
        return QImage();
    QImage strip = composeStrip(glyphs, text, PreviewVertical, PreviewUseTop, PreviewSpacing);
    if (strip.isNull() || (depth != 8 && depth != 16 && depth != 24))
        return strip;

    // The search the window's thread kept from the last preview: its
    // cubes' candidates are found already.
    const SharedPaletteSearch search(depth == 8 ? palette : nullptr);
    if (depth == 8 && !search.get())
        return QImage(); // memory was refused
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
                const uchar* entry = search.get()->entry(pixel);
                line[x] = qRgba(entry[0], entry[1], entry[2], alpha);
            }
        }
    }
    return strip;
}
