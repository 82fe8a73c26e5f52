#ifndef KORVADESK_COMMON_WIDGETS_PRESETPAINTING_H
#define KORVADESK_COMMON_WIDGETS_PRESETPAINTING_H

#include <QColor>
#include <QImage>

namespace korvadesk {
namespace common {
namespace widgets {

// The 8 x 8 tile of the preset views' transparency checkerboard: 4-pixel
// squares, white at (0, 0) and (4, 4) over light grey. Built once.
const QImage& presetCheckerboardTile();

// `top` with the given alpha laid over `bottom` (source over).
QColor presetBlendOver(const QColor& top, int alpha, const QColor& bottom);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
