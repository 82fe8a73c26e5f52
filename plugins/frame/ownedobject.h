#ifndef KORVA_PLUGINS_OWNEDOBJECT_H
#define KORVA_PLUGINS_OWNEDOBJECT_H

// Heap objects of the shared library held by a transformation. A copy of
// the holder is a copy of the object, so a transformation's copy constructor
// stays its clone() and two clones never share (or free twice) what they
// hold.

#include "interpolation/splineinterpolator.h"
#include "korva/korvagradient.h"

#include <memory>
#include <utility>

namespace transformationframe {

template <class T, class Kind>
class Owned
{
public:
    Owned() : mObject(Kind::create()) {}
    explicit Owned(T* object) : mObject(object) {}
    Owned(const Owned& other) : mObject(Kind::copy(*other.mObject)) {}
    Owned& operator=(const Owned& other)
    {
        if (this != &other)
            mObject.reset(Kind::copy(*other.mObject));
        return *this;
    }

    T* get() const { return mObject.get(); }
    T* operator->() const { return mObject.get(); }
    T& operator*() const { return *mObject; }
    void reset(T* object) { mObject.reset(object); }

private:
    std::unique_ptr<T> mObject;
};

struct GradientKind
{
    using Gradient = korvadesk::common::korva::KorvaGradient;
    static Gradient* create() { return korvadesk::common::createKorvaGradient(); }
    static Gradient* copy(const Gradient& gradient)
    {
        Gradient* result = create();
        gradient.copy(result);
        return result;
    }
};
using OwnedGradient = Owned<korvadesk::common::korva::KorvaGradient, GradientKind>;

// A curve copies as the same kind of interpolator with the same knots and
// extrapolation.
struct CurveKind
{
    using Curve = korvadesk::common::interpolation::SplineInterpolator;
    static Curve* create() { return korvadesk::common::createLinearSplineInterpolator(); }
    static Curve* copy(const Curve& curve);
};
using OwnedCurve = Owned<korvadesk::common::interpolation::SplineInterpolator, CurveKind>;

inline CurveKind::Curve* CurveKind::copy(const Curve& curve)
{
    using namespace korvadesk::common;
    Curve* result;
    if (dynamic_cast<const interpolation::CubicSplineInterpolator*>(&curve))
        result = createCubicSplineInterpolator();
    else if (dynamic_cast<const interpolation::NearestNeighborSplineInterpolator*>(&curve))
        result = createNearestNeighborSplineInterpolator();
    else
        result = createLinearSplineInterpolator();
    result->setKnots(curve.knots());
    result->setExtrapolationMode(curve.floorExtrapolationMode(), curve.ceilExtrapolationMode());
    return result;
}

} // namespace transformationframe

#endif
