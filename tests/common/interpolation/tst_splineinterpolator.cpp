/*
 * Checks the nearest, linear and cubic interpolators through their common interface: editing of
 * the knot list, refusal of bad input and the values returned by f(). Tests that hold for all
 * three kinds get a factory from addKinds() and build a fresh interpolator per data row, so no
 * knots carry over between rows. The cubic curve is checked against values worked out by hand and
 * against referenceNaturalSpline(), which solves the same problem without using the interpolator.
 */
#include "interpolation/splineinterpolator.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>

using namespace korvadesk::common;
using interpolation::SplineInterpolator;

typedef std::function<SplineInterpolator*()> Factory;
// Qt Test keeps column values in QVariant, so addColumn and QFETCH need the factory type to be a
// declared metatype.
Q_DECLARE_METATYPE(Factory)

namespace {

// A natural cubic spline solved another way: the moments of the second
// derivative from the full linear system by Gaussian elimination with
// partial pivoting, then the textbook piece formula.
double referenceNaturalSpline(const QVector<QPointF>& k, double x)
{
    const int n = k.size();
    if (x < k.first().x())
        return k.first().y();
    // An x on the last knot has to return here, because the search further down needs a knot
    // strictly to the right of x and would otherwise run off the end.
    if (x >= k.last().x())
        return k.last().y();
    // One row per knot, with an extra column at index n for the right-hand side.
    std::vector<std::vector<double>> a(size_t(n), std::vector<double>(size_t(n) + 1, 0.0));
    // Both end rows state that the moment is 0, which is the natural end condition; their
    // right-hand side stays at the initial zero.
    a[0][0] = 1.0;
    a[size_t(n - 1)][size_t(n - 1)] = 1.0;
    for (int i = 1; i < n - 1; ++i) {
        const double h0 = k[i].x() - k[i - 1].x(), h1 = k[i + 1].x() - k[i].x();
        a[size_t(i)][size_t(i - 1)] = h0 / 6.0;
        a[size_t(i)][size_t(i)] = (h0 + h1) / 3.0;
        a[size_t(i)][size_t(i + 1)] = h1 / 6.0;
        // The right-hand side is the change of slope at the knot. For (0,0), (0.5,1), (1,0) it is
        // -2 - 2 = -4 with a diagonal of 1/3, so the middle moment becomes -12.
        a[size_t(i)][size_t(n)] = (k[i + 1].y() - k[i].y()) / h1 - (k[i].y() - k[i - 1].y()) / h0;
    }
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::abs(a[size_t(r)][size_t(c)]) > std::abs(a[size_t(pivot)][size_t(c)]))
                pivot = r;
        std::swap(a[size_t(c)], a[size_t(pivot)]);
        // The column is cleared in the rows above the pivot as well as below it. The matrix ends
        // up diagonal, so each moment needs one division and no back substitution.
        for (int r = 0; r < n; ++r) {
            if (r == c)
                continue;
            const double f = a[size_t(r)][size_t(c)] / a[size_t(c)][size_t(c)];
            for (int j = c; j <= n; ++j)
                a[size_t(r)][size_t(j)] -= f * a[size_t(c)][size_t(j)];
        }
    }
    std::vector<double> m(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m[size_t(i)] = a[size_t(i)][size_t(n)] / a[size_t(i)][size_t(i)];
    int i = 0;
    // With <= an x on an inner knot belongs to the piece on its right. The loop stops in range
    // because x is below the last knot here.
    while (k[i + 1].x() <= x)
        ++i;
    const double x0 = k[i].x(), x1 = k[i + 1].x(), h = x1 - x0;
    // For the three knots above and x = 0.25 the moment term is -12 * 0.25^3 / 3 = -0.0625 and the
    // linear term is (2 + 1) * 0.25 = 0.75. Their sum is the 0.6875 expected in
    // cubicThroughThreeKnots().
    return m[size_t(i)] * std::pow(x1 - x, 3) / (6 * h) + m[size_t(i + 1)] * std::pow(x - x0, 3) / (6 * h)
        + (k[i].y() / h - m[size_t(i)] * h / 6) * (x1 - x) + (k[i + 1].y() / h - m[size_t(i + 1)] * h / 6) * (x - x0);
}

QVector<double> xs(const SplineInterpolator& s)
{
    QVector<double> v;
    for (const QPointF& p : s.knots())
        v.append(p.x());
    return v;
}

} // namespace

class SplineInterpolatorTest : public QObject
{
    Q_OBJECT

private:
    void addKinds()
    {
        QTest::addColumn<Factory>("factory");
        QTest::newRow("nearest") << Factory(createNearestNeighborSplineInterpolator);
        QTest::newRow("linear") << Factory(createLinearSplineInterpolator);
        QTest::newRow("cubic") << Factory(createCubicSplineInterpolator);
    }

private slots:
    void emptyAndSingleKnot_data() { addKinds(); }
    void emptyAndSingleKnot()
    {
        QFETCH(Factory, factory);
        std::unique_ptr<SplineInterpolator> s(factory());
        QCOMPARE(s->size(), 0);
        QCOMPARE(int(s->floorExtrapolationMode()), 0);
        QCOMPARE(int(s->ceilExtrapolationMode()), 0);
        // Without knots the curve is 0 everywhere, and with a single knot it is constant at that
        // knot's value on both sides.
        for (double x : {-1.0, 0.0, 0.5, 7.0})
            QCOMPARE(s->f(x), 0.0);
        QVERIFY(s->addKnot(0.5, 0.3, false));
        for (double x : {-1.0, 0.0, 0.5, 7.0})
            QCOMPARE(s->f(x), 0.3);
    }

