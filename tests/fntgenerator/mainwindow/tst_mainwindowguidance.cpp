// What the window tells of itself and its use from the keyboard: notes
// beside states that would not explain themselves, the scrolling preview,
// the saved places, shortcuts and the chain lists' keys.

#include "../testtransformation.h"
#include "mainwindowtesting.h"

#include "engine/glyphrenderer.h"
#include "misc/configurationmanager.h"
#include "widgets/fontcombobox.h"
#include "widgets/previewwidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace mainwindowtesting;
using korvadesk::common::ConfigurationManager;

int TestTransformation::workerNiceValue()
{
    return 0;
}

namespace {

// Set where a refresh would overwrite it.
const QString NoRefreshMarker = QStringLiteral("<no refresh>");

QString chainIds(const QList<TransformationEntry*>& chain)
{
    QStringList ids;
    for (const TransformationEntry* entry : chain)
        ids << entry->transformation->info().value(QStringLiteral("id")).section(QLatin1Char('.'), -1);
    return ids.join(QLatin1Char(' '));
}

// Every size the watched windows are given while shown.
class SizesSeen : public QObject
{
public:
    explicit SizesSeen(const QList<QWidget*>& windows)
    {
        for (QWidget* window : windows)
            window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && static_cast<QWidget*>(watched)->isVisible())
            sizes << static_cast<QResizeEvent*>(event)->size();
        return false;
    }

    QVector<QSize> sizes;
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;

    FntGenerator& preview() { return window->previewGenerator; }
    korvadesk::common::widgets::PreviewWidget* previewWindow() { return window->previewWindow; }

