/*
 * Confirms that the process runs on the offscreen platform with a private HOME, then takes one
 * real main window through show, exposure, close and delete.
 */
#include "window/mainwindow.h"

#include <QStandardPaths>
#include <QtTest>

// The harness itself: every test runs offscreen in a private home.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void runsIsolatedAndOffscreen()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
        QVERIFY(home.contains(QStringLiteral("korva-test.")));
        // Dropping the last part of HOME leaves its parent folder, so a config folder beside the
        // home passes as well as one inside it.
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).startsWith(home.section('/', 0, -2)));
    }

    void mainWindowShowsAndCloses()
    {
        auto* window = new MainWindow(nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Korva Desk Fnt Generator"));
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        delete window;
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
