#ifndef KORVADESK_WIDGETS_CHECKERBOARD_H
#define KORVADESK_WIDGETS_CHECKERBOARD_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QImage>

namespace korvadesk {
namespace common {
namespace widgets {

// Default colours of the transparency checkerboard behind every image-showing widget.
KORVADESK_COMMON_EXPORT QColor defaultBackgroundColor1();
KORVADESK_COMMON_EXPORT QColor defaultBackgroundColor2();

// The 16 x 16 ARGB32 tile: colour 2 everywhere but the top-left and the
// bottom-right 8 x 8 squares, which carry colour 1. A QBrush made from it
// tiles it from the widget's origin.
KORVADESK_COMMON_EXPORT QImage createCheckerboardTile(const QColor& color1, const QColor& color2);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
