#include "imageproc/stroke.h"

#include "imageproc/ellipticmorphology.h"
#include "imageproc/upstreaminternals.h"
#include "imageproc/workspacebuffer.h"
#include "imageproc/workspacecontents.h"
#include "imageproc/stepcontext.h"

#include <QImage>

#include <opencv2/core.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace korvadesk {
namespace common {
namespace imageproc {

// The three large planes of a stroke (the enlarged shape, its dilation and
// its erosion) and one reduction tile.
struct StrokeWorkspaceContents
{
    WorkspaceBuffer shape, dilated, eroded, tile;
    MorphologyWorkspace morphology;

    void releaseLarge()
    {
        for (WorkspaceBuffer* buffer : {&shape, &dilated, &eroded, &tile})
            buffer->releaseLarge();
        morphology.releaseLarge();
    }

    static StrokeWorkspaceContents& of(StrokeWorkspace& workspace) { return *workspace.d; }
};

template class Workspace<StrokeWorkspaceContents>;

namespace {

enum StrokePosition { Outside = 0, Center = 1, Inside = 2 };

struct TrimWorkspace
{
    StrokeWorkspaceContents& workspace;
    ~TrimWorkspace()
    {
        workspace.shape.trim();
        workspace.dilated.trim();
        workspace.eroded.trim();
    }
};

// A padded, enlarged image as a matrix of `channels` bytes per pixel over
// workspace memory: all four bytes of each ARGB32 pixel, or its alpha alone.
// Glyphs are black shapes, so their colour bytes are 0 and every step of
// the band leaves them 0; their alpha plane alone gives the same bytes for
// a quarter of the work.
struct Plane
{
    int channels;
    int factor;
    cv::Mat matrix;
};

bool colourless(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const quint32* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] & 0x00FFFFFFu)
                return false;
        }
    }
    return true;
}

// A matrix of the plane's shape over workspace memory; empty when that
// cannot be had.
cv::Mat workspaceMatrix(WorkspaceBuffer& buffer, int rows, int cols, int channels)
{
    uchar* data = buffer.get(size_t(rows) * size_t(cols) * size_t(channels));
    if (!data) {
        recordStepFailure(StepFailure::OutOfMemory, "a stroke plane was refused");
        return cv::Mat();
    }
    return cv::Mat(rows, cols, CV_8UC(channels), data);
}

// The image with `pad` transparent pixels on every side, each pixel a
// factor x factor block of itself: what QImage::copy with a margin followed
// by QImage::scaledToWidth(factor * width, Qt::FastTransformation) gives,
// done on scan lines. False when the pass stopped part way.
template <int Channels>
bool enlarge(const QImage& image, int pad, int factor, cv::Mat& plane)
{
    const int width = image.width();
    const size_t lineBytes = plane.step[0];
    for (int y = 0; y < plane.rows / factor; ++y) {
        if (interruptedAtRow(y))
            return false;
        uchar* first = plane.ptr<uchar>(y * factor);
        std::memset(first, 0, lineBytes);
        const int source = y - pad;
        if (source >= 0 && source < image.height()) {
            const quint32* in = reinterpret_cast<const quint32*>(image.constScanLine(source));
            for (int x = 0; x < width; ++x) {
                for (int i = 0; i < factor; ++i) {
                    uchar* out = first + size_t((pad + x) * factor + i) * Channels;
                    if (Channels == 1)
                        *out = uchar(in[x] >> 24);
                    else
                        std::memcpy(out, in + x, 4);
                }
            }
        }
        for (int i = 1; i < factor; ++i)
            std::memcpy(plane.ptr<uchar>(y * factor + i), first, lineBytes);
    }
    return true;
}

// Whether every byte of the tile has the value.
bool uniform(const cv::Mat& tile, uchar value)
{
    for (int y = 0; y < tile.rows; ++y) {
        const uchar* line = tile.ptr<uchar>(y);
        if (std::any_of(line, line + tile.cols * tile.channels(), [value](uchar byte) { return byte != value; }))
            return false;
    }
    return true;
}

// Tiles below Qt's pool threshold are reduced on the calling thread. Whole
// factor x factor blocks reduce alone, so the tiles give exactly the bytes
// of reducing the whole image at once. Square tiles also let the wide
// uniform areas of a wide band (all clear or all opaque) skip the scaling.
constexpr int kTileSourceSide = 128;
static_assert(qint64(kTileSourceSide) * kTileSourceSide * 4 < QtImagePoolThreshold,
              "ARGB32 tiles must stay below Qt's threading threshold");

