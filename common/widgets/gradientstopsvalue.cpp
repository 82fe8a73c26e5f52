/*
 * Checks and orders gradient stops in a working copy, which reaches the caller only once every
 * stop has passed.
 */
#include "widgets/gradientstopsvalue.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

bool normalizeGradientStops(const QGradientStops& stops, QGradientStops* out)
{
    if (stops.isEmpty())
        return false;
    QGradientStops result = stops;
    for (QGradientStop& stop : result) {
        if (std::isnan(stop.first) || !stop.second.isValid())
            return false;
        // Infinite positions pass the NaN test and land on an end, as 1.5 lands on 1.0. A NaN
        // would break the ordering that the sort needs.
        stop.first = std::clamp(stop.first, 0.0, 1.0);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
    *out = result;
    return true;
}

void registerGradientStopsMetaType()
{
    qRegisterMetaType<QGradientStops>("QGradientStops");
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
