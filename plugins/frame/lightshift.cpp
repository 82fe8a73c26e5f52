#include "lightshift.h"

#include "layerstyle.h"

#include "imageproc/upstreaminternals.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace transformationframe {

namespace {
constexpr double Pi = 3.141592653589793;
}

float wrapDegrees(float degrees)
{
    float wrapped = float(std::fmod(double(degrees), 360.0));
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    return wrapped < 360.0f ? wrapped : 0.0f;
}

QPointF towardsLight(float degrees, int distance)
{
    if (!std::isfinite(degrees))
        return QPointF();
    const double theta = double(degrees) * Pi / 180.0;
    return QPointF(std::cos(theta) * distance, -std::sin(theta) * distance);
}

QTransform subPixelTranslation(double tx, double ty)
{
    return QTransform(1.0, 0.0, korvadesk::common::imageproc::QtTransformedPathTerm, 0.0, 1.0, 0.0, tx, ty, 1.0);
}

namespace {

// What Qt's raster engine makes of one channel of a Format_ARGB32 pixel
// when it premultiplies it to 16 bits: QRgba64::premultiplied() rounds
// c16 x a16 / 65535, while its vector routines take the high half of the
// product and add its top bit, and keep an opaque pixel as it is only where
// all pixels of their vector are opaque (imageproc/upstreaminternals.h).
quint16 roundedPremultiplied(uint c16, uint a16)
{
    const uint product = c16 * a16;
    return quint16((product + (product >> 16) + 0x8000u) >> 16);
}

quint16 vectorPremultiplied(uint c16, uint a16)
{
    const uint high = (c16 * a16) >> 16;
    return quint16(high + (high >> 15));
}

// Whether every routine gives `pixel` the same premultiplied value,
// wherever it stands in a buffer: transparent and black pixels (a shadow's
// default colour) always; opaque ones whose channels are 0 or from 128 up;
// of the others, about two in five. The value goes to `wide`, as QRgba64
// keeps it: red in the low 16 bits, alpha in the high.
bool premultipliesAlike(QRgb pixel, quint64& wide)
{
    const uint a16 = qAlpha(pixel) * 257u;
    if ((pixel & 0x00FFFFFFu) == 0 || a16 == 0) {
        wide = a16 == 0 ? 0 : quint64(a16) << 48;
        return true;
    }
    wide = quint64(a16) << 48;
    for (int shift = 0; shift < 48; shift += 16) {
        // Red, green and blue from the low bits of QRgba64 up.
        const uint c16 = ((pixel >> (16 - shift / 2)) & 0xFFu) * 257u;
        const uint exact = a16 == 65535u ? c16 : roundedPremultiplied(c16, a16);
        if (vectorPremultiplied(c16, a16) != exact)
            return false;
        wide |= quint64(exact) << shift;
    }
    return true;
}

// The image premultiplied to Format_RGBA64_Premultiplied, or a null image
// where a pixel premultiplies differently by routine or memory runs short.
QImage premultipliedWide(const QImage& image)
{
    QImage wide(image.size(), QImage::Format_RGBA64_Premultiplied);
    if (wide.isNull())
        return QImage();
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<quint64*>(wide.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (!premultipliesAlike(in[x], out[x]))
                return QImage();
        }
    }
    return wide;
}