    void editingRules_data() { addKinds(); }
    void editingRules()
    {
        QFETCH(Factory, factory);
        std::unique_ptr<SplineInterpolator> s(factory());
        // Knots may arrive in any order and are kept sorted by x. A repeated x refuses the whole
        // list and leaves the previous knots in place.
        QVERIFY(s->setKnots({{1, 1}, {0, 0}, {0.5, 0.7}}));
        QCOMPARE(xs(*s), QVector<double>({0, 0.5, 1}));
        QVERIFY(!s->setKnots({{0.2, 0}, {0.2, 1}}));
        QCOMPARE(xs(*s), QVector<double>({0, 0.5, 1}));
        // The last argument decides what happens when x is already taken: false refuses the knot,
        // true replaces the old y.
        QVERIFY(!s->addKnot(QPointF(0.5, 0.2), false));
        QCOMPARE(s->knot(1), QPointF(0.5, 0.7));
        QVERIFY(s->addKnot(QPointF(0.5, 0.2), true));
        QCOMPARE(s->knots(), QVector<QPointF>({{0, 0}, {0.5, 0.2}, {1, 1}}));
        // The argument type selects the overload: a double names a knot by its x, an int by its
        // index. The second call fails because no knot is left at 0.5.
        QVERIFY(s->removeKnot(0.5));
        QVERIFY(!s->removeKnot(0.5));
        QVERIFY(!s->removeKnot(s->size()));
        QVERIFY(!s->removeKnot(-1));

        QVERIFY(s->setKnots({{0, 0}, {1, 1}, {3, 3}}));
        // Moving a knot past its neighbour sorts the list again, so the knot that had index 0 ends
        // up at index 1.
        QVERIFY(s->setKnot(0, QPointF(2, 5)));
        QCOMPARE(s->knots(), QVector<QPointF>({{1, 1}, {2, 5}, {3, 3}}));
        QVERIFY(!s->setKnot(0, 3.0, 9.0)); // x = 3 is taken: the knot stays where it was
        QCOMPARE(s->knots(), QVector<QPointF>({{1, 1}, {2, 5}, {3, 3}}));
        // The leading 2.0 is the x of the knot to move, not an index. Afterwards nothing is at
        // 2.0, so the same lookup fails below, and index 3 is just past the three knots.
        QVERIFY(s->setKnot(2.0, 0.0, 4.0));
        QCOMPARE(s->knots(), QVector<QPointF>({{0, 4}, {1, 1}, {3, 3}}));
        QVERIFY(!s->setKnot(2.0, QPointF(5, 5)));
        QVERIFY(!s->setKnot(3, QPointF(5, 5)));
        s->setExtrapolationMode(SplineInterpolator::ExtrapolationMode(1), SplineInterpolator::ExtrapolationMode(2));
        QCOMPARE(int(s->floorExtrapolationMode()), 1);
        QCOMPARE(int(s->ceilExtrapolationMode()), 2);
    }

    void nonFiniteKnotsAreRefused_data() { addKinds(); }
    void nonFiniteKnotsAreRefused()
    {
        QFETCH(Factory, factory);
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        std::unique_ptr<SplineInterpolator> s(factory());
        QVERIFY(s->setKnots({{0, 0}, {1, 1}}));
        // NaN compares false with everything, so it can neither be ordered nor caught as a
        // duplicate; it has to be rejected before sorting.
        QVERIFY(!s->setKnots({{0, 0}, {nan, 1}, {0.5, 1}}));
        QVERIFY(!s->setKnots({{0, inf}, {1, 1}}));
        QVERIFY(!s->addKnot(nan, 0.5, true));
        QVERIFY(!s->addKnot(0.5, -inf, true));
        QVERIFY(!s->setKnot(0, QPointF(inf, 0)));
        QCOMPARE(s->knots(), QVector<QPointF>({{0, 0}, {1, 1}}));
        // The refused knots left nothing behind in what the curve computes.
        std::unique_ptr<SplineInterpolator> clean(factory());
        QVERIFY(clean->setKnots({{0, 0}, {1, 1}}));
        for (double x : {-0.5, 0.25, 0.5, 1.5}) {
            // Finiteness is tested separately, so that two curves sharing the same non-finite
            // result could not pass as equal.
            QVERIFY(std::isfinite(s->f(x)));
            QCOMPARE(s->f(x), clean->f(x));
        }
    }

