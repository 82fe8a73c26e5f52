// The window as it first opens holds every page without cutting it: each
// plug-in's editor and the font options at 8 bits without a scroll bar,
// every chain name whole, and the preview window beside or below the main
// window wherever the screen has room for both, on screens of every size
// and scale.

#include "mainwindowtesting.h"

#include "testmain.h"
#include "testsupport.h"
#include "widgets/previewwidget.h"
#include "window/windowplacement.h"

#include <QComboBox>
#include <QListView>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace mainwindowtesting;

namespace {

const char ScaleVariable[] = "QT_SCALE_FACTOR";

// The offscreen screen (800 x 600) at a scale, and whether it has room for
// both windows with the main window as wide as its pages need, side by side
// or stacked at the main window's minimum height.
struct FirstStartScreen
{
    const char* name;
    const char* scale;
    bool room;
};

const FirstStartScreen FirstStartScreens[] = {{"1600 x 1200", "0.5", true},
                                              {"1024 x 768", "0.78125", true},
                                              {"800 x 600", "1", true},
                                              {"696 x 522", "1.15", true},
                                              {"640 x 480", "1.25", false}};

// The pages cut at the window's present size: the font options with the
// palette row of 8 bits, and every plug-in's editor on the fill page,
// with `across` in width and every chain name whole, with `down` in height.
QStringList cutPages(QWidget* window, bool across, bool down)
{
    QStringList cut;
    const auto check = [&](const QString& page, QScrollArea* area) {
        QCoreApplication::processEvents();
        const QSize needed = area->widget()->minimumSizeHint();
        const QSize room = area->viewport()->size();
        if (across && (needed.width() > room.width() || area->horizontalScrollBar()->maximum() > 0))
            cut << QStringLiteral("%1 needs %2 of %3 across").arg(page).arg(needed.width()).arg(room.width());
        if (down && (needed.height() > room.height() || area->verticalScrollBar()->maximum() > 0))
            cut << QStringLiteral("%1 needs %2 of %3 down").arg(page).arg(needed.height()).arg(room.height());
    };
    QTest::mouseClick(child<QToolButton>(window, "buttonGeometry"), Qt::LeftButton);
    child<QComboBox>(window, "comboOutputQualityDepth")->setCurrentIndex(3);
    check(QStringLiteral("Font Options at 8 bits"), child<QScrollArea>(window, "containerGeometry"));

    QTest::mouseClick(child<QToolButton>(window, "buttonFillTransformations"), Qt::LeftButton);
    auto* area = child<QScrollArea>(window, "containerFillTransformations");
    auto* list = child<QListView>(window, "listFillTransformations");
    QMenu* menu = child<QMenu>(window, "menuAddTransformation");
    if (!area || !list || !menu)
        return {QStringLiteral("no fill page")};
    for (QAction* action : allActions(menu)) {
        emit menu->triggered(action);
        check(action->text(), area);
    }
    const int nameWidth = list->sizeHintForColumn(0);
    if (across && nameWidth > list->viewport()->width())
        cut << QStringLiteral("names need %1 of %2").arg(nameWidth).arg(list->viewport()->width());
    return cut;
}

QRect frameOf(const FramePlace& place)
{
    return QRect(place.corner, place.size);
}

qint64 coveredArea(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> window;

    void openFirstStart()
    {
        QFile::remove(MainWindow::previousRunTemplatePath());
        forgetPlaces();
        window.reset(new MainWindow(nullptr));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private slots:
    void initTestCase()
    {
        setUpLikeTheProgram();
        loadPluginsFrom(QStringLiteral(KORVA_OUTPUT_DIR "/plugins"));
        QVERIFY2(pluginRegistry.size() >= 24, qPrintable(QString::number(pluginRegistry.size())));
    }

    void cleanup() { window.reset(); }

    // Frames in logical pixels, as window managers draw them: openbox at 1x
    // (1, 20, 1, 5) and at 2x (1, 10, 1, 3), a desktop with a top panel and
    // 37 px title bars. The places are worked out by hand.
    void arrangeBeside_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QSize>("firstMinimum");
        QTest::addColumn<QSize>("second");
        QTest::addColumn<bool>("firstMayGiveWay");
        QTest::addColumn<QRect>("expectedFirst");
        QTest::addColumn<QPoint>("expectedSecond");

        const QSize minimum1x(502, 425);
        const QSize preview1x(502, 125);
        QTest::newRow("room on the right") << QRect(0, 0, 1920, 1080) << QRect(7, 167, 597, 745) << minimum1x
                                           << preview1x << true << QRect(7, 167, 597, 745) << QPoint(604, 167);
        // A window manager that centres new windows.
        QTest::newRow("centred: moved left, size kept")
            << QRect(0, 0, 1366, 768) << QRect(385, 10, 597, 745) << minimum1x << preview1x << true
            << QRect(267, 10, 597, 745) << QPoint(864, 10);
        QTest::newRow("narrowed as far as needed") << QRect(0, 0, 1024, 768) << QRect(0, 0, 597, 745) << minimum1x
                                                   << preview1x << true << QRect(0, 0, 522, 745) << QPoint(522, 0);
        QTest::newRow("room below at its size") << QRect(0, 0, 1000, 900) << QRect(0, 0, 597, 745) << minimum1x
                                                << preview1x << true << QRect(0, 0, 597, 745) << QPoint(0, 745);
        // 1920 x 1080 at twice the scale: too narrow for both side by side
        // (501 + 501 > 960), tall enough for both stacked (413 + 113).
        QTest::newRow("2x: shortened, the preview below")
            << QRect(0, 0, 960, 540) << QRect(0, 0, 597, 540) << QSize(501, 413) << QSize(501, 113) << true
            << QRect(0, 0, 597, 427) << QPoint(0, 427);
        // The same with a panel and thick title bars: no room either way.
        // The preview covers a strip 40 px wide of the narrowest main window.
        QTest::newRow("2x, no room: least covered")
            << QRect(0, 32, 960, 508) << QRect(0, 32, 597, 508) << QSize(500, 437) << QSize(500, 137) << true
            << QRect(0, 32, 500, 508) << QPoint(460, 403);
        QTest::newRow("kept, below") << QRect(0, 0, 1920, 1080) << QRect(1300, 100, 597, 745) << minimum1x << preview1x
                                     << false << QRect(1300, 100, 597, 745) << QPoint(1300, 845);
        // Of the four corners, the lower right covers 75 x 102 px.
        QTest::newRow("kept, no room: least covered")
            << QRect(0, 0, 1024, 768) << QRect(0, 0, 597, 745) << minimum1x << preview1x << false
            << QRect(0, 0, 597, 745) << QPoint(522, 643);
        QTest::newRow("on a second monitor") << QRect(1920, 0, 1280, 1024) << QRect(2020, 50, 597, 745) << minimum1x
                                             << preview1x << false << QRect(2020, 50, 597, 745) << QPoint(2617, 50);
    }
    void arrangeBeside()
    {
        QFETCH(QRect, area);
        QFETCH(QRect, first);
        QFETCH(QSize, firstMinimum);
        QFETCH(QSize, second);
        QFETCH(bool, firstMayGiveWay);
        QFETCH(QRect, expectedFirst);
        QFETCH(QPoint, expectedSecond);
        const WindowPair pair
            = ::arrangeBeside({first.topLeft(), first.size()}, firstMinimum, second, area, firstMayGiveWay);
        QCOMPARE(frameOf(pair.first), expectedFirst);
        QCOMPARE(pair.secondCorner, expectedSecond);
    }

    void cleanupTestCase() { unloadPlugins(); }

    // Each plug-in's editor at the width of a first start, and its name in
    // the chain list: the width the window opens with wherever the screen
    // allows, whatever the test's screen allows.
    void everyEditorFitsTheFirstWidth()
    {
        openFirstStart();
        window->resize(window->firstStartSize());
        window->sizeChainLists();
        const QStringList cut = cutPages(window.get(), true, false);
        QVERIFY2(cut.isEmpty(),
                 qPrintable(QStringLiteral("at %1: ").arg(window->width()) + cut.join(QStringLiteral("; "))));
    }

    // The program's first start on the offscreen screen (800 x 600) seen at
    // several scales. The main window keeps the width every page needs;
    // where there is room for both windows at that width, side by side or
    // stacked at the main window's minimum height, they do not overlap; at
    // 1.15 (696 x 522) the room is there with the real frames only, not with
    // those assumed before the windows are shown. Where there is none, the
    // preview covers no more than it must. Where the screen is tall enough
    // and the preview is not below, no page scrolls. The next start opens as
    // this one left the windows.
    void firstStartOnEveryScreen_data()
    {
        QTest::addColumn<QString>("scale");
        for (const FirstStartScreen& row : FirstStartScreens)
            QTest::newRow(row.name) << QString::fromLatin1(row.scale);
    }
    void firstStartOnEveryScreen()
    {
        QFETCH(QString, scale);
        if (!qEnvironmentVariableIsEmpty(ScaleVariable))
            QSKIP("the child of another row");
        QByteArray output;
        QVERIFY2(korvatest::runInChildProcess("firstStartPhase", ScaleVariable, scale, &output), output.constData());
    }

    void firstStartPhase()
    {
        const QString scale = qEnvironmentVariable(ScaleVariable);
        if (scale.isEmpty())
            QSKIP("run by firstStartOnEveryScreen");
        openFirstStart();
        QWidget* preview = window->previewWindow;
        QVERIFY(QTest::qWaitForWindowExposed(preview));

        const QRect screen = window->screen()->availableGeometry();
        const QRect main = window->frameGeometry();
        const QRect shown = preview->frameGeometry();
        const QString places = QStringLiteral("screen %1x%2, main %3,%4 %5x%6, preview %7,%8 %9x%10")
                                   .arg(screen.width())
                                   .arg(screen.height())
                                   .arg(main.x())
                                   .arg(main.y())
                                   .arg(main.width())
                                   .arg(main.height())
                                   .arg(shown.x())
                                   .arg(shown.y())
                                   .arg(shown.width())
                                   .arg(shown.height());
        // Below a scale of 1 a logical pixel is less than a device pixel: a
        // frame rounded to whole device pixels may reach one further.
        const QRect rounded = scale.toDouble() < 1 ? screen.adjusted(-1, -1, 1, 1) : screen;
        QVERIFY2(rounded.contains(main) && rounded.contains(shown), qPrintable(places));
        QVERIFY(window->width() >= window->minimumWidth() && window->height() >= window->minimumHeight());

        const int mainMinimumHeight = window->minimumHeight() + main.height() - window->height();
        const bool room
            = main.width() + shown.width() <= screen.width() || mainMinimumHeight + shown.height() <= screen.height();
        const auto row
            = std::find_if(std::begin(FirstStartScreens), std::end(FirstStartScreens),
                           [&](const FirstStartScreen& known) { return scale == QLatin1String(known.scale); });
        QVERIFY(row != std::end(FirstStartScreens));
        QCOMPARE(room, row->room);
        if (room) {
            QVERIFY2(!main.intersects(shown), qPrintable(places));
        } else {
            const int unavoidable = main.width() + shown.width() - screen.width();
            QVERIFY2(coveredArea(main, shown) <= qint64(unavoidable) * shown.height(), qPrintable(places));
        }
        // A page is cut only where the screen leaves no room: across where
        // the main window takes the screen's width, down where it takes the
        // height or the preview sits below.
        const bool previewBelow = shown.top() == main.bottom() + 1;
        const QStringList cut
            = cutPages(window.get(), main.width() < screen.width(), main.height() < screen.height() && !previewBelow);
        QVERIFY2(cut.isEmpty(), qPrintable(places + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));

        QVERIFY(window->close());
        window.reset();
        window.reset(new MainWindow(nullptr));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(QTest::qWaitForWindowExposed(window->previewWindow));
        // The same rounding to device pixels: an edge may come back one
        // logical pixel away.
        const int slack = scale.toDouble() < 1 ? 1 : 0;
        const auto near = [slack](const QRect& got, const QRect& wanted) {
            return qAbs(got.left() - wanted.left()) <= slack && qAbs(got.top() - wanted.top()) <= slack
                && qAbs(got.right() - wanted.right()) <= slack && qAbs(got.bottom() - wanted.bottom()) <= slack;
        };
        QVERIFY2(near(window->frameGeometry(), main), qPrintable(places));
        QVERIFY2(near(window->previewWindow->frameGeometry(), shown), qPrintable(places));
    }
};

KORVA_TEST_MAIN(MainWindowTest)
#include "tst_mainwindowpages.moc"
