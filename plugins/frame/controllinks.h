#ifndef KORVA_PLUGINS_CONTROLLINKS_H
#define KORVA_PLUGINS_CONTROLLINKS_H

// The angle of the shadows and the satin, shown twice: on a dial and in a
// spin box (showInPair in transformationframe.h links the other pairs).

namespace korvadesk {
namespace common {
namespace widgets {
class RotationWidget;
}
} // namespace common
} // namespace korvadesk

namespace transformationframe {

// An angle typed in a spin box, shown on its dial without a signal: the
// dial's echo would set the spin box again while the user types into it,
// and reformatting "270." as "270.00" there mangles every decimal typed
// after it. The dial wraps the angle into [0, 360).
void showAngleQuietly(korvadesk::common::widgets::RotationWidget* dial, double angle);

} // namespace transformationframe

#endif