    void twoKnots_data()
    {
        QTest::addColumn<Factory>("factory");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        // The nearest kind holds the value of the knot at or below x, which is why 0.99 still
        // gives 0 and the step comes at exactly 1. With two knots the cubic is the straight line
        // between them.
        const Factory nearest(createNearestNeighborSplineInterpolator), linear(createLinearSplineInterpolator),
            cubic(createCubicSplineInterpolator);
        QTest::newRow("linear 0.25") << linear << 0.25 << 0.25;
        QTest::newRow("cubic 0.25") << cubic << 0.25 << 0.25;
        QTest::newRow("nearest 0") << nearest << 0.0 << 0.0;
        QTest::newRow("nearest 0.99") << nearest << 0.99 << 0.0;
        QTest::newRow("nearest 1") << nearest << 1.0 << 1.0;
        for (const auto& kind : {std::make_pair("nearest", nearest), std::make_pair("linear", linear), std::make_pair("cubic", cubic)}) {
            QTest::newRow(qPrintable(QString("%1 below").arg(kind.first))) << kind.second << -0.5 << 0.0;
            QTest::newRow(qPrintable(QString("%1 above").arg(kind.first))) << kind.second << 1.5 << 1.0;
            QTest::newRow(qPrintable(QString("%1 at last").arg(kind.first))) << kind.second << 1.0 << 1.0;
        }
    }

    void twoKnots()
    {
        QFETCH(Factory, factory);
        QFETCH(double, x);
        QFETCH(double, expected);
        std::unique_ptr<SplineInterpolator> s(factory());
        QVERIFY(s->setKnots({{0, 0}, {1, 1}}));
        QCOMPARE(s->f(x), expected);
    }

    void cubicThroughThreeKnots()
    {
        std::unique_ptr<SplineInterpolator> s(createCubicSplineInterpolator());
        QVERIFY(s->setKnots({{0, 0}, {0.5, 1}, {1, 0}}));
        QCOMPARE(s->f(0.5), 1.0);
        QCOMPARE(s->f(0.25), 0.6875);
        // Natural ends: the curve is straight at both ends (second difference ~ 0).
        const double e = 1e-4;
        // The curve's second derivative at 2e is about -0.0048, so this difference is near
        // 4.8e-11. A parabola through the same knots would give about 8e-8 and fail.
        QVERIFY(std::abs(s->f(e) - 2 * s->f(2 * e) + s->f(3 * e)) < 1e-9);
        // An inner knot's own value, and the coefficients follow a change.
        QVERIFY(s->addKnot(0.75, 0.9, false));
        QCOMPARE(s->f(0.75), 0.9);
        // A cubic spline is coupled across all its knots, so a knot added at 0.75 must also shift
        // the curve at 0.25.
        QVERIFY(std::abs(s->f(0.25) - 0.6875) > 1e-6);
    }

    void cubicAgreesWithIndependentSolver()
    {
        // The fixed seed makes a failing round repeatable.
        std::mt19937 rng(99);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int round = 0; round < 50; ++round) {
            const int n = 3 + round % 10;
            QVector<QPointF> knots;
            double x = unit(rng);
            for (int i = 0; i < n; ++i) {
                knots.append(QPointF(x, unit(rng) * 2 - 0.5));
                // The added 0.01 keeps neighbouring knots apart, so setKnots() never sees a
                // duplicate x and the pieces never become too narrow to compare.
                x += 0.01 + unit(rng);
            }
            std::unique_ptr<SplineInterpolator> s(createCubicSplineInterpolator());
            std::shuffle(knots.begin(), knots.end(), rng);
            QVERIFY(s->setKnots(knots));
            const QVector<QPointF> sorted = s->knots();
            for (int i = 0; i <= 200; ++i) {
                // Samples run from 0.1 before the first knot to 0.1 after the last, which covers
                // the constant parts outside the knots too.
                const double t = sorted.first().x() - 0.1 + (sorted.last().x() - sorted.first().x() + 0.2) * i / 200.0;
                const double expected = referenceNaturalSpline(sorted, t);
                if (std::abs(s->f(t) - expected) > 1e-9)
                    QFAIL(qPrintable(QString("f(%1) = %2, expected %3").arg(t).arg(s->f(t), 0, 'g', 17).arg(expected, 0, 'g', 17)));
            }
        }
    }

    void innerKnotsAreHit_data() { addKinds(); }
    void innerKnotsAreHit()
    {
        QFETCH(Factory, factory);
        std::unique_ptr<SplineInterpolator> s(factory());
        QVERIFY(s->setKnots({{0, 0.1}, {0.3, 0.8}, {0.6, 0.2}, {1, 0.9}}));
        for (const QPointF& k : s->knots())
            QVERIFY(std::abs(s->f(k.x()) - k.y()) < 1e-15);
        // The limits are inclusive because the nearest kind returns exactly 0.8 here, the value of
        // the knot at 0.3.
        QCOMPARE(s->f(0.45) >= 0.2 && s->f(0.45) <= 0.8, true);
    }
};

// The test class is declared in this source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(SplineInterpolatorTest)
#include "tst_splineinterpolator.moc"
