/*
 * Holds one gradient as plain values and converts its stops to and from text. The setters store
 * what they are given, and a new gradient takes its stops from getDefaultGradientStops.
 * stopsToString and stringToStops are static and work on lists passed in or returned, so parsed
 * text reaches a gradient only when the result is handed to setStops.
 */
#include "korva/korvagradient.h"

#include <QStringList>

namespace korvadesk {
namespace common {

QVector<QPair<double, QColor>> getDefaultGradientStops()
{
    QVector<QPair<double, QColor>> stops;
    stops.reserve(2);
    stops.append(qMakePair(0.0, QColor(0, 0, 0, 255)));
    stops.append(qMakePair(1.0, QColor(255, 255, 255, 255)));
    return stops;
}

korva::KorvaGradient* createKorvaGradient()
{
    return new korva::KorvaGradient();
}

namespace korva {

// Only the stops need a call here; the other fields start from the initialisers in the class, such
// as a distance of 30.
KorvaGradient::KorvaGradient()
    : mStops(getDefaultGradientStops())
{
}

KorvaGradient::KorvaGradient(const KorvaGradient& other) = default;
KorvaGradient& KorvaGradient::operator=(const KorvaGradient& other) = default;
KorvaGradient::~KorvaGradient() = default;

QString KorvaGradient::name() const { return mName; }
QString KorvaGradient::description() const { return mDescription; }
KorvaGradient::Type KorvaGradient::type() const { return mType; }
KorvaGradient::SpreadBehaviour KorvaGradient::spreadBehaviour() const { return mSpreadBehaviour; }
double KorvaGradient::angle() const { return mAngle; }
double KorvaGradient::distance() const { return mDistance; }
double KorvaGradient::focalDistance() const { return mFocalDistance; }
QVector<QPair<double, QColor>> KorvaGradient::stops() const { return mStops; }
bool KorvaGradient::hasGeometry() const { return mHasGeometry; }

void KorvaGradient::setName(const QString& name) { mName = name; }
void KorvaGradient::setDescription(const QString& description) { mDescription = description; }
void KorvaGradient::setType(Type type) { mType = type; }
void KorvaGradient::setSpreadBehaviour(SpreadBehaviour spread) { mSpreadBehaviour = spread; }
void KorvaGradient::setAngle(double angle) { mAngle = angle; }
void KorvaGradient::setDistance(double distance) { mDistance = distance; }
void KorvaGradient::setFocalDistance(double focalDistance) { mFocalDistance = focalDistance; }
void KorvaGradient::setStops(const QVector<QPair<double, QColor>>& stops) { mStops = stops; }
void KorvaGradient::setHasGeometry(bool hasGeometry) { mHasGeometry = hasGeometry; }

void KorvaGradient::copy(KorvaGradient* target) const
{
    // A null target has nothing to write to, and copying onto itself would change nothing.
    if (target == nullptr || target == this)
        return;
    *target = *this;
}

QString KorvaGradient::stopsToString(const QVector<QPair<double, QColor>>& stops)
{
    QStringList parts;
    parts.reserve(stops.size());
    for (const auto& stop : stops) {
        const QColor& c = stop.second;
        // Six significant digits round the position, so one third is written as 0.333333. The two
        // default stops give "0 0 0 0 255,1 255 255 255 255".
        parts.append(QString::number(stop.first, 'g', 6) + QLatin1Char(' ') + QString::number(c.red())
                     + QLatin1Char(' ') + QString::number(c.green()) + QLatin1Char(' ')
                     + QString::number(c.blue()) + QLatin1Char(' ') + QString::number(c.alpha()));
    }
    return parts.join(QLatin1Char(','));
}

QVector<QPair<double, QColor>> KorvaGradient::stringToStops(const QString& text)
{
    QVector<QPair<double, QColor>> stops;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QStringList fields = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Stored text always has five fields; a shorter stop is not a stop.
        if (fields.size() < 5)
            continue;
        // Text that is not a number reads as 0 here and in the components below. Fields after the
        // fifth are ignored.
        const double position = fields.at(0).trimmed().toDouble();
        int components[4];
        for (int i = 0; i < 4; ++i)
            components[i] = fields.at(i + 1).trimmed().toInt();
        QColor color;
        // QColor accepts 0 to 255 per component; a value outside that range makes the colour
        // invalid, and the stop is still appended with its position.
        color.setRgb(components[0], components[1], components[2], components[3]);
        stops.append(qMakePair(position, color));
    }
    return stops;
}

} // namespace korva
} // namespace common
} // namespace korvadesk
