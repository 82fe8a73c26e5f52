#ifndef KORVADESK_WIDGETS_POPUPPLACEMENT_H
#define KORVADESK_WIDGETS_POPUPPLACEMENT_H

#include "korvadesk_common_global.h"

class QWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// Moves a preset pop-up under the lower-left pixel of `anchor` and shows it.
// On the screen that holds that corner, a pop-up that would pass the right
// edge is pulled left to end there, and one that would pass the bottom opens
// above the anchor instead.
KORVADESK_COMMON_EXPORT void showPopUpBelow(QWidget* popUp, QWidget* anchor);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