// The one other difference between Qt's two samplers: at a sample position
// that is a negative whole number, the Format_ARGB32 one reads the edge
// pixel and the wide one nothing. Qt moves every sample by 1/65536 and
// accumulates positions along a line in double precision, so positions
// that come within the margin of a whole number are taken as if they met
// it. Along a row or a column of pixel centres a projective map moves
// monotonically, so its two ends bound it.
bool samplesMissNegativeWholes(const QTransform& deviceToImage, const QRect& pixels)
{
    constexpr double SampleShift = 1.0 / 65536 + 0.5;
    constexpr double Margin = 1e-6;
    const auto sample = [&](int x, int y, bool vertical) {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        const double w = deviceToImage.m13() * cx + deviceToImage.m23() * cy + deviceToImage.m33();
        const double along = vertical ? deviceToImage.m12() * cx + deviceToImage.m22() * cy + deviceToImage.m32()
                                      : deviceToImage.m11() * cx + deviceToImage.m21() * cy + deviceToImage.m31();
        return along / w - SampleShift;
    };
    const auto holdsNegativeWhole = [](double a, double b) {
        const double low = std::min(a, b) - Margin;
        if (low > -1.0)
            return false;
        const double lowest = std::ceil(low);
        return lowest <= std::max(a, b) + Margin && lowest <= -1.0;
    };
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
        if (holdsNegativeWhole(sample(x, pixels.top(), false), sample(x, pixels.bottom(), false)))
            return false;
    }
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        if (holdsNegativeWhole(sample(pixels.left(), y, true), sample(pixels.right(), y, true)))
            return false;
    }
    return true;
}

// Whether Qt draws `image` at `at` on the painter through the projective,
// bilinearly sampled path in 16 bits per channel, with every sample clear
// of a negative whole position: only then do the two images give the same
// bytes.
bool wideSamplingIsExact(QPainter& painter, const QPointF& at, const QImage& image)
{
    QPaintDevice* device = painter.device();
    if (image.format() != QImage::Format_ARGB32 || image.devicePixelRatio() != 1.0 || !device
        || device->devType() != QInternal::Image || !painter.paintEngine()
        || painter.paintEngine()->type() != QPaintEngine::Raster
        || static_cast<const QImage*>(device)->format() != QImage::Format_ARGB32
        || static_cast<const QImage*>(device)->devicePixelRatio() != 1.0
        || !painter.testRenderHint(QPainter::SmoothPixmapTransform)
        || painter.compositionMode() > QPainter::CompositionMode_Exclusion)
        return false;
    QTransform imageToDevice = painter.combinedTransform();
    if (imageToDevice.type() != QTransform::TxProject)
        return false;
    imageToDevice.translate(at.x(), at.y());
    bool invertible = false;
    const QTransform deviceToImage = imageToDevice.inverted(&invertible);
    if (!invertible)
        return false;
    const QRectF reach = imageToDevice.mapRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
    if (!reach.isValid() || std::abs(reach.left()) > MaximumCanvasSide || std::abs(reach.top()) > MaximumCanvasSide
        || reach.width() > MaximumCanvasSide || reach.height() > MaximumCanvasSide)
        return false;
    const QRect pixels = QRect(QPoint(int(std::floor(reach.left())) - 1, int(std::floor(reach.top())) - 1),
                               QPoint(int(std::ceil(reach.right())) + 1, int(std::ceil(reach.bottom())) + 1))
                             .intersected(QRect(0, 0, device->width(), device->height()));
    if (pixels.isEmpty())
        return true; // nothing is drawn
    for (const QPoint corner : {pixels.topLeft(), pixels.topRight(), pixels.bottomLeft(), pixels.bottomRight()}) {
        if (deviceToImage.m13() * (corner.x() + 0.5) + deviceToImage.m23() * (corner.y() + 0.5) + deviceToImage.m33()
            <= 0.0)
            return false;
    }
    return samplesMissNegativeWholes(deviceToImage, pixels);
}

} // namespace

bool drawShifted(QPainter& painter, const QPointF& at, const QImage& image)
{
    // The wide copy is eight bytes a pixel for the length of one draw, on
    // every lane at once. Beyond a few MiB the copy no longer stays in the
    // processor's caches while the draw reads it, and costs more than it
    // saves (a black caster of 1400 x 700: 14 ms either way; 2000 x 1000:
    // 27.5 ms drawn as it is, 34 ms through a copy): such an image is drawn
    // as it is.
    constexpr qint64 LargestWideCopy = qint64(4) << 20;
    if (qint64(image.width()) * image.height() * 8 <= LargestWideCopy && wideSamplingIsExact(painter, at, image)) {
        const QImage wide = premultipliedWide(image);
        if (!wide.isNull()) {
            painter.drawImage(at, wide);
            return true;
        }
    }
    painter.drawImage(at, image);
    return false;
}

} // namespace transformationframe
