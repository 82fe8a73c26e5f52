/*
 * Tests a curve editor that shows and edits the knots of a spline interpolator through mouse, keys
 * and slots. The test owns the interpolator, hands the widget a raw pointer, and then checks both
 * the knots and the text log kept by a receiver connected by signature string. Most cases attach a
 * knot list first, which resets the selection to 0 and empties the log, so later entries belong to
 * the action under test. The painting cases read single pixels from a grabbed image of the curve
 * area and the ramps below it.
 */
#include "interpolation/splineinterpolator.h"
#include "widgets/curveswidget.h"
#include "widgets/widgetfactory.h"

#include "mousedrag.h"
#include "paintcounter.h"

#include <QLibrary>
#include <QtTest>

#include "testmain.h"
#include "testsupport.h"

#include <memory>

namespace kc = korvadesk::common;
using kc::interpolation::SplineInterpolator;
using kc::widgets::CurvesWidget;

// Receives the editor's signals the way the curves plug-ins do: by signature
// string.
class CurvesReceiver : public QObject
{
    Q_OBJECT

public:
    // Both signals go into one list, so a test can also check their order, for example "selected
    // 1" before "curve" when a knot is added.
    QStringList log;

public slots:
    void onCurveChanged() { log << QStringLiteral("curve"); }
    void onSelected(int index) { log << QStringLiteral("selected %1").arg(index); }
};

namespace {

// 257 x 277: a curve area of 257 x 257, so a knot (x, y) sits at
// (256 x, 256 - 256 y) and screen steps are 1/256 in curve units.
const int kWidth = 257;
// 257 rows for the curve plus 20 for the strip with the two ramps. The strip height does not
// depend on the width, as the optimalSizeForWidth() checks show.
const int kHeight = 277;

// Turns curve units into widget pixels with y flipped: (0.5, 0.75) becomes (128, 64). Results are
// rounded, so (0.6, 0.1) lands on (154, 230), which is not exactly that point. Tests that expect
// exact knots from the mouse use multiples of 1/256.
QPoint onScreen(double x, double y)
{
    return QPoint(qRound(256 * x), qRound(256 - 256 * y));
}

QVector<QPointF> knotsOf(SplineInterpolator* curve)
{
    return curve->knots();
}

// One channel is enough where red, green and blue are equal. It says nothing about tinted pixels,
// so the highlight test reads red and green separately.
int grey(QRgb c)
{
    return qGreen(c);
}

} // namespace

class CurvesWidgetTest : public QObject
{
    Q_OBJECT

private:
    QWidget* mWindow = nullptr;
    CurvesWidget* mWidget = nullptr;
    // Owned here, while the widget works on the raw pointer from get(). cleanup() deletes the
    // widget first, and the curve is replaced only in the next init(), so it outlives the widget
    // using it.
    std::unique_ptr<SplineInterpolator> mCurve;
    CurvesReceiver* mReceiver = nullptr;

    // Installs the knots, attaches the curve and leaves knot 0 selected. Attaching emits "selected
    // 0", so the log is cleared last. The knots must be in place before the log is used, since
    // setKnots() on the curve sends no entry of its own.
    void attach(const QVector<QPointF>& knots)
    {
        QVERIFY(mCurve->setKnots(knots));
        mWidget->setSplineInterpolator(mCurve.get());
        mReceiver->log.clear();
    }

