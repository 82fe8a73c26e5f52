/*
 * Drives one live gradient geometry widget through its setters, synthetic keys and mouse events,
 * then checks the stored values, the signals sent and the pixels painted. Each test gets a new
 * visible 200 x 100 widget, so the gradient's centre starts at (100, 50) and the mouse and pixel
 * coordinates are worked out from there. Angles run anticlockwise in degrees, while widget y grows
 * downwards. Tests that need a focal distance set the distance first, because the distance limits
 * it.
 */
#include "widgets/gradientgeometrywidget.h"

#include <QtTest>

#include "testmain.h"

#include "showactive.h"

#include "paintcounter.h"

#include <cmath>

using korvadesk::common::widgets::GradientGeometryWidget;

namespace {

// Sends the move straight to the widget, so its handler has run by the time this returns and the
// caller can check at once. A move has no causing button, hence NoButton, while the held buttons
// are passed separately: the default is a left drag, and NoButton makes it a hover.
void moveTo(QWidget* w, const QPoint& p, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

class GradientGeometryWidgetTest : public QObject
{
    Q_OBJECT

private:
    GradientGeometryWidget* mWidget = nullptr;

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row
    // inherits an angle or a distance from the one before.
    void init()
    {
        mWidget = new GradientGeometryWidget;
        // The size is part of the tests: another width or height would shift the centre away from
        // (100, 50) and invalidate the coordinates used below.
        mWidget->resize(200, 100);
        mWidget->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWidget));
    }

    // Runs after failed tests too. Clearing the pointer keeps a failure in init() from leading to
    // a second delete of the same widget.
    void cleanup()
    {
        delete mWidget;
        mWidget = nullptr;
    }

    void defaults()
    {
        QCOMPARE(mWidget->gradientType(), 0);
        QCOMPARE(mWidget->gradientSpread(), 0);
        QCOMPARE(mWidget->gradientAngle(), 0.0);
        QCOMPARE(mWidget->gradientDistance(), 0.0);
        const QGradientStops stops = mWidget->gradientStops();
        QCOMPARE(stops.size(), 2);
        QCOMPARE(stops.at(0), QGradientStop(0.0, QColor(0, 0, 0)));
        QCOMPARE(stops.at(1), QGradientStop(1.0, QColor(255, 255, 255)));
        QCOMPARE(mWidget->backgroundColor1(), QColor("#FFFFFF"));
        QCOMPARE(mWidget->backgroundColor2(), QColor("#CCCCCC"));
        QVERIFY(mWidget->hasMouseTracking());
    }

