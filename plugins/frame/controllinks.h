#ifndef KORVA_PLUGINS_CONTROLLINKS_H
#define KORVA_PLUGINS_CONTROLLINKS_H

// Controls that show one value twice in the layer-style editors. The
// handler of either side shows the value on both and then stores it, so an
// edit on one side is reported once by each (setValue is quiet only when
// the control already shows the value).

class QSlider;
class QSpinBox;

namespace korvadesk {
namespace common {
namespace widgets {
class RotationWidget;
}
} // namespace common
} // namespace korvadesk

namespace transformationframe {

// A slider and a spin box over the same integer range.
void showInPair(QSlider* slider, QSpinBox* spin, int value);

// An angle typed in a spin box, shown on its dial without a signal: the
// dial's echo would set the spin box again while the user types into it,
// and reformatting "270." as "270.00" there mangles every decimal typed
// after it. The dial wraps the angle into [0, 360).
void showAngleQuietly(korvadesk::common::widgets::RotationWidget* dial, double angle);

} // namespace transformationframe

#endif
