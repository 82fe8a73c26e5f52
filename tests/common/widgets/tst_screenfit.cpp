/*
 * Checks that a saved window frame not fully on one screen is moved onto one, and shrunk if it is
 * too large, while a frame already inside is left alone. One table covers ordinary frames on one,
 * three or no screens, the other covers corners near the limits of int. Corner and size are passed
 * separately, because a QRect stores its right and bottom edges and would overflow in the second
 * table.
 */
#include "widgets/screenfit.h"

#include <QtTest>

#include <limits>

using korvadesk::common::widgets::FramePlace;

// Where a window goes whose saved frame is not fully on one screen. The
// expected places are worked out by hand from the screens' areas.
class ScreenFitTest : public QObject
{
    Q_OBJECT

private slots:
    void fitOnScreens_data()
    {
        QTest::addColumn<QVector<QRect>>("screens");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("expected");
        const QRect one(0, 0, 1280, 1024);
        // A second monitor to the right, a third to the left and lower.
        const QRect right(1280, 0, 1920, 1080);
        // Its last column is x = -1, so it meets the first screen without a gap; its rows run from
        // 200 to 967.
        const QRect left(-1024, 200, 1024, 768);
        const QVector<QRect> single{one};
        const QVector<QRect> three{one, right, left};

        QTest::newRow("inside stays") << single << QRect(100, 50, 518, 800) << QRect(100, 50, 518, 800);
        // 762 + 518 is exactly 1280: a frame may share the screen's edge without being moved.
        QTest::newRow("touching the edges stays") << single << QRect(762, 0, 518, 1024) << QRect(762, 0, 518, 1024);
        QTest::newRow("monitor gone, x 3000")
            << single << QRect(3000, 100, 518, 800) << QRect(1280 - 518, 100, 518, 800);
        QTest::newRow("above the screen, y -900") << single << QRect(200, -900, 518, 800) << QRect(200, 0, 518, 800);
        QTest::newRow("a sliver showing on the left")
            << single << QRect(-510, 300, 518, 400) << QRect(0, 300, 518, 400);
        QTest::newRow("larger than the screen, far away")
            << single << QRect(4000, 50, 2000, 1500) << QRect(0, 0, 1280, 1024);
        // Each direction is handled by itself: the height is cut to 1024 and y becomes 0, while
        // width and x stay as they were.
        QTest::newRow("taller only") << single << QRect(10, 20, 600, 1100) << QRect(10, 0, 600, 1024);
        QTest::newRow("on the second monitor stays")
            << three << QRect(2000, 100, 518, 800) << QRect(2000, 100, 518, 800);
        // 280 columns on the first screen, 320 on the second: the second.
        QTest::newRow("straddling, more on the right")
            << three << QRect(1000, 100, 600, 400) << QRect(1280, 100, 600, 400);
        // Here 480 columns lie on the first screen and 120 on the second, so the frame moves left
        // until it ends at the first one's edge, with x = 680.
        QTest::newRow("straddling, more on the left")
            << three << QRect(800, 100, 600, 400) << QRect(1280 - 600, 100, 600, 400);
        QTest::newRow("beyond the right monitor")
            << three << QRect(5000, 100, 518, 800) << QRect(1280 + 1920 - 518, 100, 518, 800);
        QTest::newRow("beyond the left monitor") << three << QRect(-3000, 300, 518, 400) << QRect(-1024, 300, 518, 400);
        // Below both upper monitors: the first is nearer to its centre.
        QTest::newRow("far below") << three << QRect(100, 3000, 518, 400) << QRect(100, 1024 - 400, 518, 400);
        QTest::newRow("no screen") << QVector<QRect>() << QRect(3000, 100, 518, 800) << QRect(3000, 100, 518, 800);
    }
    void fitOnScreens()
    {
        QFETCH(QVector<QRect>, screens);
        QFETCH(QRect, frame);
        QFETCH(QRect, expected);
        const FramePlace fitted = korvadesk::common::widgets::fitOnScreens(frame.topLeft(), frame.size(), screens);
        QCOMPARE(QRect(fitted.corner, fitted.size), expected);
        // With no screens there is nothing to lie inside, so the check starts as passed. Otherwise
        // a single screen must hold the whole result; two that cover it together do not count.
        bool onOne = screens.isEmpty();
        for (const QRect& screen : screens)
            onOne = onOne || screen.contains(QRect(fitted.corner, fitted.size));
        QVERIFY(onOne);
    }

    // Corners from a settings file may lie anywhere in int: corner plus size
    // passes INT_MAX or INT_MIN, which a QRect cannot hold.
    void farCorners_data()
    {
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        const int max = std::numeric_limits<int>::max();
        const int min = std::numeric_limits<int>::min();
        // INT_MAX is 2147483647, so this corner plus 518 goes 468 past it. The frame still belongs
        // at the right edge, at x = 762.
        QTest::newRow("x 2147483597") << QPoint(2147483597, 100) << QSize(518, 450) << QRect(1280 - 518, 100, 518, 450);
        QTest::newRow("y INT_MAX") << QPoint(20, max) << QSize(518, 450) << QRect(20, 1024 - 450, 518, 450);
        QTest::newRow("both INT_MIN") << QPoint(min, min) << QSize(600, 400) << QRect(0, 0, 600, 400);
        QTest::newRow("INT_MAX, larger than the screen")
            << QPoint(max, max) << QSize(4000, 3000) << QRect(0, 0, 1280, 1024);
    }
    void farCorners()
    {
        QFETCH(QPoint, corner);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        const QRect screen(0, 0, 1280, 1024);
        const FramePlace fitted = korvadesk::common::widgets::fitOnScreens(corner, size, {screen});
        QCOMPARE(QRect(fitted.corner, fitted.size), expected);
        QVERIFY(!korvadesk::common::widgets::liesInside(corner, size, screen));
        // Given the same screen directly, fitIntoArea has to agree with what fitOnScreens chose
        // from its list.
        QCOMPARE(korvadesk::common::widgets::fitIntoArea(corner, size, screen), expected);
    }
};

// No application object is created, because the screens are passed in as plain rectangles instead
// of being asked from Qt.
QTEST_APPLESS_MAIN(ScreenFitTest)
#include "tst_screenfit.moc"