    void angleWraps_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("emissions");
        // Whole turns are added or removed: -90 + 360 = 270, and 725 - 2 * 360 = 5. An input of
        // 360 becomes 0, which the new widget already holds, so no signal is expected.
        QTest::newRow("-90") << -90.0 << 270.0 << 1;
        QTest::newRow("725") << 725.0 << 5.0 << 1;
        QTest::newRow("360 is the stored 0") << 360.0 << 0.0 << 0;
        QTest::newRow("NaN refused") << std::nan("") << 0.0 << 0;
        QTest::newRow("infinity refused") << HUGE_VAL << 0.0 << 0;
    }

    void angleWraps()
    {
        QFETCH(double, value);
        QFETCH(double, stored);
        QFETCH(int, emissions);
        QSignalSpy spy(mWidget, SIGNAL(gradientAngleChanged(double)));
        mWidget->setGradientAngle(value);
        QCOMPARE(mWidget->gradientAngle(), stored);
        QCOMPARE(spy.count(), emissions);
        // Rows that expect no emission leave the spy empty, and at(0) on an empty list would
        // assert.
        if (emissions)
            QCOMPARE(spy.at(0).at(0).toDouble(), stored);
    }

    void distanceAndFocalAreClamped()
    {
        QSignalSpy distances(mWidget, SIGNAL(gradientDistanceChanged(double)));
        QSignalSpy focals(mWidget, SIGNAL(gradientFocalDistanceChanged(double)));
        mWidget->setGradientDistance(-5);
        // The new widget already has distance 0, so a negative value that ends up as 0 is no
        // change and must stay silent.
        QCOMPARE(distances.count(), 0);
        mWidget->setGradientDistance(30);
        mWidget->setGradientFocalDistance(50);
        // The focal distance may reach the distance less 1: with a distance of 30, the requested
        // 50 becomes 29, and the signal carries 29 rather than 50.
        QCOMPARE(mWidget->gradientFocalDistance(), 29.0);
        QCOMPARE(focals.at(0).at(0).toDouble(), 29.0);
        // A smaller distance later leaves the focal distance alone.
        mWidget->setGradientDistance(10);
        QCOMPARE(mWidget->gradientFocalDistance(), 29.0);
        // Below a distance of 1 the focal point stays on the centre, never behind
        // it.
        mWidget->setGradientDistance(0.5);
        mWidget->setGradientFocalDistance(7);
        QCOMPARE(mWidget->gradientFocalDistance(), 0.0);
        mWidget->setGradientFocalDistance(-3);
        QCOMPARE(mWidget->gradientFocalDistance(), 0.0);
        // The two signals are the change to 29 and the one to 0. Setting -3 gives 0 again, so it
        // adds none.
        QCOMPARE(focals.count(), 2);
    }

    void unchangedValuesAreSilentAndDoNotRepaint()
    {
        mWidget->setGradientType(1);
        mWidget->setGradientAngle(10);
        // Counter and spy are created after the type and angle are set, so those two real changes
        // are not counted.
        PaintCounter paints(mWidget);
        QSignalSpy spy(mWidget, SIGNAL(gradientAngleChanged(double)));
        mWidget->setGradientType(1);
        // Type 3 and, below, spread -1 and an empty stop list are out of range. They are ignored,
        // not clamped, so type 1 and spread 0 survive.
        mWidget->setGradientType(3);
        mWidget->setGradientSpread(-1);
        mWidget->setGradientAngle(10);
        mWidget->setGradientStops(mWidget->gradientStops());
        mWidget->setGradientStops(QGradientStops());
        QCOMPARE(paints.count, 0);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(mWidget->gradientType(), 1);
        QCOMPARE(mWidget->gradientSpread(), 0);
        mWidget->setGradientSpread(2);
        // The count is read directly after the setter with no event loop in between, so the paint
        // has to be recorded while setGradientSpread() runs.
        QCOMPARE(paints.count, 1);
    }

    void unsortedStopsAreSorted()
    {
        // Position 1.5 is clamped to 1.0 and the list is ordered by position: blue at 0.2, red at
        // 0.8, green at 1.0.
        mWidget->setGradientStops({{0.8, Qt::red}, {0.2, Qt::blue}, {1.5, Qt::green}});
        const QGradientStops stops = mWidget->gradientStops();
        QCOMPARE(stops.size(), 3);
        QCOMPARE(stops.at(0), QGradientStop(0.2, QColor(Qt::blue)));
        QCOMPARE(stops.at(2), QGradientStop(1.0, QColor(Qt::green)));
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("focal");
        // Rows start from angle 0, distance 20 and focal distance 5, and a key moves one value by
        // 1. Right goes from 0 to -1, which wraps to 359. Ctrl sends Up and Down to the focal
        // distance but changes nothing for Left.
        QTest::newRow("Left") << int(Qt::Key_Left) << 0 << 1.0 << 20.0 << 5.0;
        QTest::newRow("Right wraps") << int(Qt::Key_Right) << 0 << 359.0 << 20.0 << 5.0;
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << 1.0 << 20.0 << 5.0;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 0.0 << 21.0 << 5.0;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 0.0 << 19.0 << 5.0;
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << 0.0 << 20.0 << 6.0;
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << 0.0 << 20.0 << 4.0;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(double, angle);
        QFETCH(double, distance);
        QFETCH(double, focal);
        // The distance has to come first. At the initial distance of 0 the focal limit is 0, and
        // the 5 would be lost.
        mWidget->setGradientDistance(20);
        mWidget->setGradientFocalDistance(5);
        QTest::keyClick(mWidget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(mWidget->gradientAngle(), angle);
        QCOMPARE(mWidget->gradientDistance(), distance);
        QCOMPARE(mWidget->gradientFocalDistance(), focal);
    }

    void draggingTheDistanceHandle()
    {
        // Centre (100, 50); D at (130, 50).
        mWidget->setGradientDistance(30);
        QSignalSpy angles(mWidget, SIGNAL(gradientAngleChanged(double)));
        QSignalSpy distances(mWidget, SIGNAL(gradientDistanceChanged(double)));
        // The press is 3 right of D and 4 above it, 5 pixels away, and still takes the handle. The
        // handle then follows the pointer itself and does not keep this offset.
        QTest::mousePress(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(133, 46));
        moveTo(mWidget, QPoint(100, 10));
        // (100, 10) is 40 pixels straight above the centre, so the angle is 90 and the distance
        // 40. The angle comes out of floating-point trigonometry and gets a tolerance.
        QVERIFY(std::fabs(mWidget->gradientAngle() - 90.0) < 1e-4);
        QCOMPARE(mWidget->gradientDistance(), 40.0);
        QCOMPARE(angles.count(), 1);
        QCOMPARE(distances.count(), 1);
        moveTo(mWidget, QPoint(80, 50));
        QVERIFY(std::fabs(mWidget->gradientAngle() - 180.0) < 1e-4);
        QCOMPARE(mWidget->gradientDistance(), 20.0);
        QTest::mouseRelease(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(80, 50));
        // Released: the next move only changes the cursor.
        moveTo(mWidget, QPoint(20, 20), Qt::NoButton);
        // Had the drag gone on, (20, 20) would have given a distance of about 85.
        QCOMPARE(mWidget->gradientDistance(), 20.0);
        QCOMPARE(mWidget->cursor().shape(), Qt::OpenHandCursor);
    }

    void pressNearTheCentreTakesTheFocalHandle()
    {
        // Linear, focal distance 0: the hidden focal handle sits on the centre.
        mWidget->setGradientDistance(40);
        QSignalSpy focals(mWidget, SIGNAL(gradientFocalDistanceChanged(double)));
        QTest::mousePress(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(103, 53));
        // The closed hand is the cursor of a pan, so its absence shows that the press took a
        // handle and not the background.
        QVERIFY(mWidget->cursor().shape() != Qt::ClosedHandCursor);
        // Projected onto the segment to D, and kept at distance - 1 beyond it.
        moveTo(mWidget, QPoint(112, 30));
        // The pointer is at (12, -20) from the centre. D lies straight to the right, so only the
        // 12 along that line counts. At (190, 50) the projection is 90, cut to 40 - 1 = 39.
        QCOMPARE(mWidget->gradientFocalDistance(), 12.0);
        moveTo(mWidget, QPoint(190, 50));
        QCOMPARE(mWidget->gradientFocalDistance(), 39.0);
        QCOMPARE(focals.count(), 2);
        QTest::mouseRelease(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(190, 50));
    }

    void panningMovesOnlyTheView()
    {
        mWidget->setGradientDistance(20);
        mWidget->setGradientStops({{0.0, Qt::red}, {1.0, Qt::blue}});
        QSignalSpy angles(mWidget, SIGNAL(gradientAngleChanged(double)));
        QSignalSpy distances(mWidget, SIGNAL(gradientDistanceChanged(double)));
        // (30, 30) is far from the centre and from D at (120, 50), so the press pans. The move of
        // 40 to the right carries the centre from 100 to 140.
        QTest::mousePress(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
        QCOMPARE(mWidget->cursor().shape(), Qt::ClosedHandCursor);
        moveTo(mWidget, QPoint(70, 30));
        QTest::mouseRelease(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(70, 30));
        QCOMPARE(angles.count(), 0);
        QCOMPARE(distances.count(), 0);
        // The centre is now at (140, 50): pad spread left of it is pure red.
        mWidget->resize(220, 100);
        QImage image = mWidget->grab().toImage();
        QCOMPARE(QColor(image.pixel(120, 80)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(175, 80)), QColor(Qt::blue));
        // And the handle moved with it: a press on the new D drags it.
        QTest::mousePress(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(160, 50));
        moveTo(mWidget, QPoint(170, 50));
        // 170 - 140 = 30. The result also shows that the earlier widening to 220 did not recentre
        // the view: a centre at 150 would give 20.
        QCOMPARE(mWidget->gradientDistance(), 30.0);
        QTest::mouseRelease(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(170, 50));
    }

    void paintsTypeAndSpread_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("spread");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("expected");
        // Centre (100, 50), angle 0, distance 20, stops red -> blue.
        QTest::newRow("linear pad, before start") << 0 << 0 << QPoint(60, 80) << QColor(Qt::red);
        QTest::newRow("linear pad, beyond end") << 0 << 0 << QPoint(150, 80) << QColor(Qt::blue);
        // 40 pixels from the centre is two gradient lengths. Reflection runs red to blue and back
        // to red, so position 2 has the colour of position 0.
        QTest::newRow("linear reflect, one length beyond") << 0 << 1 << QPoint(140, 80) << QColor(Qt::red);
        // Just left of the centre the position is slightly below 0, at most 0.05. Repeat turns
        // that into 0.95 or more, at most about 13 levels off pure blue and within the tolerance
        // of 16.
        QTest::newRow("linear repeat, just before start") << 0 << 2 << QPoint(99, 80) << QColor(Qt::blue);
        QTest::newRow("radial, far away") << 1 << 0 << QPoint(10, 10) << QColor(Qt::blue);
        // 80 right and 2 down is about 1.4 degrees below the start ray, which is 358.6 degrees
        // anticlockwise, or 0.996 of the turn: almost the last stop.
        QTest::newRow("conical, just below the start ray") << 2 << 0 << QPoint(180, 52) << QColor(Qt::blue);
    }

    void paintsTypeAndSpread()
    {
        QFETCH(int, type);
        QFETCH(int, spread);
        QFETCH(QPoint, at);
        QFETCH(QColor, expected);
        mWidget->setGradientStops({{0.0, Qt::red}, {1.0, Qt::blue}});
        mWidget->setGradientDistance(20);
        mWidget->setGradientType(type);
        mWidget->setGradientSpread(spread);
        const QImage image = mWidget->grab().toImage();
        const QColor got(image.pixel(at));
        QVERIFY2(std::abs(got.red() - expected.red()) <= 16 && std::abs(got.blue() - expected.blue()) <= 16,
                 qPrintable(got.name()));
    }

    void handlesAndOutline()
    {
        mWidget->setGradientStops({{0.0, Qt::red}, {1.0, Qt::red}});
        mWidget->setGradientDistance(40);
        QImage image = mWidget->grab().toImage();
        // Outline: 50% black over red.
        for (const int x : {0, 199}) {
            // Columns 0 and 199 are the outermost of the 200. Half black over red 255 is 127.5, so
            // either rounding has to pass.
            const QColor edge(image.pixel(x, 30));
            QVERIFY2(std::abs(edge.red() - 128) <= 1 && edge.green() == 0, qPrintable(edge.name()));
        }
        // Unfocused handles are faint rings; the handle's middle shows the
        // gradient.
        const QColor ring(image.pixel(141 + 5, 51));
        // D is at (140, 50). The sample at x 146 falls on the ring around it, and the one at x 141
        // falls inside the ring.
        QVERIFY2(ring != QColor(Qt::red), qPrintable(ring.name()));
        QCOMPARE(QColor(image.pixel(141, 51)), QColor(Qt::red));
        // A widget has keyboard focus only while its window is active, so activation comes before
        // setFocus().
        QVERIFY(showActive(mWidget));
        mWidget->setFocus();
        QTRY_VERIFY(mWidget->hasFocus());
        image = mWidget->grab().toImage();
        const QColor focused(image.pixel(141 + 5, 51));
        // Less red or more green is enough, which leaves the exact focus colour open.
        QVERIFY2(focused.red() < ring.red() || focused.green() > ring.green(), qPrintable(focused.name()));
    }
};

// The include below brings in the moc output for a Q_OBJECT class defined in a source file. It
// must follow the class definition.
KORVA_TEST_MAIN(GradientGeometryWidgetTest)
#include "tst_gradientgeometrywidget.moc"
