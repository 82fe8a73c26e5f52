#ifndef KORVADESK_COMMON_KORVA_KORVAGRADIENT_H
#define KORVADESK_COMMON_KORVA_KORVAGRADIENT_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVector>

namespace korvadesk {
namespace common {
namespace korva {

// A named gradient: its geometry and its stops (position 0..1 with a colour,
// the same type as QGradientStops).
class KORVADESK_COMMON_EXPORT KorvaGradient
{
public:
    enum Type : int { Linear = 0, Radial = 1, Conical = 2 };
    enum SpreadBehaviour : int { Pad = 0, Reflect = 1, Repeat = 2 };

    KorvaGradient();
    KorvaGradient(const KorvaGradient& other);
    KorvaGradient& operator=(const KorvaGradient& other);
    ~KorvaGradient();

    QString name() const;
    QString description() const;
    Type type() const;
    SpreadBehaviour spreadBehaviour() const;
    double angle() const;
    double distance() const;
    double focalDistance() const;
    QVector<QPair<double, QColor>> stops() const;
    bool hasGeometry() const;

    // Values are stored as given: no range check, no sorting.
    void setName(const QString& name);
    void setDescription(const QString& description);
    void setType(Type type);
    void setSpreadBehaviour(SpreadBehaviour spread);
    void setAngle(double angle);
    void setDistance(double distance);
    void setFocalDistance(double focalDistance);
    void setStops(const QVector<QPair<double, QColor>>& stops);
    void setHasGeometry(bool hasGeometry);

    // Writes every field into target; nothing for a null target.
    void copy(KorvaGradient* target) const;

    // Stop text form: "position red green blue alpha" per stop, stops joined by ",".
    static QString stopsToString(const QVector<QPair<double, QColor>>& stops);
    static QVector<QPair<double, QColor>> stringToStops(const QString& text);

private:
    QString mName;
    QString mDescription;
    Type mType = Linear;
    SpreadBehaviour mSpreadBehaviour = Pad;
    double mAngle = 0.0;
    double mDistance = 30.0;
    double mFocalDistance = 0.0;
    QVector<QPair<double, QColor>> mStops;
    bool mHasGeometry = true;
};

} // namespace korva

// Opaque black at 0.0, opaque white at 1.0.
KORVADESK_COMMON_EXPORT QVector<QPair<double, QColor>> getDefaultGradientStops();

// A new gradient with the defaults; the caller owns it.
KORVADESK_COMMON_EXPORT korva::KorvaGradient* createKorvaGradient();

} // namespace common
} // namespace korvadesk

Q_DECLARE_METATYPE(korvadesk::common::korva::KorvaGradient)

#endif
