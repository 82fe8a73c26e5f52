#include "window/windowplacement.h"

#include <QtTest>

// Where a window goes whose saved frame is not fully on one screen. The
// expected places are worked out by hand from the screens' areas.
class WindowPlacementTest : public QObject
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
        const QRect left(-1024, 200, 1024, 768);
        const QVector<QRect> single{one};
        const QVector<QRect> three{one, right, left};

        QTest::newRow("inside stays") << single << QRect(100, 50, 518, 800) << QRect(100, 50, 518, 800);
        QTest::newRow("touching the edges stays") << single << QRect(762, 0, 518, 1024) << QRect(762, 0, 518, 1024);
        QTest::newRow("monitor gone, x 3000")
            << single << QRect(3000, 100, 518, 800) << QRect(1280 - 518, 100, 518, 800);
        QTest::newRow("above the screen, y -900") << single << QRect(200, -900, 518, 800) << QRect(200, 0, 518, 800);
        QTest::newRow("a sliver showing on the left")
            << single << QRect(-510, 300, 518, 400) << QRect(0, 300, 518, 400);
        QTest::newRow("larger than the screen, far away")
            << single << QRect(4000, 50, 2000, 1500) << QRect(0, 0, 1280, 1024);
        QTest::newRow("taller only") << single << QRect(10, 20, 600, 1100) << QRect(10, 0, 600, 1024);
        QTest::newRow("on the second monitor stays")
            << three << QRect(2000, 100, 518, 800) << QRect(2000, 100, 518, 800);
        // 280 columns on the first screen, 320 on the second: the second.
        QTest::newRow("straddling, more on the right")
            << three << QRect(1000, 100, 600, 400) << QRect(1280, 100, 600, 400);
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
        const QRect fitted = ::fitOnScreens(frame, screens);
        QCOMPARE(fitted, expected);
        bool onOne = screens.isEmpty();
        for (const QRect& screen : screens)
            onOne = onOne || screen.contains(fitted);
        QVERIFY(onOne);
    }
};

QTEST_APPLESS_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
