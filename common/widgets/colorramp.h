#ifndef KORVADESK_WIDGETS_COLORRAMP_H
#define KORVADESK_WIDGETS_COLORRAMP_H

#include "korvadesk_common_global.h"

#include <QGradient>
#include <QImage>

namespace korvadesk {
namespace common {
namespace widgets {

// The hue circle as gradient stops, red at both ends, at the positions the
// hue strips and the wheel's ring share.
KORVADESK_COMMON_EXPORT QGradientStops hueSpectrumStops();

// A width x height ARGB32 image whose columns run through the stops from the
// first column (position 0) to the last (position 1), components
// interpolated linearly; every row is the same.
KORVADESK_COMMON_EXPORT QImage createRampImage(const QGradientStops& stops, int width, int height);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
