#ifndef KORVADESK_WIDGETS_APPLYGRADIENTPRESET_H
#define KORVADESK_WIDGETS_APPLYGRADIENTPRESET_H

#include "korva/korvagradient.h"

namespace korvadesk {
namespace common {
namespace widgets {

// Hands a chosen preset to a gradient editor through its own setters: the
// geometry only when the preset carries it, the stops always, so a preset
// without geometry recolours the gradient and keeps its shape.
template <typename Editor>
void applyGradientPreset(Editor* editor, const korva::KorvaGradient& preset)
{
    if (preset.hasGeometry()) {
        editor->setGradientType(preset.type());
        editor->setGradientSpread(preset.spreadBehaviour());
        editor->setGradientAngle(preset.angle());
        editor->setGradientDistance(preset.distance());
        editor->setGradientFocalDistance(preset.focalDistance());
    }
    editor->setGradientStops(preset.stops());
}

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