// The band reduced by its factor with QImage::scaledToWidth in
// Qt::SmoothTransformation mode and converted to ARGB32, tile by tile. Null
// when the pass stopped part way.
QImage* reduce(const Plane& band, WorkspaceBuffer& tileMemory)
{
    const int f = band.factor;
    const int width = band.matrix.cols / f, height = band.matrix.rows / f;
    std::unique_ptr<QImage> result(new (std::nothrow) QImage(width, height, QImage::Format_ARGB32));
    if (!result || result->isNull()) {
        recordStepFailure(StepFailure::OutOfMemory, "the stroke image was refused");
        return nullptr;
    }
    const int tileWidth = kTileSourceSide / f, tileHeight = kTileSourceSide / f;
    for (int top = 0; top < height; top += tileHeight) {
        if (interrupted())
            return nullptr;
        // Cleared a row of tiles at a time: the first touch of a large
        // image's memory is slow, and is looked after here with the rest.
        const int rows = std::min(tileHeight, height - top);
        std::memset(result->scanLine(top), 0, size_t(result->bytesPerLine()) * size_t(rows));
        for (int left = 0; left < width; left += tileWidth) {
            const int w = std::min(tileWidth, width - left), h = rows;
            const cv::Mat tile = band.matrix(cv::Rect(left * f, top * f, w * f, h * f));
            if (uniform(tile, 0))
                continue; // reduces to 0, as the result already is
            if (band.channels == 1 && uniform(tile, 255)) {
                // Opaque black blocks reduce to themselves.
                for (int y = 0; y < h; ++y)
                    std::fill_n(reinterpret_cast<quint32*>(result->scanLine(top + y)) + left, w, 0xFF000000u);
                continue;
            }
            QImage source;
            if (band.channels == 4) {
                source = QImage(tile.data, tile.cols, tile.rows, int(tile.step[0]), QImage::Format_ARGB32);
            } else {
                // Black with this alpha is the same in straight and
                // premultiplied form, and the scaling works premultiplied.
                uchar* memory = tileMemory.get(size_t(tile.rows) * size_t(tile.cols) * 4);
                if (!memory) {
                    recordStepFailure(StepFailure::OutOfMemory, "a stroke tile was refused");
                    return nullptr;
                }
                source = QImage(memory, tile.cols, tile.rows, tile.cols * 4, QImage::Format_ARGB32_Premultiplied);
                for (int y = 0; y < tile.rows; ++y) {
                    const uchar* in = tile.ptr<uchar>(y);
                    quint32* out = reinterpret_cast<quint32*>(source.scanLine(y));
                    for (int x = 0; x < tile.cols; ++x)
                        out[x] = quint32(in[x]) << 24;
                }
            }
            QImage reduced = source.scaledToWidth(w, Qt::SmoothTransformation);
            if (band.channels == 4)
                reduced = reduced.convertToFormat(QImage::Format_ARGB32);
            if (reduced.isNull() || reduced.size() != QSize(w, h)) {
                recordStepFailure(StepFailure::OutOfMemory, "a reduced stroke tile was refused");
                return nullptr;
            }
            for (int y = 0; y < h; ++y)
                std::memcpy(result->scanLine(top + y) + 4 * left, reduced.constScanLine(y), size_t(w) * 4);
        }
    }
    return result.release();
}

// Enlarged images must fit a QImage; anything bigger is refused before any
// size is formed in int.
bool fitsEnlarged(qint64 width, qint64 height, int factor)
{
    const qint64 w = width * factor, h = height * factor;
    return w > 0 && h > 0 && w <= 32767 * 4 && h <= 32767 * 4 && w * h * 4 <= qint64(INT_MAX);
}

// Outside: the dilated shape less the shape, at twice the resolution.
// Centre: the dilation less the erosion, at four times (half of a half-pixel
// width must still be a whole pixel). Inside: the shape less its erosion, at
// twice; the border counts as empty, so the band also runs along the edges
// of the image that the shape touches.
QImage* band(const QImage& image, int position, int pad, int dilateSize, int erodeSize, StrokeWorkspaceContents& workspace)
{
    const int factor = position == Center ? 4 : 2;
    const int channels = colourless(image) ? 1 : 4;
    const int rows = (image.height() + 2 * pad) * factor, cols = (image.width() + 2 * pad) * factor;
    Plane shape{channels, factor, workspaceMatrix(workspace.shape, rows, cols, channels)};
    if (shape.matrix.empty())
        return nullptr;
    if (!(channels == 1 ? enlarge<1>(image, pad, factor, shape.matrix) : enlarge<4>(image, pad, factor, shape.matrix)))
        return nullptr;

    auto morphology = [&](WorkspaceBuffer& memory, bool dilate, cv::Mat& result) {
        result = workspaceMatrix(memory, rows, cols, channels);
        if (result.empty())
            return false;
        return dilate ? dilateEllipse(shape.matrix, result, dilateSize, &workspace.morphology)
                      : erodeEllipse(shape.matrix, result, erodeSize, &workspace.morphology);
    };
    cv::Mat dilated, eroded;
    if (position == Inside) {
        if (!morphology(workspace.eroded, false, eroded))
            return nullptr;
        cv::subtract(shape.matrix, eroded, shape.matrix, cv::noArray(), -1);
        return reduce(shape, workspace.tile);
    }
    if (!morphology(workspace.dilated, true, dilated))
        return nullptr;
    if (position == Center) {
        if (!morphology(workspace.eroded, false, eroded))
            return nullptr;
        cv::subtract(dilated, eroded, dilated, cv::noArray(), -1);
    } else {
        cv::subtract(dilated, shape.matrix, dilated, cv::noArray(), -1);
    }
    return reduce(Plane{channels, factor, dilated}, workspace.tile);
}

} // namespace

QImage* createStrokeFromImage(const QImage* image, float width, int position)
{
    try {
        StrokeWorkspace workspace;
        return createStrokeFromImage(image, width, position, workspace);
    } catch (...) {
        recordCurrentException();
        return nullptr;
    }
}

QImage* createStrokeFromImage(const QImage* image, float width, int position, StrokeWorkspace& workspace)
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
    // resolution and w / 2 at four times. The margin holds every dilation.
    // An erosion by a disc wider than the shape's own area is empty however
    // much wider the disc is, so its size is capped there; only the inside
    // band, which has no margin, can be asked for a disc beyond any size.
    const double disc = double(4.0f * w + 1.0f);
    const qint64 widest = 2 * qint64(factor) * std::max(image->width(), image->height()) + 1;
    const int dilateSize = position == Inside ? 1 : int(disc);
    const int erodeSize = int(std::min(disc, double(widest)));

    const TrimWorkspace trim{StrokeWorkspaceContents::of(workspace)};
    try {
        return band(*image, position, pad, dilateSize, erodeSize, StrokeWorkspaceContents::of(workspace));
    } catch (...) {
        recordCurrentException();
        return nullptr;
    }
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
