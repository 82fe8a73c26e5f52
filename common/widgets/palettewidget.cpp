/*
 * Holds its own 768-byte copy of a palette and paints it as a grid; an accepted palette replaces
 * the copy and is repainted at once.
 */
#include "widgets/palettewidget.h"

#include "korva/korvapalette.h"

#include <QPainter>

#include <cstring>

namespace korvadesk {
namespace common {
namespace widgets {

PaletteWidget::PaletteWidget(QWidget* parent)
    : QWidget(parent)
{
    // The built-in default until the owner hands over a palette of its own.
    std::memcpy(mPalette, korva::getKorvaDefaultPalette(), sizeof(mPalette));
}

bool PaletteWidget::setPalette(const uchar* palette)
{
    if (!palette)
        return false;
    std::memcpy(mPalette, palette, sizeof(mPalette));
    repaint();
    return true;
}

bool PaletteWidget::setPalette(const uchar* palette, qint64 size)
{
    if (size < PaletteSize)
        return false;
    return setPalette(palette);
}

// Points into the widget itself: valid while the widget lives, and its bytes change with the next
// accepted setPalette.
const uchar* PaletteWidget::palette() const
{
    return mPalette;
}

void PaletteWidget::paintEvent(QPaintEvent*)
{
    // Whole-pixel cells: a width of 200 gives cells of 12 and a grid of 192, which leaves 8 pixels
    // bare on the right.
    const int cw = width() / 16;
    const int ch = height() / 16;
    QPainter painter(this);
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const uchar* entry = mPalette + 3 * (16 * r + c);
            painter.fillRect(c * cw, r * ch, cw, ch, QColor(entry[0], entry[1], entry[2]));
        }
    }
    painter.setPen(QColor(0, 0, 0, 100));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, 16 * cw - 1, 16 * ch - 1);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
