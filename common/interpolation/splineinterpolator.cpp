/*
 * Evaluates one-dimensional curves through a list of knots: as steps, as straight segments or as a
 * natural cubic spline. The knots are kept finite and strictly ascending in x, and the editing
 * methods refuse a change that would break this, returning false with the list as it was. Each f
 * asks findPiece for the interval holding x, then either evaluates that interval or falls back to
 * the value at the nearer end. The cubic also caches coefficients: a successful edit marks them
 * stale and the next f recomputes them, so evaluation can write to the object.
 */
#include "interpolation/splineinterpolator.h"

#include <algorithm>
#include <cmath>

namespace korvadesk {
namespace common {
namespace interpolation {

namespace {

// A NaN or infinite coordinate would break the ordering of the knots (NaN
// compares false both ways) and poison every value of the spline.
bool isFinite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

// Orders by x alone, so knots that share an x count as equivalent whatever their y.
bool SplineInterpolatorKnotsLessThan(const QPointF& a, const QPointF& b)
{
    return a.x() < b.x();
}

SplineInterpolator::~SplineInterpolator() = default;

const QVector<QPointF>& BaseSplineInterpolator::knots() const { return mKnots; }
const QPointF& BaseSplineInterpolator::knot(int i) const { return mKnots[i]; }
int BaseSplineInterpolator::size() const { return mKnots.size(); }

bool BaseSplineInterpolator::setKnots(const QVector<QPointF>& knots)
{
    // All checks run on the input or on a copy, so a refused list leaves the current knots in
    // place. An empty list passes and clears the spline.
    if (!std::all_of(knots.begin(), knots.end(), isFinite))
        return false;
    QVector<QPointF> sorted = knots;
    std::sort(sorted.begin(), sorted.end(), SplineInterpolatorKnotsLessThan);
    // Once sorted, equal positions are neighbours, so comparing adjacent pairs finds every
    // duplicate. Two knots at one x would give an interval of width zero, by which the linear and
    // cubic forms divide.
    for (int i = 1; i < sorted.size(); ++i) {
        if (sorted[i - 1].x() == sorted[i].x())
            return false;
    }
    mKnots = sorted;
    return true;
}

bool BaseSplineInterpolator::addKnot(const QPointF& knot, bool replace)
{
    if (!isFinite(knot))
        return false;
    for (int i = 0; i < mKnots.size(); ++i) {
        // The first knot to the right of the new one marks the insertion point; inserting there
        // keeps the order without sorting again.
        if (mKnots[i].x() > knot.x()) {
            mKnots.insert(i, knot);
            return true;
        }
        if (mKnots[i].x() == knot.x()) {
            if (!replace)
                return false;
            mKnots[i].setY(knot.y());
            return true;
        }
    }
    mKnots.append(knot);
    return true;
}

bool BaseSplineInterpolator::addKnot(double x, double y, bool replace)
{
    return addKnot(QPointF(x, y), replace);
}

// Moves a knot by taking it out and adding it anew, so its index can change: with knots at x = 0,
// 1, 2, moving index 0 to x = 3 makes it index 2.
bool BaseSplineInterpolator::setKnot(int i, const QPointF& knot)
{
    if (i < 0 || i >= mKnots.size())
        return false;
    const QPointF previous = mKnots[i];
    mKnots.remove(i);
    // With the old knot already out, a new y at the same x is no duplicate. Adding fails only for
    // a non-finite point or an x that another knot holds; the old knot then goes back to its own
    // index, which restores the list exactly.
    if (addKnot(knot, false))
        return true;
    mKnots.insert(i, previous);
    return false;
}

bool BaseSplineInterpolator::setKnot(int i, double x, double y)
{
    return setKnot(i, QPointF(x, y));
}

// Finds the knot by exact comparison of x, without tolerance. The type of the first argument picks
// the overload: an int is an index, a double a position, so 1 and 1.0 can name different knots.
bool BaseSplineInterpolator::setKnot(double x, const QPointF& knot)
{
    for (int i = 0; i < mKnots.size(); ++i) {
        if (mKnots[i].x() == x)
            return setKnot(i, knot);
    }
    return false;
}

bool BaseSplineInterpolator::setKnot(double x, double newX, double newY)
{
    return setKnot(x, QPointF(newX, newY));
}

bool BaseSplineInterpolator::removeKnot(int i)
{
    if (i < 0 || i >= mKnots.size())
        return false;
    mKnots.remove(i);
    return true;
}

bool BaseSplineInterpolator::removeKnot(double x)
{
    for (int i = 0; i < mKnots.size(); ++i) {
        if (mKnots[i].x() == x)
            return removeKnot(i);
    }
    return false;
}

SplineInterpolator::ExtrapolationMode BaseSplineInterpolator::floorExtrapolationMode() const { return mFloorMode; }
SplineInterpolator::ExtrapolationMode BaseSplineInterpolator::ceilExtrapolationMode() const { return mCeilMode; }

void BaseSplineInterpolator::setExtrapolationMode(ExtrapolationMode floor, ExtrapolationMode ceil)
{
    mFloorMode = floor;
    mCeilMode = ceil;
}

// Returns i where knot i is at or left of x and knot i + 1 lies right of it, so a caller may read
// both. Left of the first knot gives -1; at or beyond the last, or without knots, -2. With knots
// at x = 0, 1, 2: 0.5 gives 0, 1 gives 1, 2 gives -2 and -0.1 gives -1. A NaN compares false
// throughout and also gives -2.
int BaseSplineInterpolator::findPiece(double x) const
{
    for (int i = 0; i < mKnots.size(); ++i) {
        if (mKnots[i].x() > x)
            return i - 1;
    }
    return -2;
}

double BaseSplineInterpolator::firstY() const { return mKnots.isEmpty() ? 0.0 : mKnots.first().y(); }
double BaseSplineInterpolator::lastY() const { return mKnots.isEmpty() ? 0.0 : mKnots.last().y(); }

// ---- nearest neighbour ------------------------------------------------------

int NearestNeighborSplineInterpolator::getPiece(double x) const { return findPiece(x); }
double NearestNeighborSplineInterpolator::floorExtrapolate(double) const { return firstY(); }
double NearestNeighborSplineInterpolator::ceilExtrapolate(double) const { return lastY(); }

double NearestNeighborSplineInterpolator::f(double x)
{
    const int piece = getPiece(x);
    if (piece < 0)
        return piece == -1 ? floorExtrapolate(x) : ceilExtrapolate(x); // flat beyond both ends; 0 without knots
    // The left knot's value holds until the next knot is reached: with (0, 10) and (1, 20), x =
    // 0.9 still gives 10.
    return mKnots[piece].y();
}

// ---- linear -------------------------------------------------------------------

int LinearSplineInterpolator::getPiece(double x) const { return findPiece(x); }
double LinearSplineInterpolator::floorExtrapolate(double) const { return firstY(); }
double LinearSplineInterpolator::ceilExtrapolate(double) const { return lastY(); }

double LinearSplineInterpolator::f(double x)
{
    const int piece = getPiece(x);
    if (piece < 0)
        return piece == -1 ? floorExtrapolate(x) : ceilExtrapolate(x); // flat beyond both ends; 0 without knots
    const QPointF& k0 = mKnots[piece];
    const QPointF& k1 = mKnots[piece + 1];
    // The fraction of the interval covered, from 0 up to but not including 1; the strict order of
    // the knots keeps the divisor above zero.
    const double a = (x - k0.x()) / (k1.x() - k0.x());
    return (1.0 - a) * k0.y() + a * k1.y();
}

// ---- natural cubic ------------------------------------------------------------

bool CubicSplineInterpolator::changed(bool result)
{
    // A refused edit has left the knots unchanged, so the cached coefficients still fit them.
    if (result)
        mCoefficientsStale = true;
    return result;
}

bool CubicSplineInterpolator::setKnots(const QVector<QPointF>& knots) { return changed(BaseSplineInterpolator::setKnots(knots)); }
bool CubicSplineInterpolator::setKnot(int i, const QPointF& knot) { return changed(BaseSplineInterpolator::setKnot(i, knot)); }
bool CubicSplineInterpolator::setKnot(int i, double x, double y) { return changed(BaseSplineInterpolator::setKnot(i, x, y)); }
bool CubicSplineInterpolator::setKnot(double x, const QPointF& knot) { return changed(BaseSplineInterpolator::setKnot(x, knot)); }
bool CubicSplineInterpolator::setKnot(double x, double newX, double newY) { return changed(BaseSplineInterpolator::setKnot(x, newX, newY)); }
bool CubicSplineInterpolator::addKnot(const QPointF& knot, bool replace) { return changed(BaseSplineInterpolator::addKnot(knot, replace)); }
bool CubicSplineInterpolator::addKnot(double x, double y, bool replace) { return changed(BaseSplineInterpolator::addKnot(x, y, replace)); }
bool CubicSplineInterpolator::removeKnot(double x) { return changed(BaseSplineInterpolator::removeKnot(x)); }
bool CubicSplineInterpolator::removeKnot(int i) { return changed(BaseSplineInterpolator::removeKnot(i)); }

int CubicSplineInterpolator::getPiece(double x) const { return findPiece(x); }
double CubicSplineInterpolator::floorExtrapolate(double) const { return firstY(); }
double CubicSplineInterpolator::ceilExtrapolate(double) const { return lastY(); }

// Solves the tridiagonal system for the second derivatives at the knots, those at both ends being
// zero. For (0, 0), (1, 1), (2, 0) the spacings are 1, diag[1] is 4 and rhs[1] is 6 * (-1 - 1) =
// -12, so m[1] is -3. With one or two knots there is no inner row and all stay zero, which makes
// two knots a straight line.
void CubicSplineInterpolator::calculateCoeficients()
{
    const int n = mKnots.size();
    if (n == 0)
        return;
    // The back substitution reads m[n - 1] before it is assigned below, so it relies on this fill
    // for the zero.
    mSecondDerivatives.fill(0.0, n);
    mSpacings.fill(0.0, n);
    QVector<double> diag(n, 0.0);
    QVector<double> rhs(n, 0.0);
    QVector<double>& h = mSpacings;
    QVector<double>& m = mSecondDerivatives;
    auto x = [this](int i) { return mKnots[i].x(); };
    auto y = [this](int i) { return mKnots[i].y(); };

    for (int i = 1; i <= n - 2; ++i)
        diag[i] = 2.0 * (x(i + 1) - x(i - 1));
    for (int i = 0; i <= n - 2; ++i)
        h[i] = x(i + 1) - x(i);
    for (int i = 1; i <= n - 2; ++i)
        rhs[i] = 6.0 * ((y(i + 1) - y(i)) / h[i] - (y(i) - y(i - 1)) / h[i - 1]);
    // Diagonally dominant (2(h[i-1] + h[i]) > h[i-1] + h[i]), so the sweep
    // needs no pivoting.
    for (int i = 2; i <= n - 2; ++i) {
        // Uses diag[i - 1] and rhs[i - 1] as already reduced, so the rows must go upwards. Row 1
        // needs no step, because its left neighbour m[0] is zero.
        rhs[i] -= rhs[i - 1] * h[i - 1] / diag[i - 1];
        diag[i] -= h[i - 1] * h[i - 1] / diag[i - 1];
    }
    m[0] = 0.0;
    for (int i = n - 2; i >= 1; --i)
        m[i] = (rhs[i] - h[i] * m[i + 1]) / diag[i];
    m[n - 1] = 0.0;
    mCoefficientsStale = false;
}

double CubicSplineInterpolator::f(double x)
{
    // Must come before mSpacings and mSecondDerivatives are read, as their sizes and values may
    // belong to an earlier set of knots.
    if (mCoefficientsStale)
        calculateCoeficients();
    const int piece = getPiece(x);
    if (piece < 0)
        return piece == -1 ? floorExtrapolate(x) : ceilExtrapolate(x); // flat beyond both ends; 0 without knots
    const QPointF& k0 = mKnots[piece];
    const QPointF& k1 = mKnots[piece + 1];
    const double h = mSpacings[piece];
    const double a = (x - k0.x()) / h;
    const double b = 1.0 - a;
    // The straight line between the knots plus a cubic correction that vanishes at both of them,
    // so the curve meets each knot. In the example of calculateCoeficients, x = 0.5 gives 0.5 +
    // (-0.375 * -3) / 6 = 0.6875.
    return b * k0.y() + a * k1.y()
        + ((b * b * b - b) * mSecondDerivatives[piece] + (a * a * a - a) * mSecondDerivatives[piece + 1]) * h * h / 6.0;
}

} // namespace interpolation

// The caller owns the new interpolator, which starts without knots unless some are set.
interpolation::SplineInterpolator* createNearestNeighborSplineInterpolator()
{
    return new interpolation::NearestNeighborSplineInterpolator;
}

interpolation::SplineInterpolator* createLinearSplineInterpolator()
{
    return new interpolation::LinearSplineInterpolator;
}

interpolation::SplineInterpolator* createCubicSplineInterpolator()
{
    return new interpolation::CubicSplineInterpolator;
}

} // namespace common
} // namespace korvadesk
