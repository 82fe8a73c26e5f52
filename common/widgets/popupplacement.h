#ifndef KORVADESK_WIDGETS_POPUPPLACEMENT_H
#define KORVADESK_WIDGETS_POPUPPLACEMENT_H

#include "korvadesk_common_global.h"

class QScreen;
class QWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// Moves a preset pop-up under the lower-left pixel of `anchor` and shows it,
// wholly on the screen that holds that corner: one that would pass the right
// edge is pulled left to end there, one that would pass the bottom opens
// above the anchor instead, and one that fits neither below nor above is
// pushed up or down as far as the screen needs.
KORVADESK_COMMON_EXPORT void showPopUpBelow(QWidget* popUp, QWidget* anchor);

// Shrinks a pop-up to the screen's available area and moves it inside.
void keepPopUpOnScreen(QWidget* popUp, QScreen* screen);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
