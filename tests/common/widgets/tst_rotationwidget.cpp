/*
 * Drives a 100 by 100 rotation dial through its setters, mouse and keys, and checks the stored
 * angle and altitude, the signals sent and the pixels drawn. Qt Test runs init before and cleanup
 * after each test function and data row, so mWindow and mDial are new each time and no values
 * carry over. A _data slot supplies the rows for the slot of the same name. The mouse positions
 * and pixel checks depend on the size set in init, which puts the centre at (50, 50).
 */
#include "widgets/dropshadow.h"
#include "widgets/rotationwidget.h"
#include "widgets/widgetfactory.h"

#include <QtTest>

#include "testmain.h"

#include "paintcounter.h"

#include <cmath>

using korvadesk::common::widgets::DropShadow;
using korvadesk::common::widgets::RotationWidget;

namespace {

// Slightly larger than pi, so angles converted with it come out a little low: a right angle gives
// 90 * pi / 3.1415926536, about 89.9999999997.
const double kPi10 = 3.1415926536;

} // namespace

class RotationWidgetTest : public QObject
{
    Q_OBJECT

private:
    // A child of mWindow, so deleting the window in cleanup destroys it too; init assigns a new
    // one before the next test reads it.
    RotationWidget* mDial = nullptr;
    QWidget* mWindow = nullptr;

private slots:
    void init()
    {
        mWindow = new QWidget;
        mDial = korvadesk::common::createRotationWidget(mWindow);
        QCOMPARE(mDial->parent(), mWindow);
        mDial->setGeometry(0, 0, 100, 100);
        mWindow->resize(100, 100);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }

    void cleanup()
    {
        delete mWindow;
        mWindow = nullptr;
    }

    void construction()
    {
        QCOMPARE(mDial->angle(), 0.0);
        QCOMPARE(mDial->altitude(), 0.0);
        QVERIFY(!mDial->isAltitudeEnabled());
        QCOMPARE(mDial->minimumSize(), QSize(32, 32));
        QCOMPARE(mDial->focusPolicy(), Qt::NoFocus);
        // The disc's shadow, painted beside the dial rather than by an effect.
        QVERIFY(!mDial->graphicsEffect());
        auto* shadow = mWindow->findChild<DropShadow*>();
        QVERIFY(shadow);
        QCOMPARE(shadow->caster(), mDial);
        QCOMPARE(shadow->offset(), QPointF(0, 2));
        QCOMPARE(shadow->blurRadius(), 8.0);
        QCOMPARE(shadow->color(), QColor(0, 0, 0, 128));
        QVERIFY(shadow->isVisible());
        // Round: darkest under the disc's lowest point, nothing in the
        // widget's corners beyond the blur's reach.
        const QImage image = shadow->shadowImage();
        QVERIFY(!image.isNull());
        const int m = shadow->margin();
        // Image pixels are the dial's coordinates shifted by the margin: (m + 50, m + 99) is the
        // middle of its bottom edge, (m + 2, m + 99) is close to the bottom left corner.
        QVERIFY(qAlpha(image.pixel(m + 50, m + 99)) > qAlpha(image.pixel(m + 2, m + 99)));
        QCOMPARE(qAlpha(image.pixel(m + 1, m + 1)), 0);
    }

