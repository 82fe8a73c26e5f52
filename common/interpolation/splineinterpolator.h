#ifndef KORVADESK_INTERPOLATION_SPLINEINTERPOLATOR_H
#define KORVADESK_INTERPOLATION_SPLINEINTERPOLATOR_H

#include "korvadesk_common_global.h"

#include <QPointF>
#include <QVector>

namespace korvadesk {
namespace common {
namespace interpolation {

// A curve y = f(x) through knots kept sorted by strictly increasing x. Outside
// the knots the curve is flat. Editing operations return false and leave the
// knots exactly as they were when they refuse a change (an index or x that
// matches no knot, an x already taken, a coordinate that is not finite).
// Not thread-safe: even f() of the cubic kind may update its coefficients.
class KORVADESK_COMMON_EXPORT SplineInterpolator
{
public:
    enum ExtrapolationMode : int {
        ExtrapolationFlat = 0 // the end knot's y; the modes travel with the curve, nothing consults them yet
    };

    virtual ~SplineInterpolator();

    virtual const QVector<QPointF>& knots() const = 0;
    // i must lie in 0..size() - 1.
    virtual const QPointF& knot(int i) const = 0;
    virtual int size() const = 0;

    virtual bool setKnots(const QVector<QPointF>& knots) = 0;
    virtual bool setKnot(int i, const QPointF& knot) = 0;
    virtual bool setKnot(int i, double x, double y) = 0;
    virtual bool setKnot(double x, const QPointF& knot) = 0;
    virtual bool setKnot(double x, double newX, double newY) = 0;
    virtual bool addKnot(const QPointF& knot, bool replace) = 0;
    virtual bool addKnot(double x, double y, bool replace) = 0;
    virtual bool removeKnot(double x) = 0;
    virtual bool removeKnot(int i) = 0;

    virtual double f(double x) = 0;

    virtual ExtrapolationMode floorExtrapolationMode() const = 0;
    virtual ExtrapolationMode ceilExtrapolationMode() const = 0;
    virtual void setExtrapolationMode(ExtrapolationMode floor, ExtrapolationMode ceil) = 0;
};

// The knot set and its editing rules, shared by the three kinds.
class KORVADESK_COMMON_EXPORT BaseSplineInterpolator : public SplineInterpolator
{
public:
    BaseSplineInterpolator() = default;

    const QVector<QPointF>& knots() const override;
    const QPointF& knot(int i) const override;
    int size() const override;

    bool setKnots(const QVector<QPointF>& knots) override;
    bool setKnot(int i, const QPointF& knot) override;
    bool setKnot(int i, double x, double y) override;
    bool setKnot(double x, const QPointF& knot) override;
    bool setKnot(double x, double newX, double newY) override;
    bool addKnot(const QPointF& knot, bool replace) override;
    bool addKnot(double x, double y, bool replace) override;
    bool removeKnot(double x) override;
    bool removeKnot(int i) override;

    ExtrapolationMode floorExtrapolationMode() const override;
    ExtrapolationMode ceilExtrapolationMode() const override;
    void setExtrapolationMode(ExtrapolationMode floor, ExtrapolationMode ceil) override;

protected:
    // Piece i means x(i) <= x < x(i + 1); -1 lies below the first knot, -2 at
    // or above the last (or there are no knots).
    int findPiece(double x) const;
    double firstY() const;
    double lastY() const;

    QVector<QPointF> mKnots;
    ExtrapolationMode mFloorMode = ExtrapolationFlat;
    ExtrapolationMode mCeilMode = ExtrapolationFlat;
};

class KORVADESK_COMMON_EXPORT NearestNeighborSplineInterpolator : public BaseSplineInterpolator
{
public:
    double f(double x) override;
    int getPiece(double x) const;
    double floorExtrapolate(double x) const;
    double ceilExtrapolate(double x) const;
};

class KORVADESK_COMMON_EXPORT LinearSplineInterpolator : public BaseSplineInterpolator
{
public:
    double f(double x) override;
    int getPiece(double x) const;
    double floorExtrapolate(double x) const;
    double ceilExtrapolate(double x) const;
};

// A natural cubic spline (second derivative 0 at both ends); its coefficients
// are computed on the first f() after a change of the knots.
class KORVADESK_COMMON_EXPORT CubicSplineInterpolator : public BaseSplineInterpolator
{
public:
    bool setKnots(const QVector<QPointF>& knots) override;
    bool setKnot(int i, const QPointF& knot) override;
    bool setKnot(int i, double x, double y) override;
    bool setKnot(double x, const QPointF& knot) override;
    bool setKnot(double x, double newX, double newY) override;
    bool addKnot(const QPointF& knot, bool replace) override;
    bool addKnot(double x, double y, bool replace) override;
    bool removeKnot(double x) override;
    bool removeKnot(int i) override;

    double f(double x) override;
    int getPiece(double x) const;
    double floorExtrapolate(double x) const;
    double ceilExtrapolate(double x) const;
    void calculateCoeficients();

private:
    bool changed(bool result);

    bool mCoefficientsStale = true;
    QVector<double> mSecondDerivatives;
    QVector<double> mSpacings;
};

// The sort order of the knots: true when a lies left of b.
KORVADESK_COMMON_EXPORT bool SplineInterpolatorKnotsLessThan(const QPointF& a, const QPointF& b);

} // namespace interpolation

// New interpolators without knots, both extrapolation modes 0; the caller owns them.
KORVADESK_COMMON_EXPORT interpolation::SplineInterpolator* createNearestNeighborSplineInterpolator();
KORVADESK_COMMON_EXPORT interpolation::SplineInterpolator* createLinearSplineInterpolator();
KORVADESK_COMMON_EXPORT interpolation::SplineInterpolator* createCubicSplineInterpolator();

} // namespace common
} // namespace korvadesk

#endif