    void openWindow()
    {
        window.reset(new MainWindow(nullptr));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void waitUntilPreviewIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!preview().isRunning(), 60000);
        QCoreApplication::processEvents();
        preview().text = NoRefreshMarker;
    }

    void showPage(const char* button) { QTest::mouseClick(child<QToolButton>(window.get(), button), Qt::LeftButton); }

    void add(const QString& id)
    {
        for (QAction* action : allActions(child<QMenu>(window.get(), "menuAddTransformation"))) {
            if (action->data().toString() == id) {
                emit child<QMenu>(window.get(), "menuAddTransformation")->triggered(action);
                return;
            }
        }
        QFAIL("no action for the plug-in");
    }

    void activate()
    {
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

private slots:
    void initTestCase()
    {
        setUpLikeTheProgram();
        QVERIFY(pluginRegistry.contains(Alpha) && pluginRegistry.contains(Beta) && pluginRegistry.contains(Gamma));
    }

    void init()
    {
        QFile::remove(MainWindow::previousRunTemplatePath());
        forgetPlaces();
        openWindow();
    }

    void cleanup() { window.reset(); }

    void cleanupTestCase() { unloadPlugins(); }

    // An empty text renders nothing and says why, also after Refresh Now
    // and at the next start.
    void emptyPreviewTextShowsAHint()
    {
        waitUntilPreviewIdle();
        QVERIFY(!previewWindow()->getImage().isNull());
        QVERIFY(previewWindow()->placeholderText().isEmpty());
        child<QLineEdit>(window.get(), "textPreviewText")->clear();
        QVERIFY(previewWindow()->getImage().isNull());
        QVERIFY(previewWindow()->placeholderText().contains(QLatin1String("empty")));
        preview().text = NoRefreshMarker;
        QTest::mouseClick(child<QPushButton>(window.get(), "buttonPreviewManualRefresh"), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(preview().text, NoRefreshMarker);
        QVERIFY(previewWindow()->getImage().isNull());

        QVERIFY(window->close());
        openWindow();
        QCOMPARE(child<QLineEdit>(window.get(), "textPreviewText")->text(), QString());
        QVERIFY(previewWindow()->getImage().isNull());
        QVERIFY(!previewWindow()->placeholderText().isEmpty());
        QVERIFY(!preview().isRunning());

        child<QLineEdit>(window.get(), "textPreviewText")->setText(QStringLiteral("Ab"));
        waitUntilPreviewIdle();
        QVERIFY(!previewWindow()->getImage().isNull());
        QVERIFY(previewWindow()->placeholderText().isEmpty());
        ConfigurationManager::instance()->setValue(QStringLiteral("previewWindow/text"), QVariant());
    }

    // Characters the preview leaves out are named: those no font file can
    // hold (Windows-1252 has the euro sign but no omega), and those of a
    // group that is not ticked.
    void leftOutCharactersAreNamed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<QString>("outsideSet");
        QTest::addColumn<QString>("outsideGroups");
        QTest::newRow("all shown") << QStringLiteral("Korva \u20AC5") << true << QString() << QString();
        QTest::newRow("omega, twice") << QStringLiteral("K\u03A9r\u03A9a") << true << QStringLiteral("\u03A9")
                                      << QString();
        QTest::newRow("beyond 16 bits") << QStringLiteral("a\U0001F600b") << true << QStringLiteral("\U0001F600")
                                        << QString();
        QTest::newRow("digits unticked") << QStringLiteral("A1\u03A92") << false << QStringLiteral("\u03A9")
                                         << QStringLiteral("12");
    }
    void leftOutCharactersAreNamed()
    {
        QFETCH(QString, text);
        QFETCH(bool, numbers);
        QFETCH(QString, outsideSet);
        QFETCH(QString, outsideGroups);
        child<QCheckBox>(window.get(), "checkOutputCharacterGroupsNumbers")->setChecked(numbers);
        showPage("buttonPreview");
        child<QLineEdit>(window.get(), "textPreviewText")->setText(text);
        auto* note = child<QLabel>(window.get(), "labelPreviewTextLeftOut");
        QVERIFY(note);
        QCOMPARE(note->isVisibleTo(window.get()), !outsideSet.isEmpty() || !outsideGroups.isEmpty());
        const QStringList lines = note->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList expected;
        if (!outsideSet.isEmpty())
            expected << QStringLiteral("Not in a font file's character set, left out: ") + outsideSet;
        if (!outsideGroups.isEmpty())
            expected << QStringLiteral("In a character group that is not ticked, left out: ") + outsideGroups;
        QCOMPARE(lines, expected);
        // Ticking the group takes its characters off the list at once.
        child<QCheckBox>(window.get(), "checkOutputCharacterGroupsNumbers")->setChecked(true);
        QVERIFY(!note->text().contains(QLatin1String("not ticked")));
    }

    void strokePageSaysWhenThereIsNoStroke()
    {
        showPage("buttonStrokeTransformations");
        auto* note = child<QLabel>(window.get(), "labelStrokeWidthZero");
        QVERIFY(note && note->isVisible());
        child<QDoubleSpinBox>(window.get(), "spinStrokeWidth")->setValue(1.5);
        QVERIFY(!note->isVisible());
        child<QDoubleSpinBox>(window.get(), "spinStrokeWidth")->setValue(0);
        QVERIFY(note->isVisible());
    }

    // The engine's rule decides: every width that draws no stroke shows the
    // note, down to the box's own steps of 0.1.
    void strokeNoteFollowsTheEngine_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("noted");
        QTest::newRow("0") << 0.0 << true;
        QTest::newRow("0.1") << 0.1 << true;
        QTest::newRow("0.2") << 0.2 << true;
        QTest::newRow("0.24") << 0.24 << true;
        QTest::newRow("0.25") << 0.25 << false;
        QTest::newRow("0.3") << 0.3 << false;
        QTest::newRow("1") << 1.0 << false;
        QTest::newRow("100") << 100.0 << false;
    }
    void strokeNoteFollowsTheEngine()
    {
        QFETCH(double, width);
        QFETCH(bool, noted);
        QCOMPARE(isNoStroke(width), noted);
        showPage("buttonStrokeTransformations");
        auto* box = child<QDoubleSpinBox>(window.get(), "spinStrokeWidth");
        box->setValue(width == 0.0 ? 1.0 : 0.0);
        box->setValue(width);
        auto* note = child<QLabel>(window.get(), "labelStrokeWidthZero");
        QCOMPARE(note->isVisible(), noted);
        if (noted)
            QVERIFY2(note->text().contains(QLatin1String("below 0.25 px")), qPrintable(note->text()));
    }

    // A number typed beyond a box's maximum becomes the maximum, rather than
    // losing the keystroke that went past it, and one below its minimum the
    // minimum, rather than the value from before; one within the range is
    // kept as typed. The generator takes the box's value.
    void typedNumbersBeyondTheRangeBecomeItsEnds_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        const QString size = QStringLiteral("spinFontSize");
        const QString width = QStringLiteral("spinStrokeWidth");
        QTest::newRow("size 500") << size << QStringLiteral("500") << 200.0 << QStringLiteral("200.00pt");
        QTest::newRow("size 400") << size << QStringLiteral("400") << 200.0 << QStringLiteral("200.00pt");
        QTest::newRow("size 300") << size << QStringLiteral("300") << 200.0 << QStringLiteral("200.00pt");
        QTest::newRow("size 250") << size << QStringLiteral("250") << 200.0 << QStringLiteral("200.00pt");
        QTest::newRow("size 200.5") << size << QStringLiteral("200.5") << 200.0 << QStringLiteral("200.00pt");
        QTest::newRow("size 100000") << size << QStringLiteral("100000") << 200.0 << QStringLiteral("200.00pt");
        QTest::newRow("size 200") << size << QStringLiteral("200") << 200.0 << QStringLiteral("200.00pt");
        QTest::newRow("size 199.25") << size << QStringLiteral("199.25") << 199.25 << QStringLiteral("199.25pt");
        QTest::newRow("size 25") << size << QStringLiteral("25") << 25.0 << QStringLiteral("25.00pt");
        QTest::newRow("size 1") << size << QStringLiteral("1") << 1.0 << QStringLiteral("1.00pt");
        QTest::newRow("size 0.99") << size << QStringLiteral("0.99") << 1.0 << QStringLiteral("1.00pt");
        QTest::newRow("size 0.9") << size << QStringLiteral("0.9") << 1.0 << QStringLiteral("1.00pt");
        QTest::newRow("size 0.5") << size << QStringLiteral("0.5") << 1.0 << QStringLiteral("1.00pt");
        QTest::newRow("size .5") << size << QStringLiteral(".5") << 1.0 << QStringLiteral("1.00pt");
        QTest::newRow("size 0") << size << QStringLiteral("0") << 1.0 << QStringLiteral("1.00pt");
        QTest::newRow("size 000") << size << QStringLiteral("000") << 1.0 << QStringLiteral("1.00pt");
        QTest::newRow("width 150") << width << QStringLiteral("150") << 100.0 << QStringLiteral("100.00px");
        QTest::newRow("width 0.5") << width << QStringLiteral("0.5") << 0.5 << QStringLiteral("0.50px");
    }
    void typedNumbersBeyondTheRangeBecomeItsEnds()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, shown);
        activate();
        auto* spin = window->findChild<QDoubleSpinBox*>(box);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(spin->value(), value);
        QCOMPARE(spin->text(), shown);
        QCOMPARE(box == QLatin1String("spinFontSize") ? preview().fontPointSize : preview().strokeWidth, value);
    }

    // The boxes say their ranges, and the preview text field its length,
    // which it keeps.
    void formSaysItsLimits()
    {
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->toolTip(),
                 QStringLiteral("From 1 to 200 pt; a smaller number becomes 1, a larger one 200."));
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinStrokeWidth")->toolTip(),
                 QStringLiteral("From 0 to 100 px; a smaller number becomes 0, a larger one 100."));
        auto* text = child<QLineEdit>(window.get(), "textPreviewText");
        QVERIFY2(text->toolTip().contains(QLatin1String("up to 32 characters")), qPrintable(text->toolTip()));
        // What an empty text shows: the note, not a text of its own.
        QVERIFY2(text->toolTip().contains(QLatin1String("an empty text renders nothing")), qPrintable(text->toolTip()));
        QVERIFY2(!text->toolTip().contains(QLatin1String("Korva Desk")), qPrintable(text->toolTip()));
        text->clear();
        QCOMPARE(text->placeholderText(), QStringLiteral("Up to 32 characters"));
        QTest::keyClicks(text, QString(40, QLatin1Char('k')));
        QCOMPARE(text->text(), QString(32, QLatin1Char('k')));
    }

    // A family typed that is not installed is said, as after a template
    // load: the box shows the family that stands in for it and the preview
    // renders that one; the typed name leaves no entry in the list. An
    // installed family typed is taken without a word.
    void typedFamilyNotInstalledIsSaid()
    {
        activate();
        QFontComboBox* box = window->comboFontFamily;
        const int listed = box->count();
        const QString standIn = QFontInfo(QFont(QStringLiteral("Foo Bar"))).family();
        QVERIFY(standIn != QLatin1String("Foo Bar"));
        const auto type = [box](const QString& family) {
            box->setFocus();
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), family);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        };
        QString message;
        {
            ModalAnswerer answerer({readMessage(&message)});
            type(QStringLiteral("Foo Bar"));
            QTRY_VERIFY_WITH_TIMEOUT(answerer.done(), korvatest::kWideTimeoutMs);
        }
        QCOMPARE(message,
                 QStringLiteral("The font family \"Foo Bar\" is not installed; \"%1\" is used in its place.")
                     .arg(standIn));
        QCOMPARE(box->currentText(), standIn);
        QCOMPARE(box->currentFont().family(), standIn);
        QCOMPARE(preview().fontFamily, standIn);
        QCOMPARE(box->count(), listed);

        modalanswers::ModalCounter counter;
        type(QStringLiteral("DejaVu Serif"));
        QTest::qWait(100);
        QCOMPARE(counter.count(), 0);
        QCOMPARE(box->currentFont().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(preview().fontFamily, QStringLiteral("DejaVu Serif"));
    }

    void emptyChainsSayWhereToAdd()
    {
        for (const char* container : {"containerFillTransformations", "containerStrokeTransformations"}) {
            auto* label = qobject_cast<QLabel*>(child<QScrollArea>(window.get(), container)->widget());
            QVERIFY(label);
            const QStringList lines = label->text().split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 2);
            QVERIFY(lines.first() == QLatin1String("There are no fill transformations.")
                    || lines.first() == QLatin1String("There are no stroke transformations."));
            QVERIFY(lines.last().contains(QLatin1String("\"+\"")));
        }
    }

    // A strip larger than the preview window keeps its pixels 1:1 and can
    // be scrolled to its end.
    void previewScrollsALargeStrip()
    {
        previewWindow()->resize(previewWindow()->minimumWidth(), 150);
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(120);
        child<QLineEdit>(window.get(), "textPreviewText")->setText(QStringLiteral("Korva Desk Korva"));
        waitUntilPreviewIdle();
        // The strip and then the bar come through the event loop, which a
        // busy machine turns later.
        QTRY_VERIFY_WITH_TIMEOUT(previewWindow()->getImage().width() > previewWindow()->width(),
                                 korvatest::kWideTimeoutMs);
        const QImage strip = previewWindow()->getImage();
        QCOMPARE(previewWindow()->imageRect().size(), strip.size());
        QScrollBar* bar = previewWindow()->horizontalScrollBar();
        QVERIFY(bar);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), korvatest::kWideTimeoutMs);
        bar->setValue(bar->maximum());
        QCOMPARE(previewWindow()->imageRect().right(), bar->width() - 1);
    }

    // A session whose screen is smaller than the saved places (another
    // monitor, a scale factor) fits the windows to it but keeps the places
    // the user gave; a place the user changes is kept as changed.
    void savedPlacesOutliveAFit_data()
    {
        QTest::addColumn<bool>("userMoves");
        QTest::newRow("left as fitted") << false;
        QTest::newRow("moved by the user") << true;
    }
    void savedPlacesOutliveAFit()
    {
        QFETCH(bool, userMoves);
        window.reset();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QVector<int> main{20, 30, 518, screen.height() * 2};
        const QVector<int> shown{screen.width() * 2, 40, 600, 150};
        storePlace(QStringLiteral("mainWindow/"), main);
        storePlace(QStringLiteral("previewWindow/"), shown);
        openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(previewWindow()));
        QVERIFY(screen.contains(window->frameGeometry()));
        QVERIFY(screen.contains(previewWindow()->frameGeometry()));
        if (userMoves) {
            window->resize(540, 450);
            previewWindow()->move(10, 350);
        }
        const QPoint previewCorner = previewWindow()->pos();
        QVERIFY(window->close());
        if (userMoves) {
            QCOMPARE(storedPlace(QStringLiteral("mainWindow/")).mid(2), (QVector<int>{540, 450}));
            QCOMPARE(storedPlace(QStringLiteral("previewWindow/")).mid(0, 2),
                     (QVector<int>{previewCorner.x(), previewCorner.y()}));
        } else {
            QCOMPARE(storedPlace(QStringLiteral("mainWindow/")), main);
            QCOMPARE(storedPlace(QStringLiteral("previewWindow/")), shown);
        }
    }

    // A corner near INT_MAX in the settings: corner plus size must not
    // wrap around; the window comes fully onto the screen.
    void farCornerInTheSettings()
    {
        window.reset();
        storePlace(QStringLiteral("mainWindow/"), {2147483597, 2147483000, 518, 450});
        storePlace(QStringLiteral("previewWindow/"), {-2147483000, 2147483597, 600, 150});
        openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(previewWindow()));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_VERIFY(screen.contains(window->frameGeometry()));
        QTRY_VERIFY(screen.contains(previewWindow()->frameGeometry()));
        QCOMPARE(window->size(), QSize(518, 450));
    }

    // A second program on settings whose corners are the largest int: its
    // windows' cascade must not overflow. Both programs' windows come onto
    // the screen at its lower right, the nearest to the stored places.
    void cascadeFromTheLargestCorner()
    {
        window.reset();
        storePlace(QStringLiteral("mainWindow/"), {2147483647, 2147483647, 518, 450});
        storePlace(QStringLiteral("previewWindow/"), {2147483647, 2147483647, 600, 150});
        openWindow();
        std::unique_ptr<MainWindow> second(new MainWindow(nullptr));
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        QVERIFY(QTest::qWaitForWindowExposed(second->previewWindow));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (const QWidget* shown : std::initializer_list<const QWidget*>{window.get(), previewWindow(), second.get(),
                                                                          second->previewWindow}) {
            QTRY_VERIFY(screen.contains(shown->frameGeometry()));
            QCOMPARE(shown->frameGeometry().bottomRight(), screen.bottomRight());
        }
        second.reset();
        forgetPlaces();
    }

    // A stored place far larger than the screen is fitted before a shown
    // window takes it: a window manager acts on every size a shown window
    // is given, and one given 32767 px moved the window off the screen.
    void hugeStoredPlaceIsFittedFirst_data()
    {
        QTest::addColumn<bool>("previewStored");
        QTest::newRow("both stored") << true;
        QTest::newRow("preview beside") << false;
    }
    void hugeStoredPlaceIsFittedFirst()
    {
        QFETCH(bool, previewStored);
        window.reset();
        forgetPlaces();
        storePlace(QStringLiteral("mainWindow/"), {2147483647, -2147483647 - 1, 32767, 32767});
        if (previewStored)
            storePlace(QStringLiteral("previewWindow/"), {-5, 7, 32767, 32767});
        window.reset(new MainWindow(nullptr));
        SizesSeen seen({window.get(), previewWindow()});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(QTest::qWaitForWindowExposed(previewWindow()));
        QCoreApplication::processEvents();
        const QSize screen = window->screen()->availableGeometry().size();
        QVERIFY(!seen.sizes.isEmpty());
        for (const QSize& size : qAsConst(seen.sizes))
            QVERIFY2(size.width() <= screen.width() && size.height() <= screen.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        forgetPlaces();
    }

    // The first start opens the window large enough for the font options
    // without a scroll bar, as far as the screen allows beside the preview
    // window: where that sits below, the window reaches down to it.
    void firstStartShowsTheWholeForm()
    {
        const QRect screen = window->screen()->availableGeometry();
        QTRY_VERIFY(screen.contains(window->frameGeometry()));
        const QRect main = window->frameGeometry();
        const QRect preview = previewWindow()->frameGeometry();
        const bool screenFull = main.height() == screen.height();
        const bool downToThePreview = preview.top() == main.bottom() + 1 && preview.left() < main.right();
        QVERIFY(screenFull || downToThePreview
                || !child<QScrollArea>(window.get(), "containerGeometry")->verticalScrollBar()->isVisible());
        QVERIFY(window->height() > window->minimumHeight());
    }

    void focusIsMarkedOnTheButtonBar()
    {
        activate();
        auto* button = child<QToolButton>(window.get(), "buttonOutput");
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        child<QToolButton>(window.get(), "buttonLoadTemplate")->setFocus(Qt::TabFocusReason);
        const QImage unfocused = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        QVERIFY(button->grab().toImage() != unfocused);
    }

    // Tab reaches the chain list; arrows select, Delete removes, Ctrl+Up
    // and Ctrl+Down move the selected entry.
    void chainListsFromTheKeyboard()
    {
        activate();
        showPage("buttonFillTransformations");
        child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnFill")->setChecked(false);
        for (const QString& id : {Alpha, Beta, Gamma})
            add(id);
        auto* list = child<QListView>(window.get(), "listFillTransformations");
        child<QToolButton>(window.get(), "buttonFillTransformationsMoveDown")->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 10 && !list->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(list->hasFocus());
        QCOMPARE(list->currentIndex().row(), 2);

        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(list->selectionModel()->selectedIndexes().value(0).row(), 1);
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(chainIds(preview().fillTransformations), QStringLiteral("beta alpha gamma"));
        QCOMPARE(list->currentIndex().row(), 0);
        // The first row goes no higher.
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(chainIds(preview().fillTransformations), QStringLiteral("beta alpha gamma"));
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(chainIds(preview().fillTransformations), QStringLiteral("alpha gamma beta"));
        QCOMPARE(list->currentIndex().row(), 2);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(chainIds(preview().fillTransformations), QStringLiteral("alpha gamma"));
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(chainIds(preview().fillTransformations), QStringLiteral("gamma"));
        QVERIFY(list->hasFocus());
    }

    // A written font is confirmed in the status line: its name, the glyphs
    // it holds (the ten digits and the space) and the file's size.
    void writtenFontIsConfirmed()
    {
        for (QCheckBox* box :
             window->findChildren<QCheckBox*>(QRegularExpression(QStringLiteral("^checkOutputCharacterGroups"))))
            box->setChecked(box->objectName().endsWith(QLatin1String("Numbers")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("digits.fnt"));
        ModalAnswerer answerer({chooseFile(path), [](QDialog* dialog) { dialog->accept(); }});
        QMetaObject::invokeMethod(child<QToolButton>(window.get(), "buttonOutput"), &QAbstractButton::click,
                                  Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(answerer.done(), 10000);
        auto* status = child<QStatusBar>(window.get(), "outputStatus");
        QTRY_VERIFY_WITH_TIMEOUT(!status->currentMessage().isEmpty(), 60000);
        QVERIFY(QFileInfo::exists(path));
        const qint64 size = QFileInfo(path).size();
        QVERIFY(size > 0);
        QCOMPARE(status->currentMessage(),
                 QStringLiteral("digits.fnt written: 11 glyphs, ")
                     + QLocale(QLocale::English, QLocale::UnitedKingdom).formattedDataSize(size));
        QVERIFY(status->isVisible());
        QVERIFY(!child<QWidget>(window.get(), "outputProgress")->isVisible());
        // It goes once the message has had its time.
        status->clearMessage();
        QVERIFY(!status->isVisible());
    }

    // Ctrl+O, Ctrl+S and Ctrl+G open what the buttons open, and the
    // tooltips tell them.
    void shortcutsOpenTheButtonsDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("load template") << QStringLiteral("buttonLoadTemplate") << int(Qt::Key_O);
        QTest::newRow("save template") << QStringLiteral("buttonSaveTemplate") << int(Qt::Key_S);
        QTest::newRow("generate font") << QStringLiteral("buttonOutput") << int(Qt::Key_G);
    }
    void shortcutsOpenTheButtonsDialogs()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        activate();
        auto* tool = window->findChild<QToolButton*>(button);
        const QString keys = QKeySequence(Qt::CTRL | key).toString(QKeySequence::NativeText);
        QVERIFY2(tool->toolTip().endsWith(QStringLiteral(" (") + keys + QLatin1Char(')')), qPrintable(tool->toolTip()));
        QString seen;
        ModalAnswerer answerer({[&](QDialog* dialog) {
            seen = QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        }});
        QTest::keyClick(window.get(), Qt::Key(key), Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(answerer.done(), 10000);
        QCOMPARE(seen, QStringLiteral("QFileDialog"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindowguidance.moc"
