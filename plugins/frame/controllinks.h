#ifndef KORVA_PLUGINS_CONTROLLINKS_H
#define KORVA_PLUGINS_CONTROLLINKS_H

// Pairs of controls that show one value twice in the layer-style editors.
// Each side's handler sets its partner and then reports the value, so an
// edit on one side is reported once by each (the partner's setValue is
// quiet only when the value is already equal).

#include <QObject>

#include <functional>

class QDoubleSpinBox;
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
void linkSliderAndSpinBox(QObject* context, QSlider* slider, QSpinBox* spin, const std::function<void(int)>& report);

// An angle dial and a spin box in degrees: the dial wraps what the spin
// box gives into [0, 360), the spin box rounds what the dial gives to its
// decimals; each reports the value it received. The dial follows the spin
// box without signalling, so an edit there is reported once.
void linkAngleControls(QObject* context, korvadesk::common::widgets::RotationWidget* dial, QDoubleSpinBox* spin,
                       const std::function<void(double)>& report);

} // namespace transformationframe

#endif