    void press(Qt::MouseButton button, QPoint at) { QTest::mousePress(mWidget, button, Qt::NoModifier, at); }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(mWidget, Qt::Key(k), modifiers);
    }

    // RGB32 makes every pixel read back with alpha 255, so it can be compared directly with
    // qRgb(), which also sets alpha to 255.
    QImage grab() { return mWidget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

private slots:
    void init()
    {
        mWindow = new QWidget;
        mWidget = kc::createCurvesWidget(mWindow);
        mWidget->setGeometry(0, 0, kWidth, kHeight);
        mWindow->resize(kWidth, kHeight);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        mCurve.reset(kc::createLinearSplineInterpolator());
        mReceiver = new CurvesReceiver;
        // String-based connects are resolved at run time and only return false when a signature
        // does not match. The check turns a renamed signal into a failure here instead of an empty
        // log later.
        QVERIFY(connect(mWidget, SIGNAL(splineInterpolatorChanged()), mReceiver, SLOT(onCurveChanged())));
        QVERIFY(connect(mWidget, SIGNAL(selectedKnotChanged(int)), mReceiver, SLOT(onSelected(int))));
    }

    void cleanup()
    {
        delete mWindow;
        delete mReceiver;
    }

    void construction()
    {
        QCOMPARE(mWidget->parent(), mWindow);
        QCOMPARE(mWidget->splineInterpolator(), nullptr);
        QCOMPARE(mWidget->selectedKnot(), 0);
        QCOMPARE(mWidget->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(mWidget->optimalSizeForWidth(200), QSize(200, 220));
        QCOMPARE(mWidget->optimalSizeForWidth(0), QSize(0, 20));

        // The plug-ins connect the slots by string too, with their own type name.
        const QMetaObject* meta = mWidget->metaObject();
        // The lookup compares text, and moc records a parameter type as it is written in the
        // declaration. A namespace-qualified type there would compile but break this name.
        QVERIFY(meta->indexOfSlot("setSplineInterpolator(SplineInterpolator*)") >= 0);
        QVERIFY(meta->indexOfSlot("setSelectedKnot(double,double)") >= 0);

        CurvesWidget* orphan = kc::createCurvesWidget(nullptr);
        QVERIFY(!orphan->parent());
        delete orphan;
        QLibrary library(QStringLiteral(KORVA_OUTPUT_DIR "/libkorvadesk.common.so"));
        // The mangled name encodes the namespace, the function name and the single QWidget*
        // parameter. Moving the factory, renaming it or changing its parameters makes the lookup
        // fail.
        QVERIFY(library.resolve("_ZN9korvadesk6common18createCurvesWidgetEP7QWidget"));
    }

    void attachingSelectsTheFirstKnot()
    {
        attach({{0, 0}, {0.5, 0.5}, {1, 1}});
        // Moves the selection off knot 0 first, so that attaching the same curve again visibly
        // resets it.
        key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(mWidget->selectedKnot(), 1);
        mReceiver->log.clear();

        PaintCounter paints(mWidget);
        mWidget->setSplineInterpolator(mCurve.get());
        QCOMPARE(mWidget->selectedKnot(), 0);
        QCOMPARE(mReceiver->log, QStringList({"selected 0"}));
        // Emitted again when nothing changes; never a curve change.
        mWidget->setSplineInterpolator(mCurve.get());
        mWidget->setSplineInterpolator(nullptr);
        QCOMPARE(mReceiver->log, QStringList({"selected 0", "selected 0", "selected 0"}));
        QCOMPARE(mWidget->splineInterpolator(), nullptr);
        // A lower bound, one paint for each of the three calls. The window system may cause
        // further paints, so an exact count would be fragile.
        QVERIFY(paints.count >= 3);
    }

    void leftPressAddsAKnot()
    {
        attach({{0, 0}, {1, 1}});
        press(Qt::LeftButton, onScreen(0.5, 0.75));
        QCOMPARE(knotsOf(mCurve.get()), QVector<QPointF>({{0, 0}, {0.5, 0.75}, {1, 1}}));
        QCOMPARE(mWidget->selectedKnot(), 1);
        // The selection is reported before the curve change, so a receiver of "curve" already
        // finds the new knot selected.
        QCOMPARE(mReceiver->log, QStringList({"selected 1", "curve"}));

        // The new knot is being dragged: a move takes it along.
        dragTo(mWidget, onScreen(0.25, 0.5));
        QCOMPARE(mCurve->knot(1), QPointF(0.25, 0.5));
        QTest::mouseRelease(mWidget, Qt::LeftButton, Qt::NoModifier, onScreen(0.25, 0.5));

        // The right button never adds.
        mReceiver->log.clear();
        press(Qt::RightButton, onScreen(0.75, 0.1));
        QCOMPARE(mCurve->size(), 3);
        QVERIFY(mReceiver->log.isEmpty());
    }

    void noKnotTooCloseToAnother_data()
    {
        QTest::addColumn<QVector<QPointF>>("knots");
        QTest::addColumn<QPoint>("at");
        const QVector<QPointF> ends = {{0, 0}, {1, 1}};
        // Within 1/128 of a knot in x, but far from it on screen.
        QTest::newRow("right of the first") << ends << QPoint(2, 20);
        QTest::newRow("left of the last") << ends << QPoint(254, 240);
        QTest::newRow("neighbours 1.5/128 apart")
            << QVector<QPointF>({{0, 0}, {0.5, 1}, {0.5 + 1.5 / 128, 0}, {1, 1}}) << QPoint(129, 128);
        QTest::newRow("left of the first knot") << QVector<QPointF>({{0.2, 0}, {1, 1}}) << QPoint(20, 20);
        // New knots go only between existing ones: 240 / 256 = 0.94 is right of the last knot at
        // 0.8 and is refused, however wide the free space is.
        QTest::newRow("right of the last knot") << QVector<QPointF>({{0, 0}, {0.8, 1}}) << QPoint(240, 240);
    }

    void noKnotTooCloseToAnother()
    {
        QFETCH(QVector<QPointF>, knots);
        QFETCH(QPoint, at);
        attach(knots);
        press(Qt::LeftButton, at);
        QCOMPARE(knotsOf(mCurve.get()), knots);
        QVERIFY(mReceiver->log.isEmpty());
    }

    void addingStopsAtNineteenKnots()
    {
        QVector<QPointF> knots;
        // The 17 knots stand 1/32 apart from 0 to 0.5, and one more at 1 makes 18. The right half
        // stays empty, so only the count can stop the second press at 0.6.
        for (int i = 0; i < 17; ++i)
            knots << QPointF(i / 16.0 * 0.5, 0);
        attach(knots << QPointF(1, 1));
        QCOMPARE(mCurve->size(), 18);
        press(Qt::LeftButton, onScreen(0.75, 0.2));
        QTest::mouseRelease(mWidget, Qt::LeftButton);
        QCOMPARE(mCurve->size(), 19);
        press(Qt::LeftButton, onScreen(0.6, 0.9));
        QTest::mouseRelease(mWidget, Qt::LeftButton);
        QCOMPARE(mCurve->size(), 19);
    }

    void hitRadius_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("hit");
        // The knot (0.5, 0.5) sits at (128, 128).
        QTest::newRow("10 right") << QPoint(138, 128) << true;
        QTest::newRow("11 right") << QPoint(139, 128) << false;
        QTest::newRow("10 up") << QPoint(128, 118) << true;
        QTest::newRow("9.9 diagonal") << QPoint(135, 135) << true;
        QTest::newRow("11.3 diagonal") << QPoint(136, 136) << false;
    }

    void hitRadius()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, hit);
        attach({{0, 0}, {0.5, 0.5}, {1, 1}});
        press(Qt::LeftButton, at);
        // A hit selects the knot; a miss adds a new one.
        QCOMPARE(mCurve->size(), hit ? 3 : 4);
        // The missing points lie at least 8 pixels right of the knot, beyond the 2-pixel minimum
        // gap, so the press can insert there. The new knot follows the old one and gets index 2.
        QCOMPARE(mWidget->selectedKnot(), hit ? 1 : 2);
    }

    void dragStaysBetweenNeighbours_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QPointF>("knot");
        QTest::newRow("inside") << onScreen(0.375, 0.25) << QPointF(0.375, 0.25);
        // The pointer may leave the widget while dragging. x stops 1/128 short of the neighbour,
        // here at pixel 66 with the neighbour at 64, and y is clamped to 0..1 independently.
        QTest::newRow("past the left neighbour") << QPoint(-40, 128) << QPointF(0.25 + 1.0 / 128, 0.5);
        QTest::newRow("past the right neighbour") << QPoint(300, 128) << QPointF(0.75 - 1.0 / 128, 0.5);
        QTest::newRow("above and below") << QPoint(128, -50) << QPointF(0.5, 1);
        QTest::newRow("into the strip") << QPoint(128, 270) << QPointF(0.5, 0);
    }

    void dragStaysBetweenNeighbours()
    {
        QFETCH(QPoint, to);
        QFETCH(QPointF, knot);
        attach({{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}, {1, 1}});
        press(Qt::LeftButton, onScreen(0.5, 0.5));
        // Grabbing an existing knot only selects it. "curve" is logged once the knot is actually
        // dragged.
        QCOMPARE(mReceiver->log, QStringList({"selected 2"}));
        dragTo(mWidget, to);
        QCOMPARE(mCurve->size(), 5);
        QCOMPARE(mCurve->knot(2), knot);
        QCOMPARE(mReceiver->log, QStringList({"selected 2", "curve"}));

        // After the release, moving no longer drags.
        QTest::mouseRelease(mWidget, Qt::LeftButton, Qt::NoModifier, to);
        dragTo(mWidget, onScreen(0.6, 0.1));
        QCOMPARE(mCurve->knot(2), knot);
    }

    void endKnotsCanReachTheEdges()
    {
        attach({{0.1, 0.1}, {0.5, 0.5}, {0.9, 0.9}});
        press(Qt::LeftButton, onScreen(0.1, 0.1));
        // The end knots have a neighbour on one side only. On the open side the limit is the edge
        // of the curve area, with no 1/128 gap kept.
        dragTo(mWidget, QPoint(-20, 300));
        QCOMPARE(mCurve->knot(0), QPointF(0, 0));
        QTest::mouseRelease(mWidget, Qt::LeftButton);
        press(Qt::LeftButton, onScreen(0.9, 0.9));
        dragTo(mWidget, QPoint(400, -20));
        QCOMPARE(mCurve->knot(2), QPointF(1, 1));
    }

    void rightPressRemoves_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<double>("removedX");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QStringList>("log");
        // Removing index 1 shifts the selected knot from 3 to 2, so the index follows the knot.
        // Removing the selected knot selects the one before it. The selection is reported even if
        // its index stays the same, as in the third row.
        QTest::newRow("before the selected") << 3 << 0.25 << 2 << QStringList({"selected 2", "curve"});
        QTest::newRow("the selected") << 2 << 0.5 << 1 << QStringList({"selected 1", "curve"});
        QTest::newRow("after the selected") << 1 << 0.75 << 1 << QStringList({"selected 1", "curve"});
        // The end knots cannot be removed, and a refused press logs nothing at all.
        QTest::newRow("first") << 2 << 0.0 << 2 << QStringList();
        QTest::newRow("last") << 2 << 1.0 << 2 << QStringList();
    }

    void rightPressRemoves()
    {
        QFETCH(int, selected);
        QFETCH(double, removedX);
        QFETCH(int, selectedAfter);
        QFETCH(QStringList, log);
        const QVector<QPointF> knots = {{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}, {1, 1}};
        attach(knots);
        for (int i = 0; i < selected; ++i)
            key(Qt::Key_Right, Qt::ControlModifier);
        const QPointF selectedKnot = mCurve->knot(selected);
        mReceiver->log.clear();

        // The knots lie on the diagonal, so the x value also serves as y to hit the knot.
        press(Qt::RightButton, onScreen(removedX, removedX));
        const bool end = removedX == 0.0 || removedX == 1.0;
        QCOMPARE(mCurve->size(), end ? 5 : 4);
        QCOMPARE(mWidget->selectedKnot(), selectedAfter);
        QCOMPARE(mReceiver->log, log);
        if (selectedKnot.x() != removedX)
            QCOMPARE(mCurve->knot(selectedAfter), selectedKnot);
    }

    void keysMoveTheSelectedKnot_data()
    {
        QTest::addColumn<int>("knot");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QPointF>("result");
        const double step = 1.0 / 256;
        // A key moves a knot by 1/256. From 0.1 to 0 takes 25.6 steps, so 40 presses run well past
        // the limit and also test the clamping.
        QTest::newRow("left on the first reaches 0") << 0 << int(Qt::Key_Left) << 40 << QPointF(0, 0.1);
        QTest::newRow("right on the last reaches 1") << 2 << int(Qt::Key_Right) << 40 << QPointF(1, 0.9);
        // From 0.5 down to 0.1 + 1/128 is just over 100 steps, and 200 presses overshoot it
        // safely.
        QTest::newRow("middle stops short on the left")
            << 1 << int(Qt::Key_Left) << 200 << QPointF(0.1 + 1.0 / 128, 0.5);
        QTest::newRow("middle stops short on the right")
            << 1 << int(Qt::Key_Right) << 200 << QPointF(0.9 - 1.0 / 128, 0.5);
        QTest::newRow("one step right") << 1 << int(Qt::Key_Right) << 1 << QPointF(0.5 + step, 0.5);
        QTest::newRow("one step up") << 1 << int(Qt::Key_Up) << 1 << QPointF(0.5, 0.5 + step);
        QTest::newRow("up to 1") << 1 << int(Qt::Key_Up) << 200 << QPointF(0.5, 1);
        QTest::newRow("down to 0") << 1 << int(Qt::Key_Down) << 200 << QPointF(0.5, 0);
    }

    void keysMoveTheSelectedKnot()
    {
        QFETCH(int, knot);
        QFETCH(int, keyCode);
        QFETCH(int, presses);
        QFETCH(QPointF, result);
        attach({{0.1, 0.1}, {0.5, 0.5}, {0.9, 0.9}});
        for (int i = 0; i < knot; ++i)
            key(Qt::Key_Right, Qt::ControlModifier);
        mReceiver->log.clear();
        for (int i = 0; i < presses; ++i)
            key(keyCode);
        QCOMPARE(mWidget->selectedKnot(), knot);
        // Single precision, as the steps are computed.
        QCOMPARE(float(mCurve->knot(knot).x()), float(result.x()));
        QCOMPARE(float(mCurve->knot(knot).y()), float(result.y()));
        QCOMPARE(mReceiver->log.size(), presses);
        // Together with the size check this means that the log holds nothing but "curve", one per
        // key press, including presses that no longer move the knot.
        QVERIFY(mReceiver->log.count(QStringLiteral("curve")) == presses);
    }

    void controlArrowsSelect()
    {
        attach({{0, 0}, {0.5, 0.5}, {1, 1}});
        PaintCounter paints(mWidget);
        key(Qt::Key_Left, Qt::ControlModifier);
        key(Qt::Key_Right, Qt::ControlModifier);
        key(Qt::Key_Right, Qt::ControlModifier);
        key(Qt::Key_Right, Qt::ControlModifier);
        // The selection stops at both ends without wrapping, yet the signal is sent even when the
        // index stays put, as the leading "selected 0" and the repeated "selected 2" show.
        QCOMPARE(mReceiver->log, QStringList({"selected 0", "selected 1", "selected 2", "selected 2"}));
        QVERIFY(paints.count >= 4);
        // Ctrl does not change the vertical keys.
        key(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(float(mCurve->knot(2).y()), float(1 - 1.0 / 256));
    }

    void setSelectedKnot_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QPointF>("result");
        // Expected values pass through float because the widget stores the moved knot in single
        // precision. 0.4 as a double would differ slightly from the result.
        QTest::newRow("inside") << 0.4 << 0.3 << QPointF(float(0.4), float(0.3));
        QTest::newRow("unchanged") << 0.5 << 0.5 << QPointF(0.5, 0.5);
        QTest::newRow("clamped") << -3.0 << 7.0 << QPointF(0.25 + 1.0 / 128, 1);
        // Infinities are clamped like other large values, to the neighbour's gap in x and to 0 in
        // y. Only NaN is refused, which refusedCalls() checks.
        QTest::newRow("infinite") << qInf() << -qInf() << QPointF(0.75 - 1.0 / 128, 0);
    }

    void setSelectedKnot()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QPointF, result);
        attach({{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}, {1, 1}});
        key(Qt::Key_Right, Qt::ControlModifier);
        key(Qt::Key_Right, Qt::ControlModifier);
        mReceiver->log.clear();
        mWidget->setSelectedKnot(x, y);
        QCOMPARE(mCurve->knot(2), result);
        // Reported also when the knot stays where it was.
        QCOMPARE(mReceiver->log, QStringList({"curve"}));
    }

    void refusedCalls()
    {
        // No interpolator, a NaN, an empty interpolator: nothing happens.
        mWidget->setSelectedKnot(0.5, 0.5);
        key(Qt::Key_Left);
        press(Qt::LeftButton, QPoint(100, 100));
        attach({{0, 0}, {1, 1}});
        // NaN makes every ordered comparison false, so clamping by comparison cannot be relied on
        // to stop it. Both coordinates are tried separately.
        mWidget->setSelectedKnot(qQNaN(), 0.5);
        mWidget->setSelectedKnot(0.5, qQNaN());
        QCOMPARE(knotsOf(mCurve.get()), QVector<QPointF>({{0, 0}, {1, 1}}));
        QVERIFY(mCurve->setKnots({}));
        mWidget->setSplineInterpolator(mCurve.get());
        // Attaching reports "selected 0" even for an empty curve, so the log has to be cleared
        // before the calls that must stay silent.
        mReceiver->log.clear();
        mWidget->setSelectedKnot(0.5, 0.5);
        key(Qt::Key_Up);
        key(Qt::Key_Right, Qt::ControlModifier);
        press(Qt::LeftButton, QPoint(100, 100));
        QTest::mouseRelease(mWidget, Qt::LeftButton);
        QCOMPARE(mCurve->size(), 0);
        QVERIFY(mReceiver->log.isEmpty());
        // Painting an empty curve must work too, as there is no first or last knot to read.
        grab();
    }

    void knotsRemovedBehindTheWidgetsBack()
    {
        attach({{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}, {1, 1}});
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Right, Qt::ControlModifier);
        // The curve is changed directly, so the widget still holds index 4 while only indices 0
        // and 1 exist.
        QVERIFY(mCurve->setKnots({{0, 0}, {1, 1}}));
        mReceiver->log.clear();
        // The selection falls back to the last knot before anything is read.
        key(Qt::Key_Down);
        QCOMPARE(mWidget->selectedKnot(), 1);
        QCOMPARE(float(mCurve->knot(1).y()), float(1 - 1.0 / 256));
        QCOMPARE(mReceiver->log, QStringList({"selected 1", "curve"}));
    }

    void neighboursTooCloseAreNeverPassed()
    {
        // Knots an owner set 1/256 apart: the middle one cannot keep the
        // minimum gap on both sides, and must not jump over a neighbour.
        attach({{0, 0}, {0.5, 0.5}, {0.5 + 1.0 / 256, 0.6}, {1, 1}});
        // In pixels the selected knot is at 128 and its right neighbour at 129, closer than the
        // 2-pixel minimum. The test does not demand a certain x, only that the order of the knots
        // survives.
        key(Qt::Key_Right, Qt::ControlModifier);
        key(Qt::Key_Left);
        key(Qt::Key_Up);
        mWidget->setSelectedKnot(0.9, 0.2);
        QCOMPARE(mCurve->size(), 4);
        QCOMPARE(mWidget->selectedKnot(), 1);
        QCOMPARE(mCurve->knot(2), QPointF(0.5 + 1.0 / 256, 0.6));
        QVERIFY(mCurve->knot(1).x() < mCurve->knot(2).x());
        QCOMPARE(float(mCurve->knot(1).y()), 0.2f);
    }

    void paintedCurveAndStrip()
    {
        attach({{0, 1}, {1, 0}});
        // With y = 1 - x the curve runs through the pixels (n, n), from top left to bottom right.
        // A point whose row is smaller than its column is above the curve: (200, 20) is above,
        // (200, 250) below.
        QImage shot = grab();
        // Background and grid lines.
        QCOMPARE(shot.pixel(40, 20), qRgb(240, 240, 240));
        bool gridSeen = false;
        // One grid-coloured pixel in the column at a quarter of the width is enough. The rows end
        // before 64, where the curve crosses this column.
        for (int y = 2; y < 60; ++y)
            gridSeen |= shot.pixel(64, y) == qRgb(192, 192, 192);
        QVERIFY(gridSeen);
        // Below the falling curve the area is shaded, above it is not.
        QCOMPARE(shot.pixel(200, 20), qRgb(240, 240, 240));
        QVERIFY(grey(shot.pixel(200, 250)) < 240 && grey(shot.pixel(200, 250)) > 220);
        // The curve itself is dark.
        QVERIFY(grey(shot.pixel(128, 128)) < 150);

        // Input ramp rises, output ramp falls with the curve.
        const int inputRow = kHeight - 15;
        const int outputRow = kHeight - 5;
        // At x = 64 the input ramp is 64 * 255 / 256 = 63 and the output ramp 255 - 63 = 192. The
        // columns at 10 and 246 stay clear of the frame.
        for (int x : {10, 64, 128, 192, 246}) {
            QVERIFY2(qAbs(grey(shot.pixel(x, inputRow)) - x * 255 / 256) <= 3, qPrintable(QString::number(x)));
            QVERIFY2(qAbs(grey(shot.pixel(x, outputRow)) - (255 - x * 255 / 256)) <= 3, qPrintable(QString::number(x)));
        }
        // Frame: black at half strength over the strip's grey.
        QVERIFY(grey(shot.pixel(0, kHeight - 5)) < 130);
        // Separator between curve and strip.
        QVERIFY(grey(shot.pixel(128, kHeight - 20)) < 140);

        // A curve change shows at the next paint.
        QVERIFY(mCurve->setKnots({{0, 0}, {1, 1}}));
        // Changing the curve directly does not tell the widget. This call leaves knot 0 at (0, 0)
        // but still counts as a change, so the following grab must show the new curve.
        mWidget->setSelectedKnot(0, 0);
        shot = grab();
        QVERIFY(qAbs(grey(shot.pixel(192, outputRow)) - 191) <= 3);
        QVERIFY(qAbs(grey(shot.pixel(200, 20)) - 240) <= 0);
    }

    void outputRampEndsTakeTheEndKnots()
    {
        attach({{0.25, 0.2}, {0.75, 0.8}});
        const QImage shot = grab();
        const int row = kHeight - 5;
        // Left of the first knot the output keeps its value, 0.2 * 255 = 51, and right of the last
        // one 0.8 * 255 = 204. Halfway between the knots it is 0.5, or about 128.
        QVERIFY(qAbs(grey(shot.pixel(20, row)) - 51) <= 2);
        QVERIFY(qAbs(grey(shot.pixel(236, row)) - 204) <= 2);
        QVERIFY(qAbs(grey(shot.pixel(128, row)) - 128) <= 3);
    }

    void selectedKnotFollowsTheFocus()
    {
        attach({{0, 0}, {0.5, 0.5}, {1, 1}});
        key(Qt::Key_Right, Qt::ControlModifier);
        const QPoint centre = onScreen(0.5, 0.5);
        mWidget->clearFocus();
        const QRgb plain = grab().pixel(centre);
        QPalette palette = mWidget->palette();
        // A pure red highlight makes its share in a pixel readable as the excess of red over
        // green, since the rest of the drawing is grey.
        palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
        mWidget->setPalette(palette);
        const QRgb unfocused = grab().pixel(centre);
        mWindow->activateWindow();
        // A widget has the keyboard focus only while its window is active, so the window must be
        // activated before hasFocus() can become true.
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        mWidget->setFocus();
        QTRY_VERIFY(mWidget->hasFocus());
        const QRgb focused = grab().pixel(centre);
        // Half and more of the highlight over the curve area.
        QVERIFY2(qRed(unfocused) > qGreen(unfocused) + 60, qPrintable(QString::number(unfocused, 16)));
        QVERIFY(qRed(focused) - qGreen(focused) > qRed(unfocused) - qGreen(unfocused));
        QVERIFY(qRed(plain) != qRed(unfocused) || qGreen(plain) != qGreen(unfocused));
        // Another knot is plain grey.
        const QRgb other = grab().pixel(onScreen(1, 1) + QPoint(-2, 2));
        QVERIFY(qAbs(qRed(other) - qGreen(other)) < 10);
    }

    void farAwayKnotsDoNotStallPainting()
    {
        // The sampling walks only the visible stretch of each piece.
        attach({{-1e12, 0}, {0.5, 0.5}, {1e12, 1}});
        // CPU time of the thread is measured instead of elapsed time, so other load on the machine
        // does not count against the limit.
        const qint64 start = korvatest::threadCpuMilliseconds();
        grab();
        QVERIFY(korvatest::threadCpuMilliseconds() - start < 2000 * korvatest::kSlowdown);
        // Clipping to the visible stretch must not shift the curve: at x = 0.5 the value is still
        // 0.5, or grey 128.
        QVERIFY(qAbs(grey(grab().pixel(128, kHeight - 5)) - 128) <= 3);
    }
};

KORVA_TEST_MAIN(CurvesWidgetTest)
#include "tst_curveswidget.moc"
