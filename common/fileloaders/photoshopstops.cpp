#include "fileloaders/photoshopstops.h"

#include <algorithm>
#include <cmath>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace photoshop {

namespace {

// Far below one alpha level, far above the rounding of a double.
constexpr double kAlphaTolerance = 1e-7;

// A stop's position: raw / 4096, nudged past the stop before it so that the
// positions of a list always rise.
template <typename Stop>
double stopPosition(qint32 raw, const QVector<Stop>& previous)
{
    double position = raw * 0.000244140625;
    if (!previous.isEmpty() && position <= previous.last().first)
        position = previous.last().first + 0.0001;
    return position;
}

bool isHalfway(double midpoint)
{
    return midpoint > 0.4999 && midpoint < 0.5001;
}

double midpointPosition(double left, double right, double midpoint)
{
    return (left + 0.0001) * (1.0 - midpoint) + (right - 0.0001) * midpoint;
}

// A stop between every pair whose midpoint is not halfway; the list is
// built anew in one pass instead of inserting into it.
template <typename Stop, typename Mix>
QVector<Stop> withMidpoints(const QVector<Stop>& stops, const QVector<double>& midpoints, Mix mix)
{
    QVector<Stop> result;
    result.reserve(stops.size() * 2);
    for (int k = 0; k < stops.size(); ++k) {
        if (k > 0 && !isHalfway(midpoints.at(k))) {
            const Stop& left = stops.at(k - 1);
            const Stop& right = stops.at(k);
            result.append(
                qMakePair(midpointPosition(left.first, right.first, midpoints.at(k)), mix(left.second, right.second)));
        }
        result.append(stops.at(k));
    }
    return result;
}

// Positions that locations outside 0..4096 (or the nudge past a stop at
// 4096) put outside the gradient are brought to its ends, so that a stop
// there still colours the end instead of being dropped.
GradientStops clampedToGradient(GradientStops stops)
{
    for (auto& stop : stops)
        stop.first = clampToUnit(stop.first);
    return stops;
}

int truncatedMix(int a, int b, double t)
{
    return int(clampToByte(a * (1.0 - t) + b * t));
}

// The colour stops with one more at every opacity stop's position that has
// none: the colour there (mixed from its neighbours, or the end colour
// beyond either end). Both lists must rise.
GradientStops withOpacityPositions(const GradientStops& colors, const QVector<QPair<double, double>>& opacities)
{
    GradientStops result;
    result.reserve(colors.size() + opacities.size());
    int next = 0; // the first colour stop not yet in the result
    for (const auto& opacity : opacities) {
        const double p = opacity.first;
        while (next < colors.size() && colors.at(next).first < p)
            result.append(colors.at(next++));
        if (next < colors.size() && colors.at(next).first == p)
            continue;
        if (result.isEmpty() || next == colors.size()) {
            // Before the first or past the last stop: the end colour.
            const QColor& end = result.isEmpty() ? colors.at(next).second : result.last().second;
            result.append(qMakePair(p, end));
            continue;
        }
        const auto& left = result.last();
        const auto& right = colors.at(next);
        const double t = (p - left.first) / (right.first - left.first);
        result.append(qMakePair(p,
                                QColor(truncatedMix(left.second.red(), right.second.red(), t),
                                       truncatedMix(left.second.green(), right.second.green(), t),
                                       truncatedMix(left.second.blue(), right.second.blue(), t), 255)));
    }
    while (next < colors.size())
        result.append(colors.at(next++));
    return result;
}

} // namespace

void PhotoshopStopLists::addColorStop(qint32 location, qint32 midpoint, const QColor& color)
{
    mColorStops.append(qMakePair(stopPosition(location, mColorStops), color));
    mColorMidpoints.append(midpoint / 100.0);
}

void PhotoshopStopLists::addOpacityStop(qint32 location, qint32 midpoint, double opacity)
{
    mOpacityStops.append(qMakePair(stopPosition(location, mOpacityStops), opacity));
    mOpacityMidpoints.append(midpoint / 100.0);
}

bool PhotoshopStopLists::assemble(GradientStops* stops) const
{
    if (mColorStops.isEmpty())
        return false;
    GradientStops colors = withMidpoints(mColorStops, mColorMidpoints, [](const QColor& a, const QColor& b) {
        return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2, 255);
    });
    QVector<QPair<double, double>> opacities
        = withMidpoints(mOpacityStops, mOpacityMidpoints, [](double a, double b) { return (a + b) / 2.0; });

    bool translucent = false;
    for (const auto& stop : opacities)
        translucent = translucent || stop.second < 1.0;
    if (!translucent) {
        *stops = clampedToGradient(colors);
        return true;
    }

    // Both lists rise (positions are nudged apart when read), so one pass
    // over each joins them; a list that a hostile midpoint put out of order
    // is sorted first.
    const auto byPosition = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(colors.begin(), colors.end(), byPosition);
    std::stable_sort(opacities.begin(), opacities.end(), byPosition);
    colors = withOpacityPositions(colors, opacities);

    // Every colour stop takes its alpha from the opacity stops.
    int next = 0; // the first opacity stop at or past the colour stop
    for (auto& color : colors) {
        const double s = color.first;
        double opacity = 0.0;
        if (s < opacities.first().first) {
            opacity = opacities.first().second;
        } else if (s > opacities.last().first) {
            opacity = opacities.last().second;
        } else {
            while (opacities.at(next).first < s)
                ++next;
            if (opacities.at(next).first == s) {
                opacity = opacities.at(next).second;
            } else {
                const auto& left = opacities.at(next - 1);
                const auto& right = opacities.at(next);
                const double t = (s - left.first) / (right.first - left.first);
                opacity = left.second * (1.0 - t) + right.second * t;
            }
        }
        // The tolerance keeps an alpha that went through a percentage (as the
        // version-5 file stores it) from truncating to the level below; an
        // opacity above 1 (possible when others lie below it) stays opaque.
        color.second.setAlpha(clampToByte(255.0 * opacity + kAlphaTolerance));
    }
    *stops = clampedToGradient(colors);
    return true;
}

korva::KorvaGradient photoshopGradient(const QString& name, const GradientStops& stops)
{
    korva::KorvaGradient gradient;
    gradient.setName(name);
    gradient.setDescription(QString(QLatin1String("")));
    gradient.setHasGeometry(false);
    gradient.setStops(stops);
    return gradient;
}

unsigned char clampToByte(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<unsigned char>(value);
}

double clampToUnit(double value)
{
    if (!(value > 0.0))
        return 0.0;
    return value < 1.0 ? value : 1.0;
}

PhotoshopColorConverter& PhotoshopColors::converter()
{
    if (!mConverter)
        mConverter.reset(new PhotoshopColorConverter);
    return *mConverter;
}

QColor PhotoshopColors::cmyk(const unsigned char bytes[4], const double inkFractions[4])
{
    if (converter().cmykAvailable()) {
        unsigned char rgb[3] = {};
        converter().cmykToRgb(bytes, rgb);
        return QColor(rgb[0], rgb[1], rgb[2]);
    }
    return QColor::fromCmykF(clampToUnit(inkFractions[0]), clampToUnit(inkFractions[1]), clampToUnit(inkFractions[2]),
                             clampToUnit(inkFractions[3]));
}

QColor PhotoshopColors::lab(const unsigned char bytes[3])
{
    if (!converter().labAvailable())
        return QColor(0, 0, 0);
    unsigned char rgb[3] = {};
    converter().labToRgb(bytes, rgb);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace photoshop
} // namespace fileloaders
} // namespace common
} // namespace korvadesk
