/*
 * Supplies the two default colours and builds the small tile that repeats into a checkerboard.
 */
#include "widgets/checkerboard.h"

#include <QPainter>

namespace korvadesk {
namespace common {
namespace widgets {

QColor defaultBackgroundColor1()
{
    return QColor(QStringLiteral("#FFFFFF"));
}

QColor defaultBackgroundColor2()
{
    return QColor(QStringLiteral("#CCCCCC"));
}

QImage createCheckerboardTile(const QColor& color1, const QColor& color2)
{
    QImage tile(16, 16, QImage::Format_ARGB32);
    tile.fill(color2);
    QPainter painter(&tile);
    // Source mode replaces pixels instead of blending, so a translucent colour 1 is stored with
    // its own alpha and colour 2 does not show through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, 8, 8, color1);
    painter.fillRect(8, 8, 8, 8, color1);
    return tile;
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
