#include "lightshift.h"

#include "imageproc/upstreaminternals.h"

#include <cmath>

namespace transformationframe {

namespace {
constexpr double Pi = 3.141592653589793;
}

float wrapDegrees(float degrees)
{
    float wrapped = float(std::fmod(double(degrees), 360.0));
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    return wrapped < 360.0f ? wrapped : 0.0f;
}

QPointF towardsLight(float degrees, int distance)
{
    if (!std::isfinite(degrees))
        return QPointF();
    const double theta = double(degrees) * Pi / 180.0;
    return QPointF(std::cos(theta) * distance, -std::sin(theta) * distance);
}

QTransform subPixelTranslation(double tx, double ty)
{
    return QTransform(1.0, 0.0, korvadesk::common::imageproc::QtTransformedPathTerm, 0.0, 1.0, 0.0, tx, ty, 1.0);
}

} // namespace transformationframe