    void setAngleWraps_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::newRow("-30") << -30.0 << 330.0;
        QTest::newRow("720") << 720.0 << 0.0;
        QTest::newRow("360") << 360.0 << 0.0;
        QTest::newRow("-720.5") << -720.5 << 359.5;
        QTest::newRow("45.25") << 45.25 << 45.25;
        // Adding 360 to -1e-17 rounds to exactly 360.0 in a double, so the wrap has to catch that
        // result as well and store 0.
        QTest::newRow("tiny negative") << -1e-17 << 0.0;
    }

    void setAngleWraps()
    {
        QFETCH(double, value);
        QFETCH(double, stored);
        // Start away from every expected value: a row that stores 0 would otherwise match a new
        // dial's angle and send no signal.
        mDial->setAngle(123.0);
        QSignalSpy spy(mDial, SIGNAL(angleChanged(double)));
        mDial->setAngle(value);
        QCOMPARE(mDial->angle(), stored);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), stored);
    }

    void unchangedAngleRepaintsButIsSilent()
    {
        mDial->setAngle(30);
        PaintCounter paints(mDial);
        QSignalSpy spy(mDial, SIGNAL(angleChanged(double)));
        // 390 wraps to the stored 30, so no signal is due, yet one paint is. The count is read
        // without returning to the event loop, so the paint has to happen inside setAngle.
        mDial->setAngle(390);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(paints.count, 1);
        mDial->setAngle(std::nan(""));
        QCOMPARE(mDial->angle(), 30.0);
    }

    void setAltitudeClamps()
    {
        QSignalSpy spy(mDial, SIGNAL(altitudeChanged(double)));
        mDial->setAltitude(120);
        QCOMPARE(mDial->altitude(), 90.0);
        mDial->setAltitude(-5);
        QCOMPARE(mDial->altitude(), 0.0);
        // Altitude is kept in single precision, so 45.3 reads back as about 45.29999924. The
        // repeated call must be compared after the same narrowing, or it would look like a change
        // and send a fourth signal.
        mDial->setAltitude(45.3);
        QCOMPARE(mDial->altitude(), double(45.3f));
        mDial->setAltitude(45.3);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(2).at(0).toDouble(), double(45.3f));
    }

    void pressesGiveAngleAndAltitude_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("altitude");
        // cx = cy = 50, R = 48; angles hold up to the error of the ten-decimal pi.
        const double centreAltitude = std::acos(0.0) * 180.0 / kPi10;
        // Altitude is the arc cosine of distance over R: 24 / 48 = 0.5 gives about 60 degrees, 0
        // at the centre gives about 90, and 1 on the rim gives 0.
        const double halfway = std::acos(0.5) * 180.0 / kPi10;
        QTest::newRow("centre") << QPoint(50, 50) << 0.0 << centreAltitude;
        QTest::newRow("right") << QPoint(74, 50) << 0.0 << halfway;
        QTest::newRow("above") << QPoint(50, 26) << 90.0 << halfway;
        QTest::newRow("left, on the rim") << QPoint(2, 50) << 180.0 << 0.0;
        // This point is 49 pixels from the centre, past R, so the ratio has to be held at 1 before
        // the arc cosine, which is undefined above it.
        QTest::newRow("below, beyond the rim") << QPoint(50, 99) << 270.0 << 0.0;
    }

    void pressesGiveAngleAndAltitude()
    {
        QFETCH(QPoint, at);
        QFETCH(double, angle);
        QFETCH(double, altitude);
        mDial->enableAltitude(true);
        QSignalSpy angles(mDial, SIGNAL(angleChanged(double)));
        QSignalSpy altitudes(mDial, SIGNAL(altitudeChanged(double)));
        QTest::mousePress(mDial, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(mDial, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY2(std::fabs(mDial->angle() - angle) < 1e-8, qPrintable(QString::number(mDial->angle(), 'g', 15)));
        QVERIFY2(std::fabs(mDial->altitude() - altitude) < 1e-8,
                 qPrintable(QString::number(mDial->altitude(), 'g', 15)));
        // A press reports both values even when they equal the stored ones, as the angle 0 does in
        // the "right" row; the release adds no second report.
        QCOMPARE(angles.count(), 1);
        QCOMPARE(altitudes.count(), 1);
        QCOMPARE(angles.at(0).at(0).toDouble(), mDial->angle());
    }

    void centreAltitudeShowsTheTenDecimalPi()
    {
        mDial->enableAltitude(true);
        QTest::mouseClick(mDial, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QVERIFY(mDial->altitude() != 90.0);
        // The tolerance is smaller than the gap of about 3e-10 to 90, so a dial that used a more
        // exact pi would fail here.
        QVERIFY(std::fabs(mDial->altitude() - 89.9999999997) < 1e-10);
        QTest::mouseClick(mDial, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
        QVERIFY(std::fabs(mDial->angle() - 89.9999999997) < 1e-10);
    }

    void dragFollowsThePointer()
    {
        QSignalSpy angles(mDial, SIGNAL(angleChanged(double)));
        QTest::mousePress(mDial, Qt::LeftButton, Qt::NoModifier, QPoint(90, 50));
        QCOMPARE(mDial->angle(), 0.0);
        // Built by hand because QTest::mouseMove has no argument for a held button, and a real
        // drag carries the left one.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mDial, &move);
        QVERIFY(std::fabs(mDial->angle() - 180.0) < 1e-6);
        QTest::mouseRelease(mDial, Qt::LeftButton, Qt::NoModifier, QPoint(10, 50));
        // After the release a move is no longer a drag.
        QMouseEvent after(QEvent::MouseMove, QPointF(50, 90), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(mDial, &after);
        QVERIFY(std::fabs(mDial->angle() - 180.0) < 1e-6);
        // A press on the same spot reports again, unchanged or not.
        QTest::mouseClick(mDial, Qt::LeftButton, Qt::NoModifier, QPoint(10, 50));
        QCOMPARE(angles.count(), 3);
    }

    void disabledAltitudeIsStoredButNotReported()
    {
        QSignalSpy angles(mDial, SIGNAL(angleChanged(double)));
        QSignalSpy altitudes(mDial, SIGNAL(altitudeChanged(double)));
        // The right button turns the dial too. Altitude is off by default, yet the press still
        // stores about 60; Ctrl with an arrow, further down, must leave that value alone.
        QTest::mouseClick(mDial, Qt::RightButton, Qt::NoModifier, QPoint(74, 50));
        QCOMPARE(angles.count(), 1);
        QCOMPARE(altitudes.count(), 0);
        QVERIFY(std::fabs(mDial->altitude() - 60.0) < 1e-6);
        const double before = mDial->altitude();
        mDial->setFocus();
        QTest::keyClick(mDial, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(mDial->altitude(), before);
        QCOMPARE(altitudes.count(), 0);
    }

    void keys()
    {
        mDial->setFocusPolicy(Qt::StrongFocus);
        mDial->setFocus();
        QTest::keyClick(mDial, Qt::Key_Left);
        QCOMPARE(mDial->angle(), 359.0);
        // 359.5 + 1 wraps to 0.5; Right then makes 1.5, and two Downs lead to -0.5, which is
        // stored as 359.5.
        mDial->setAngle(359.5);
        QTest::keyClick(mDial, Qt::Key_Up);
        QCOMPARE(mDial->angle(), 0.5);
        QTest::keyClick(mDial, Qt::Key_Right);
        QTest::keyClick(mDial, Qt::Key_Down);
        QTest::keyClick(mDial, Qt::Key_Down);
        QCOMPARE(mDial->angle(), 359.5);

        mDial->enableAltitude(true);
        QSignalSpy altitudes(mDial, SIGNAL(altitudeChanged(double)));
        QTest::keyClick(mDial, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(mDial, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(mDial->altitude(), 2.0);
        QTest::keyClick(mDial, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(mDial->altitude(), 1.0);
        QCOMPARE(mDial->angle(), 359.5);
        QCOMPARE(altitudes.count(), 3);
    }

    void handleSitsWhereTheValuesSay()
    {
        mDial->setAngle(0);
        QImage shot = mDial->grab().toImage();
        // On the rim at 3 o'clock, black; the centre is the knob, not black.
        QVERIFY(qGray(shot.pixel(97, 50)) < 40);
        // At altitude 90 the handle's distance from the centre shrinks to nothing, so (50, 50)
        // turns dark, while the spot near the rim at 12 o'clock, where altitude 0 would put the
        // handle, stays lighter.
        mDial->setAngle(90);
        mDial->enableAltitude(true);
        mDial->setAltitude(90);
        shot = mDial->grab().toImage();
        QVERIFY(qGray(shot.pixel(50, 50)) < 40);
        QVERIFY(qGray(shot.pixel(50, 4)) > 60);
    }
};

KORVA_TEST_MAIN(RotationWidgetTest)
#include "tst_rotationwidget.moc"
