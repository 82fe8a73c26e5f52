// The window from the keyboard: every stop of Tab shows where it is, on a
// first start and on a start from stored settings, and none is on something
// that cannot be seen.

#include "mainwindowtesting.h"

#include "testmain.h"
#include "testsupport.h"
#include "widgets/fontcombobox.h"

#include <QDoubleSpinBox>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace mainwindowtesting;

namespace {

const char* const BarButtons[]
    = {"buttonGeometry", "buttonFillTransformations", "buttonStrokeTransformations", "buttonPreview",
       "buttonOutput",   "buttonLoadTemplate",        "buttonSaveTemplate"};

// Each chain page: the button that shows it, its button bar and its four
// buttons.
struct ChainPageButtons
{
    const char* page;
    const char* bar;
    const char* buttons[4];
};

const ChainPageButtons ChainPages[] = {{"buttonFillTransformations",
                                        "buttonBarFillTransformations",
                                        {"buttonFillTransformationsAdd", "buttonFillTransformationsRemove",
                                         "buttonFillTransformationsMoveUp", "buttonFillTransformationsMoveDown"}},
                                       {"buttonStrokeTransformations",
                                        "buttonBarStrokeTransformations",
                                        {"buttonStrokeTransformationsAdd", "buttonStrokeTransformationsRemove",
                                         "buttonStrokeTransformationsMoveUp", "buttonStrokeTransformationsMoveDown"}}};

// What the screen shows of the widget: the window's own pixels, as painted
// for the screen, not a fresh rendering of the widget.
QImage onScreen(QWidget* widget)
{
    QWidget* window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The bar as the screen shows it with the focus on `elsewhere`.
QImage withFocusOn(QWidget* elsewhere, QWidget* bar)
{
    elsewhere->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([elsewhere] { return elsewhere->hasFocus(); }, 2000))
        QTest::qFail("the focus did not move to the widget the grab compares with", __FILE__, __LINE__);
    QTest::qWait(50);
    return onScreen(bar);
}

// Whether the button's pixels in the bar come to differ from `without`.
bool showsFocus(QWidget* bar, QToolButton* button, const QImage& without)
{
    const QRect own(button->mapTo(bar, QPoint(0, 0)), button->size());
    return QTest::qWaitFor([&] { return onScreen(bar).copy(own) != without.copy(own); }, 2000);
}

QString describe(const QWidget* widget)
{
    return widget
        ? QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
        : QStringLiteral("nothing");
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> window;

    void activate()
    {
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

private slots:
    void initTestCase() { setUpLikeTheProgram(); }

    // Every test on a first start and on a start from what a close stores:
    // a window polished at different moments.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("first start") << false;
        QTest::newRow("restart") << true;
    }

    void init()
    {
        QFETCH_GLOBAL(bool, stored);
        QFile::remove(MainWindow::previousRunTemplatePath());
        forgetPlaces();
        if (stored)
            storePlace(QStringLiteral("mainWindow/"), {0, 0, 500, 720});
        window.reset(new MainWindow(nullptr));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        activate();
    }

    void cleanup() { window.reset(); }

    void cleanupTestCase() { unloadPlugins(); }

    // The bar as the screen shows it differs with the focus on a button
    // from without it: for each button, reached by Tab round after round,
    // and for the page buttons that Tab passes over (arrows reach them).
    void barButtonsShowTheFocus()
    {
        QWidget* bar = child<QWidget>(window.get(), "buttonBar");
        auto* size = child<QDoubleSpinBox>(window.get(), "spinFontSize");
        QSet<QString> tabbed;
        for (int round = 0; round < 3; ++round) {
            const QImage without = withFocusOn(size, bar);
            QVERIFY(size->hasFocus());
            for (int press = 0; press < 60; ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (QApplication::focusWidget() == size)
                    break;
                auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
                if (!button || !bar->isAncestorOf(button))
                    continue;
                tabbed << button->objectName();
                QVERIFY2(showsFocus(bar, button, without), qPrintable(button->objectName()));
            }
        }
        QVERIFY2(tabbed.size() >= 4, qPrintable(QStringList(tabbed.values()).join(' ')));
        for (const char* name : BarButtons) {
            auto* button = child<QToolButton>(window.get(), name);
            QVERIFY(button);
            const QImage without = withFocusOn(size, bar);
            button->setFocus(Qt::TabFocusReason);
            QVERIFY2(showsFocus(bar, button, without), name);
        }
    }

    // The "+", "-", up and down buttons of both chain pages, reached by Tab
    // from the page's first stop or given the focus, differ on the screen
    // from themselves without it.
    void chainButtonsShowTheFocus()
    {
        for (const ChainPageButtons& chain : ChainPages) {
            QToolButton* pageButton = child<QToolButton>(window.get(), chain.page);
            QTest::mouseClick(pageButton, Qt::LeftButton);
            QWidget* bar = child<QWidget>(window.get(), chain.bar);
            QVERIFY(bar && bar->isVisible());
            const QImage without = withFocusOn(pageButton, bar);
            QVERIFY(pageButton->hasFocus());
            QSet<QString> tabbed;
            for (int press = 0; press < 40 && tabbed.size() < 4; ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
                if (!button || !bar->isAncestorOf(button))
                    continue;
                tabbed << button->objectName();
                QVERIFY2(showsFocus(bar, button, without), qPrintable(button->objectName()));
            }
            QCOMPARE(tabbed.size(), 4);
            for (const char* name : chain.buttons) {
                auto* button = child<QToolButton>(window.get(), name);
                QVERIFY2(button && tabbed.contains(QLatin1String(name)), name);
                const QImage unfocused = withFocusOn(pageButton, bar);
                button->setFocus(Qt::TabFocusReason);
                QVERIFY2(showsFocus(bar, button, unfocused), name);
            }
        }
    }

    // Tab from the family walks to the size, and on around the page, only
    // through widgets that can be seen.
    void tabStopsAreVisible()
    {
        QWidget* family = window->comboFontFamily;
        auto* size = child<QDoubleSpinBox>(window.get(), "spinFontSize");
        QVERIFY(family && size);
        family->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(family->hasFocus() || family->isAncestorOf(QApplication::focusWidget()));
        QStringList stops;
        bool sizeReached = false;
        for (int press = 0; press < 40; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* stop = QApplication::focusWidget();
            stops << describe(stop);
            QVERIFY2(stop && stop->isVisible() && !stop->visibleRegion().isEmpty(),
                     qPrintable(QStringLiteral("an unseen stop: ") + stops.join(QStringLiteral(", "))));
            if (stop == size || size->isAncestorOf(stop))
                sizeReached = true;
            if (press == 0)
                QVERIFY2(sizeReached, qPrintable(QStringLiteral("stops before the size: ") + stops.join(", ")));
            if (stop == family || family->isAncestorOf(stop))
                break;
        }
        QVERIFY2(sizeReached, qPrintable(stops.join(QStringLiteral(", "))));
    }
};

KORVA_TEST_MAIN(MainWindowTest)
#include "tst_mainwindowfocus.moc"
