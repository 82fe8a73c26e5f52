#include "imageproc/stroke.h"
#include "imageproc/ellipticmorphology.h"

#include <QImage>

#include <opencv2/core.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

enum StrokePosition { Outside = 0, Center = 1, Inside = 2 };

// The image's own pixels as a matrix, without a copy; results written into
// the matrix land in the image.
cv::Mat wrap(QImage& image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

// Each pixel becomes a factor x factor block of itself.
QImage enlarge(const QImage& image, int factor)
{
    return image.scaledToWidth(image.width() * factor, Qt::FastTransformation);
}

// Smooth reduction turns partly covered blocks into partial alpha.
QImage* reduce(const QImage& image, int width)
{
    const QImage reduced = image.scaledToWidth(width, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    if (reduced.isNull())
        return nullptr;
    return new (std::nothrow) QImage(reduced);
}

// Enlarged images must fit a QImage; anything bigger is refused before any
// size is formed in int.
bool fitsEnlarged(qint64 width, qint64 height, int factor)
{
    const qint64 w = width * factor, h = height * factor;
    return w > 0 && h > 0 && w <= 32767 * 4 && h <= 32767 * 4 && w * h * 4 <= qint64(INT_MAX);
}

QImage* outside(const QImage& image, int pad, int k)
{
    const QImage padded = image.copy(-pad, -pad, image.width() + 2 * pad, image.height() + 2 * pad);
    if (padded.isNull())
        return nullptr;
    QImage shape = enlarge(padded, 2);
    QImage band(shape.size(), QImage::Format_ARGB32);
    if (shape.isNull() || shape.format() != QImage::Format_ARGB32 || band.isNull())
        return nullptr;
    cv::Mat s = wrap(shape), d = wrap(band);
    if (!dilateEllipse(s, d, k))
        return nullptr;
    cv::subtract(d, s, d, cv::noArray(), -1);
    return reduce(band, padded.width());
}

QImage* centre(const QImage& image, int pad, int k)
{
    const QImage padded = image.copy(-pad, -pad, image.width() + 2 * pad, image.height() + 2 * pad);
    if (padded.isNull())
        return nullptr;
    QImage shape = enlarge(padded, 4);
    QImage band(shape.size(), QImage::Format_ARGB32);
    QImage core(shape.size(), QImage::Format_ARGB32);
    if (shape.isNull() || shape.format() != QImage::Format_ARGB32 || band.isNull() || core.isNull())
        return nullptr;
    cv::Mat s = wrap(shape), d = wrap(band), e = wrap(core);
    if (!dilateEllipse(s, d, k) || !erodeEllipse(s, e, k))
        return nullptr;
    cv::subtract(d, e, d, cv::noArray(), -1);
    return reduce(band, padded.width());
}

QImage* inside(const QImage& image, int k)
{
    QImage shape = enlarge(image, 2);
    QImage core(shape.size(), QImage::Format_ARGB32);
    if (shape.isNull() || shape.format() != QImage::Format_ARGB32 || core.isNull())
        return nullptr;
    cv::Mat s = wrap(shape), e = wrap(core);
    if (!erodeEllipse(s, e, k))
        return nullptr;
    cv::subtract(s, e, s, cv::noArray(), -1);
    return reduce(shape, image.width());
}

} // namespace

QImage* createStrokeFromImage(const QImage* image, float width, int position)
{
    if (!image || image->format() != QImage::Format_ARGB32 || !std::isfinite(width))
        return nullptr;
    // Half-pixel steps: twice the resolution makes them whole.
    const float w = float(std::round(2.0 * double(width)) * 0.5);
    if (!(w > 0.0f))
        return nullptr;
    if (position != Center && position != Inside)
        position = Outside;

    const double padExact = std::ceil(double(w));
    const int factor = position == Center ? 4 : 2;
    const qint64 margin = position == Inside ? 0 : qint64(std::min(padExact, 1.0e9));
    if (!fitsEnlarged(image->width() + 2 * margin, image->height() + 2 * margin, factor))
        return nullptr;
    const int pad = int(margin);
    // The disc's radius, 2w enlarged pixels, is w source pixels at twice the
    // resolution and w / 2 at four times. Only the inside band can meet a
    // disc wider than its image; every disc that reaches past all edges
    // erodes the image to nothing alike, so the size is capped there.
    const qint64 widest = 2 * qint64(factor) * std::max(image->width(), image->height()) + 1;
    const int k = int(std::min(double(4.0f * w + 1.0f), double(widest)));

    try {
        switch (position) {
        case Center:
            return centre(*image, pad, k);
        case Inside:
            return inside(*image, k);
        default:
            return outside(*image, pad, k);
        }
    } catch (const cv::Exception&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
