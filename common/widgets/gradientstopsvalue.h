#ifndef KORVADESK_WIDGETS_GRADIENTSTOPSVALUE_H
#define KORVADESK_WIDGETS_GRADIENTSTOPSVALUE_H

#include "korvadesk_common_global.h"

#include <QGradient>

namespace korvadesk {
namespace common {
namespace widgets {

// The stops as a gradient widget keeps them. False, leaving `out` alone, for
// an empty vector, a position that is not a number or an invalid colour: a
// gradient cannot be painted from those. Otherwise `out` receives the stops
// with their positions brought into [0, 1] and sorted by position, stops of
// equal position keeping their order.
KORVADESK_COMMON_EXPORT bool normalizeGradientStops(const QGradientStops& stops, QGradientStops* out);

// Signals that carry stops are connected by the string "QGradientStops",
// queued or spied on as well, so the name is registered with the meta types.
KORVADESK_COMMON_EXPORT void registerGradientStopsMetaType();

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
