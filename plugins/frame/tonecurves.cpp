/*
 * Keeps tone curves as knots on a 0..1 scale, builds interpolators and 256-entry tables from them,
 * and carries them to and from parameter blocks, curves files and an editor's two spin boxes.
 * Curves files and spin boxes use levels 0..255, so values are divided by 255 on the way in and
 * multiplied and rounded on the way out. The functions that sample, show or move a knot work on a
 * curve the caller passes in and keep no pointer to it.
 */
#include "tonecurves.h"

#include "compositing.h"

#include "misc/atomicfile.h"
#include "misc/inputlimits.h"
#include "misc/misc.h"
#include "misc/regularfile.h"
#include "widgets/curveswidget.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDoubleSpinBox>
#include <QFile>

#include <cmath>

using namespace korvadesk::common;

namespace transformationframe {

interpolation::SplineInterpolator* createCurve(int mode, const Knots& knots)
{
    interpolation::SplineInterpolator* curve;
    switch (mode) {
    case 0:
        curve = createNearestNeighborSplineInterpolator();
        break;
    case 1:
        curve = createLinearSplineInterpolator();
        break;
    default:
        curve = createCubicSplineInterpolator();
        break;
    }
    // The count is tested first, so setKnots() is only asked about two or more knots; its refusal
    // also leads to the identity.
    if (knots.size() < 2 || !curve->setKnots(knots))
        curve->setKnots(identityKnots());
    return curve;
}

CurveTable sampleCurve(interpolation::SplineInterpolator& curve)
{
    CurveTable table{};
    double x = 0.0;
    for (int sample = 0; sample < 256; ++sample) {
        const double y = curve.f(x);
        // The running sum drifts by far less than half a level, so rounding still gives each
        // sample its own entry: after 51 steps x is about 0.2 and fills entry 51.
        table[size_t(levelOf(255.0 * x))] = quint8(levelOf(255.0 * y));
        x += 1.0 / 255.0;
    }
    return table;
}

void StoredCurve::read(BlockReader& in)
{
    const qint32 storedMode = in.readInt32();
    const qint32 count = in.readInt32();
    if (!in.complete())
        return;
    // A knot is two float32, 8 bytes, so a count of 3 needs 24 bytes left. Testing this before the
    // loop keeps a false count from driving it.
    if (count < 0 || count > MaximumCurveKnots || qint64(count) * 8 > in.bytesLeft()) {
        in.refuse();
        return;
    }
    Knots read;
    for (qint32 i = 0; i < count && in.complete(); ++i) {
        const float x = in.readFloat32();
        const float y = in.readFloat32();
        if (!std::isfinite(x) || !std::isfinite(y))
            in.refuse();
        read.append(QPointF(double(x), double(y)));
    }
    // An unknown mode is pulled to the nearest known one: 7 becomes 3, -1 becomes 0.
    mode = misc::clampI(storedMode, 0, 3);
    knots = read;
}

void StoredCurve::write(BlockWriter& out) const
{
    out.writeInt32(mode);
    out.writeInt32(knots.size());
    for (const QPointF& knot : knots) {
        out.writeFloat32(float(knot.x()));
        out.writeFloat32(float(knot.y()));
    }
}

AcvResult readAcvFile(const QString& path, int maximumCurves, QVector<Knots>* curves, QString* problem)
{
    QString unused;
    // Lets the failure paths below write a reason without testing for null each time.
    if (!problem)
        problem = &unused;
    const auto tr = [](const char* text) { return QCoreApplication::translate("CurvesFile", text); };
    QFile file;
    int error = 0;
    if (!misc::openRegularFile(path, misc::kMaxAdjustmentFileBytes, &file, &error)) {
        *problem = misc::regularFileFailureReason(error);
        return AcvResult::CannotOpen;
    }
    const qint64 size = file.size();
    const auto invalid = [&](const QString& what) {
        *problem = what;
        return AcvResult::InvalidFormat;
    };
    const auto cutShort = [&] { return invalid(tr("cut short at byte %1").arg(size)); };
    // Whether a file too small to read is a curves file cut short or none
    // at all, its version tells.
    const auto notCurves = [&] { return invalid(tr("not a curves file")); };
    if (size < minimumAcvFileSize(maximumCurves)) {
        const QByteArray start = file.peek(2);
        // peek() leaves the position alone. The bytes 0, 4 are version 4 in big-endian order, and
        // the explicit length 2 is needed because the literal starts with a zero byte.
        return start.size() < 2 || start == QByteArray("\0\4", 2) ? cutShort() : notCurves();
    }
    // QDataStream is big-endian by default, as the format requires.
    QDataStream in(&file);
    qint16 version = 0;
    qint16 count = 0;
    in >> version >> count;
    if (in.status() != QDataStream::Ok)
        return cutShort();
    if (version != 4)
        return notCurves();
    if (count < 1)
        return invalid(tr("it holds no curve"));
    QVector<Knots> read;
    // Curves beyond the maximum stay unread, and a file with fewer gives a shorter list, so
    // callers must look at its size.
    for (int i = 0; i < qMin<int>(count, maximumCurves); ++i) {
        qint16 points = 0;
        in >> points;
        if (in.status() != QDataStream::Ok)
            return cutShort();
        if (points < 2 || points > MaximumCurveKnots) {
            *problem = tr("curve %1 has %2 points; a curve has 2 to %3").arg(i + 1).arg(points).arg(MaximumCurveKnots);
            return AcvResult::BadCurveData;
        }
        Knots knots;
        for (int p = 0; p < points; ++p) {
            qint16 output = 0;
            qint16 input = 0;
            in >> output >> input;
            // The file puts output before input, but a knot is (input, output): the pair 128, 64
            // becomes (64/255, 128/255).
            knots.append(QPointF(misc::clampI(input, 0, 255) / 255.0, misc::clampI(output, 0, 255) / 255.0));
        }
        // A failed stream status sticks, so one test after the loop covers every point.
        if (in.status() != QDataStream::Ok)
            return cutShort();
        read.append(knots);
    }
    *curves = read;
    return AcvResult::Ok;
}

bool writeAcvFile(const QString& path, const QVector<Knots>& curves, int* error)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint16(4) << qint16(curves.size());
    for (const Knots& knots : curves) {
        out << qint16(knots.size());
        for (const QPointF& knot : knots)
            out << qint16(levelOf(255.0 * knot.y())) << qint16(levelOf(255.0 * knot.x()));
    }
    return misc::saveFileAtomically(path, bytes, error);
}

void showKnot(const interpolation::SplineInterpolator* curve, int index, QDoubleSpinBox* input, QDoubleSpinBox* output)
{
    if (!curve || index < 0 || index >= curve->size())
        return;
    const QPointF knot = curve->knot(index);
    // Whole levels are shown, so a knot at 0.5 reads 128. setValue() emits valueChanged unless the
    // caller has blocked the box's signals.
    input->setValue(std::round(knot.x() * 255.0));
    output->setValue(std::round(knot.y() * 255.0));
}

bool moveSelectedKnot(widgets::CurvesWidget* editor, const interpolation::SplineInterpolator* curve, bool input,
                      double level)
{
    const int index = editor->selectedKnot();
    if (!curve || index < 0 || index >= curve->size())
        return false;
    const QPointF knot = curve->knot(index);
    const double value = level / 255.0;
    // Exact comparison works for knots read from a curves file, which come from the same division
    // by 255.
    if (value == (input ? knot.x() : knot.y()))
        return false;
    editor->setSelectedKnot(input ? value : knot.x(), input ? knot.y() : value);
    return true;
}

} // namespace transformationframe
