#ifndef KORVA_PLUGINS_TONECURVES_H
#define KORVA_PLUGINS_TONECURVES_H

// What the curves and alpha curves plug-ins share: a curve per interpolation
// mode, its 256 samples, its place in a parameter block, the ".acv" curves
// file and the steps of their editors that show and move a knot.

#include "blockfields.h"
#include "ownedobject.h"

#include <QPointF>
#include <QString>
#include <QVector>

#include <array>

class QDoubleSpinBox;

namespace korvadesk {
namespace common {
namespace widgets {
class CurvesWidget;
}
} // namespace common
} // namespace korvadesk

namespace transformationframe {

using Knots = QVector<QPointF>;
using CurveTable = std::array<quint8, 256>;

// The most knots a curve may have: what the curves editor lets a user make
// and what an ".acv" record may hold.
constexpr int MaximumCurveKnots = 19;

// A new curve for the mode: 0 steps, 1 straight lines, 2 and 3 a cubic
// spline. The knots are taken when they make a curve (two or more, no two
// with the same x); otherwise the curve is the identity (0, 0), (1, 1), so a
// glyph never turns black through a curve nobody could edit.
korvadesk::common::interpolation::SplineInterpolator* createCurve(int mode, const Knots& knots);
inline Knots identityKnots()
{
    return {QPointF(0.0, 0.0), QPointF(1.0, 1.0)};
}

// The curve sampled 256 times at the running sum x += 1/255 from 0: entry
// round(255 x) takes round(255 f(x)), both clamped to 0..255.
CurveTable sampleCurve(korvadesk::common::interpolation::SplineInterpolator& curve);

// One curve of a parameter block: int32 mode, int32 knot count k, then k
// knots as float32 x, y. A count beyond MaximumCurveKnots or beyond the
// bytes left, or a knot that is not finite, refuses the block.
struct StoredCurve
{
    int mode = 3;
    Knots knots = identityKnots();

    void read(BlockReader& in);
    void write(BlockWriter& out) const;
};

// The ".acv" curves file: big-endian int16 version 4, curve count, then per
// curve a point count and (output, input) pairs 0..255.
enum class AcvResult { Ok, InvalidFormat, CannotOpen, BadCurveData };

// The smallest file a plug-in with `curves` curves takes: its curves with
// two points each (curves 44 bytes, alpha curves 14).
constexpr qint64 minimumAcvFileSize(int curves)
{
    return 4 + qint64(curves) * (2 + 2 * 4);
}

// Reads up to `maximumCurves` curves, the plug-in's own count, all or
// nothing: a file smaller than minimumAcvFileSize(maximumCurves) or whose
// records are cut short is refused as an invalid format, a record with a
// point count outside 2..19 as bad curve data. Points are clamped to 0..255.
// `problem`, when given, says what is wrong with a file that is refused, as
// the user reads it ("not a curves file", "cut short at byte 12"...).
AcvResult readAcvFile(const QString& path, int maximumCurves, QVector<Knots>* curves, QString* problem = nullptr);
// Writes the curves all or nothing; levels clamped to 0..255. False when
// the file could not be written, with the system's error number in `error`
// when one is given.
bool writeAcvFile(const QString& path, const QVector<Knots>& curves, int* error = nullptr);

// The editors' steps. The knot shown is the curves editor's selected knot;
// an index out of range (a curve without knots) shows nothing.
void showKnot(const korvadesk::common::interpolation::SplineInterpolator* curve, int index, QDoubleSpinBox* input,
              QDoubleSpinBox* output);
// Moves the selected knot to a typed level on one axis; false when the
// knot already sits there (or there is none), so nothing changed.
bool moveSelectedKnot(korvadesk::common::widgets::CurvesWidget* editor,
                      const korvadesk::common::interpolation::SplineInterpolator* curve, bool input, double level);

} // namespace transformationframe

#endif
