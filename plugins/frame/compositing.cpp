/*
 * Recolours, fades and blends 32-bit pixel words, and builds the 256-pixel rows that serve as
 * look-up tables and gradients. Alpha is scaled by reading a shared product table: the opacity
 * picks a column once per call, and each pixel's alpha picks the row. Colouring, fading and
 * blending change the image they are given, while the mapping and gradient functions hand back a
 * new one, null when its memory cannot be had.
 */
#include "compositing.h"

#include "imageproc/pixelblender.h"
#include "imageproc/pixelcomponents.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

using namespace korvadesk::common;

namespace transformationframe {

namespace {

int clampedOpacity(int opacity)
{
    return std::clamp(opacity, 0, 255);
}

// Calls `step(word)` for every pixel word of an ARGB32 image.
template <class Step>
void forEachPixel(QImage& image, Step step)
{
    // An image in another format is left untouched, because its pixels cannot be read as 32-bit
    // ARGB words.
    if (image.format() != QImage::Format_ARGB32 || image.isNull())
        return;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            step(row[x]);
    }
}

} // namespace

QImage lookUpImage(const LookUpTable& table)
{
    QImage image(256, 1, QImage::Format_ARGB32);
    if (!image.isNull())
        std::copy(table.begin(), table.end(), reinterpret_cast<quint32*>(image.scanLine(0)));
    return image;
}

QImage* mapThroughTable(const QImage& image, const LookUpTable& table, imageproc::ImageChannels channels)
{
    const QImage lookUp = lookUpImage(table);
    if (lookUp.isNull())
        return nullptr;
    return imageproc::mapImageChannels(&image, &lookUp, channels);
}

void colorize(QImage& image, QRgb color, int opacity)
{
    // With opacity 128, a pixel of alpha 200 reads entry 200 x 256 + 128, which holds floor(200 x
    // 128 / 255) = 100. The clamp keeps the column inside its row.
    const quint8* scaled = imageproc::mLUT1.data() + clampedOpacity(opacity);
    const quint32 rgb = color & 0x00FFFFFFu;
    forEachPixel(image, [scaled, rgb](quint32& pixel) { pixel = quint32(scaled[(pixel >> 24) * 256]) << 24 | rgb; });
}

void scaleAlpha(QImage& image, int opacity)
{
    const quint8* scaled = imageproc::mLUT1.data() + clampedOpacity(opacity);
    forEachPixel(image, [scaled](quint32& pixel) {
        pixel = quint32(scaled[(pixel >> 24) * 256]) << 24 | (pixel & 0x00FFFFFFu);
    });
}

bool blendFillKeepingAlpha(QImage& fill, const QImage& glyph, int blendMode, int opacity)
{
    // Every check comes before the first write, so a false return leaves the fill as it was. Equal
    // sizes let one x and y address both images.
    if (fill.size() != glyph.size() || fill.format() != QImage::Format_ARGB32 || glyph.format() != QImage::Format_ARGB32
        || fill.isNull() || glyph.isNull())
        return false;
    const imageproc::PixelBlendFunction blend
        = imageproc::blendFunctionI[std::clamp(blendMode, 0, imageproc::BlendModeCount - 1)];
    const quint8* scaled = imageproc::mLUT1.data() + clampedOpacity(opacity);
    const int width = fill.width();
    for (int y = 0; y < fill.height(); ++y) {
        auto* target = reinterpret_cast<quint32*>(fill.scanLine(y));
        const auto* source = reinterpret_cast<const quint32*>(glyph.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 f = (target[x] & 0x00FFFFFFu) | quint32(scaled[(target[x] >> 24) * 256]) << 24;
            const quint32 s = source[x];
            target[x] = (s & 0xFF000000u) | (blend(f, s) & 0x00FFFFFFu);
        }
    }
    return true;
}

QGradientStops paintableStops(const QGradientStops& stops)
{
    QGradientStops kept;
    kept.reserve(stops.size());
    for (const QGradientStop& stop : stops) {
        // A NaN position fails both comparisons and is dropped too; the stops that remain keep
        // their order.
        if (stop.first >= 0.0 && stop.first <= 1.0)
            kept.append(stop);
    }
    return kept;
}

QImage gradientRow(const QGradientStops& stops, const QPointF& start, const QPointF& finalStop)
{
    QImage row(256, 1, QImage::Format_ARGB32);
    if (row.isNull())
        return row;
    // A new QImage has uninitialised pixels and the painter blends over them, so translucent stops
    // need a cleared row.
    row.fill(0);
    QLinearGradient gradient(start, finalStop);
    gradient.setStops(paintableStops(stops));
    QPainter painter(&row);
    painter.fillRect(QRect(0, 0, 256, 1), QBrush(gradient));
    return row;
}

} // namespace transformationframe
