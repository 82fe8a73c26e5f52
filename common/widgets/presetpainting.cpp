/*
 * Provides the checkerboard tile and the colour mixing that the preset item delegate paints with.
 */
#include "widgets/presetpainting.h"

#include "imageproc/pixelblender.h"

namespace korvadesk {
namespace common {
namespace widgets {

static QImage makeCheckerboardTile()
{
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(QColor(0xCC, 0xCC, 0xCC));
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
    for (int y = 0; y < 8; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < 8; ++x) {
            // Pixel (5, 6) is in the second half both ways and becomes white; (5, 1) stays grey.
            if ((x < 4) == (y < 4))
                line[x] = white;
        }
    }
    return tile;
}

const QImage& presetCheckerboardTile()
{
    static const QImage tile = makeCheckerboardTile();
    return tile;
}

QColor presetBlendOver(const QColor& top, int alpha, const QColor& bottom)
{
    // `alpha` has to lie in 0 to 255, since only its low 8 bits are kept.
    const unsigned int source = (unsigned(alpha & 0xFF) << 24) | (top.rgb() & 0x00FFFFFFu);
    return QColor::fromRgba(imageproc::PixelBlender::sourceOverDestinationI(source, bottom.rgba()));
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
