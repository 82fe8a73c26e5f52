// The window as it first opens holds every page without cutting it: each
// plug-in's editor without a horizontal scroll bar, every chain name whole,
// and the preview window beside the main window, also at twice the scale.

#include "mainwindowtesting.h"

#include "testmain.h"
#include "testsupport.h"
#include "widgets/previewwidget.h"

#include <QListView>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace mainwindowtesting;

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

    // On a screen that holds the preview window neither beside nor below
    // the main window, the main window opens no wider than its minimum: the
    // preview covers no more of it than it must.
    // The lists of a window at its minimum width keep the width the pages
    // were laid out for, and the editors their room.
    void smallScreenKeepsTheMinimumWidth()
    {
        openFirstStart();
        QTest::mouseClick(child<QToolButton>(window.get(), "buttonFillTransformations"), Qt::LeftButton);
        QCOMPARE(child<QSplitter>(window.get(), "splitterFillTransformations")->sizes().value(0), 150);
        QVERIFY(window->firstStartSize().width() > window->minimumWidth());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(window->firstStartSize().width() + window->previewWindow->minimumWidth() > screen.width());
        QCOMPARE(window->width(), window->minimumWidth());
    }

    void cleanupTestCase() { unloadPlugins(); }

    // Each plug-in's editor at the width of a first start, and its name in
    // the chain list. The test's screen is too small for both windows, so
    // the window opens narrower: it is given the width it opens with where
    // the preview window finds room beside it.
    void everyEditorFitsTheFirstWidth()
    {
        openFirstStart();
        window->resize(window->firstStartSize());
        window->sizeChainLists();
        QTest::mouseClick(child<QToolButton>(window.get(), "buttonFillTransformations"), Qt::LeftButton);
        auto* area = child<QScrollArea>(window.get(), "containerFillTransformations");
        auto* list = child<QListView>(window.get(), "listFillTransformations");
        QMenu* menu = child<QMenu>(window.get(), "menuAddTransformation");
        QVERIFY(area && list && menu);
        QStringList cut;
        for (QAction* action : allActions(menu)) {
            emit menu->triggered(action);
            QCoreApplication::processEvents();
            QWidget* editor = area->widget();
            const int needed = editor->minimumSizeHint().width();
            const int room = area->viewport()->width();
            if (needed > room || area->horizontalScrollBar()->maximum() > 0)
                cut << QStringLiteral("%1 needs %2 of %3").arg(action->text()).arg(needed).arg(room);
        }
        const int nameWidth = list->sizeHintForColumn(0);
        if (nameWidth > list->viewport()->width())
            cut << QStringLiteral("names need %1 of %2").arg(nameWidth).arg(list->viewport()->width());
        QVERIFY2(cut.isEmpty(),
                 qPrintable(QStringLiteral("at %1: ").arg(window->width()) + cut.join(QStringLiteral("; "))));
    }
};

KORVA_TEST_MAIN(MainWindowTest)
#include "tst_mainwindowpages.moc"
