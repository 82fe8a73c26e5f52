/*
 * Tests the gradient and colour preset pop-ups through their public surface: list view, context
 * menu, preset folder menu and command slots. The pop-ups show the models of one shared
 * PresetManager, so a test fills a model, runs a command and reads the names back from that model.
 * Commands that open modal dialogs block until these close, so ModalScript is given the answers
 * beforehand and plays them from a timer while the command waits. View mode and size go through
 * the ConfigurationManager, which init() does not reset, so stored values reach later tests. File
 * commands work in temporary folders, and the preset folder tests on files placed beside the test
 * program.
 */
#include "fileloaders/colorloader.h"
#include "fileloaders/gradientloader.h"
#include "korva/korvacolorcollection.h"
#include "korva/korvagradientcollection.h"
#include "misc/configurationmanager.h"
#include "widgets/colorpresetpopup.h"
#include "widgets/gradientpresetitemdelegate.h"
#include "widgets/gradientpresetpopup.h"
#include "widgets/presetfolderwatcher.h"
#include "widgets/presetmanager.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "temporarycopy.h"
#include "testsupport.h"

#include "showactive.h"
#include "systemreason.h"

#include <functional>

using namespace korvadesk::common;
using korva::KorvaColor;
using korva::KorvaColorCollection;
using korva::KorvaGradient;
using korva::KorvaGradientCollection;
using widgets::ColorPresetPopUp;
using widgets::GradientPresetPopUp;
using widgets::PresetItemDelegate;

// Answers the modal dialogs that a command opens, one step per dialog, and
// logs what each showed. A dialog nobody expected is rejected and logged.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget*)>;

    // A modal dialog runs its own event loop inside the command that opened it, and timers still
    // fire there. Polling every 5 ms therefore reaches the dialog although the test function
    // itself is blocked.
    ModalScript()
    {
        connect(&mTimer, &QTimer::timeout, this, &ModalScript::tick);
        mTimer.start(5);
    }

    // Queues one step for one dialog. Steps must be queued before the command is run, because
    // control returns to the test only after the dialog has closed.
    void add(const Step& step) { mSteps.append(step); }

    // A question box: logs its text and whether it is built as the pop-ups'
    // questions are (empty title, Yes and No, No the default), then answers.
    void answer(QMessageBox::StandardButton button)
    {
        add([this, button](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box) {
                log.append(QStringLiteral("not a message box"));
                return;
            }
            // Both conditions must hold for the "question: " prefix: exactly the Yes and No
            // buttons, and No as the default. Other boxes, such as an error box with Ok, are
            // logged as "box: ", so comparing the log also checks how the box was built.
            const bool question = box->standardButtons() == (QMessageBox::Yes | QMessageBox::No)
                && box->defaultButton() == static_cast<QAbstractButton*>(box->button(QMessageBox::No));
            log.append((question ? QStringLiteral("question: ") : QStringLiteral("box: ")) + box->text());
            // The title gets an entry of its own when there is one, so a box with an unexpected
            // title makes the log longer and the comparison fails.
            if (!box->windowTitle().isEmpty())
                log.append(QStringLiteral("title: ") + box->windowTitle());
            // The box must have the requested button, since button() returns null for one it
            // lacks. Clicking it ends the box's event loop and lets the blocked command go on.
            box->button(button)->click();
        });
    }

    // Answers an input dialog. The label and the prefilled text are logged before the text is
    // replaced, so a rename of "A" gives "input: Please insert a new name for the gradient. [A]".
    void enterText(const QString& text, bool accept = true)
    {
        add([this, text, accept](QWidget* widget) {
            auto* dialog = qobject_cast<QInputDialog*>(widget);
            if (!dialog) {
                log.append(QStringLiteral("not an input dialog"));
                return;
            }
            log.append(QStringLiteral("input: ") + dialog->labelText() + QStringLiteral(" [") + dialog->textValue()
                       + QStringLiteral("]"));
            // The text is set even when the dialog is then rejected, so a test can show that text
            // typed before cancelling is not taken over.
            dialog->setTextValue(text);
            accept ? dialog->accept() : dialog->reject();
        });
    }

    // Picks several files in an open dialog. QFileDialog's name field takes more than one name
    // when each is in quotes, so two names become "first.krxgrd" "third.krxgrd", both looked up in
    // the folder set here.
    void openFiles(const QString& folder, const QStringList& names)
    {
        add([this, folder, names](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog) {
                log.append(QStringLiteral("not a file dialog"));
                return;
            }
            log.append(QStringLiteral("filters: ") + dialog->nameFilters().join(QStringLiteral(";;")));
            dialog->setDirectory(folder);
            QStringList quoted;
            for (const QString& name : names)
                quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
            // The field is found by the object name it has inside Qt's own file dialog, so this
            // works with the widget dialog and not with a native one. The same holds for
            // saveFile().
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(quoted.join(QLatin1Char(' ')));
            // QFileDialog declares accept() protected, but it overrides a public slot of QDialog,
            // so a call by name through the meta object reaches it.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    // Chooses a target in a save dialog. An empty filter leaves the entry that the dialog
    // preselects, which is how the default format is tested.
    void saveFile(const QString& path, const QString& filter)
    {
        add([this, path, filter](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog) {
                log.append(QStringLiteral("not a file dialog"));
                return;
            }
            log.append(QStringLiteral("filters: ") + dialog->nameFilters().join(QStringLiteral(";;")));
            if (!filter.isEmpty())
                dialog->selectNameFilter(filter);
            dialog->setDirectory(QFileInfo(path).path());
            // The name goes in after the filter and the folder, so whatever those two changes did
            // to the field is overwritten and the name stands exactly as the test gave it.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    // True once each queued step has met a dialog. It tells nothing about surplus dialogs; those
    // show up in the log as "unexpected dialog".
    bool done() const { return mSteps.isEmpty(); }

    // What the dialogs showed, in the order they appeared. Tests compare it as a whole and clear
    // it between stages.
    QStringList log;

private:
    // Handles at most one new dialog per call. The dialog answered last is skipped, because it can
    // still be the active modal widget on a later tick and would otherwise use up the step meant
    // for the next one.
    void tick()
    {
        QWidget* widget = QApplication::activeModalWidget();
        if (!widget || widget == mLast || !widget->isVisible())
            return;
        // Remembered before the step runs, so a tick that comes in while the step is still working
        // does not answer the same dialog again.
        mLast = widget;
        if (mSteps.isEmpty()) {
            log.append(QStringLiteral("unexpected dialog"));
            // Rejecting the dialog lets the blocked command return. Without it the test would hang
            // instead of failing on the log entry.
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->reject();
            return;
        }
        // The step leaves the queue before it is called, so a dialog that opens while it runs is
        // matched with the following step.
        mSteps.takeFirst()(widget);
    }

    korvatest::ExpectedMessageBoxes mExpected;
    QTimer mTimer;
    QList<Step> mSteps;
    // A guarded pointer becomes null when its dialog is destroyed. A later dialog created at the
    // same address is therefore still seen as new.
    QPointer<QWidget> mLast;
};

// A gradient with nothing but its name set; stops, type and geometry keep their defaults.
static KorvaGradient gradient(const QString& name)
{
    KorvaGradient result;
    result.setName(name);
    return result;
}

// A named colour. The default value serves the tests that look at names alone; activation() passes
// its own so that it can check the alpha too.
static KorvaColor color(const QString& name, const QColor& value = QColor(10, 20, 30))
{
    KorvaColor result;
    result.setName(name);
    result.setColor(value);
    return result;
}

// Names in row order, read from the shared model and not from a pop-up, so a check sees what a
// command did to the presets themselves.
static QStringList gradientNames()
{
    QStringList names;
    for (const KorvaGradient& g : PresetManager::instance()->gradientPresetModel()->gradientCollection()->gradients())
        names.append(g.name());
    return names;
}

static QStringList colorNames()
{
    QStringList names;
    for (const KorvaColor& c : PresetManager::instance()->colorPresetModel()->colorCollection()->colors())
        names.append(c.name());
    return names;
}

// Replaces the whole list: rows are removed first, then the names are appended, so names[i] ends
// up in row i. An empty list just empties the model. Open pop-ups see the change at once because
// they show this same model.
static void setGradients(const QStringList& names)
{
    auto* model = PresetManager::instance()->gradientPresetModel();
    model->removeRows(0, model->rowCount());
    for (const QString& name : names)
        model->appendGradient(gradient(name));
}

// The colour counterpart of setGradients(); each entry gets the default colour of color().
static void setColors(const QStringList& names)
{
    auto* model = PresetManager::instance()->colorPresetModel();
    model->removeRows(0, model->rowCount());
    for (const QString& name : names)
        model->appendColor(color(name));
}

// The menu as a user would read it: hidden actions are left out and a visible separator becomes
// "-". One comparison thus checks texts, order, grouping and visibility together.
static QStringList visibleTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (action->isVisible())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Finds the first action with exactly this text, trailing dots included, and returns null when
// there is none. Callers use the result directly, so the text has to match. Hidden actions are
// found as well.
static QAction* actionNamed(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Starts from nothing, as clear() drops the current index along with the selection, then adds the
// rows one by one in the order given. deleteSelectedBlocks() relies on that order to select rows
// out of sequence.
static void selectRows(QListView* list, const QList<int>& rows)
{
    list->selectionModel()->clear();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
}

// A double click as a user makes it: the first click of it is a press and
// release of its own.
static void doubleClick(QListView* list, int row, Qt::KeyboardModifiers modifiers)
{
    // visualRect() is in viewport coordinates, and an item view gets its mouse events through the
    // viewport, so the clicks are sent there and not to the list itself.
    const QPoint centre = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, modifiers, centre);
}

// Sends the event directly, so the pop-up has handled it by the time this returns. The screen
// position agrees with the local one here; contextMenuOpensAtThePointer() covers the case where
// they differ.
static void contextMenuAt(QListView* list, const QPoint& pos)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list->viewport(), &event);
}

// Qt Test runs the private slots in the order they are declared, and once per row for those with a
// _data function. Order matters in places, since settings and the shared manager live on from one
// test to the next.
class PresetPopUpsTest : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and deleted with the test object. Files stay until then, so each test
    // needs names of its own.
    QTemporaryDir mFiles;
    QStringList mCreatedFolders;
    QString mGradientFolder;
    QString mColorFolder;

    QString file(const QString& name) const { return mFiles.filePath(name); }

private slots:
    // Runs once, before the first init() touches PresetManager. A failed check in here stops the
    // whole run, so the tests can count on both folders and their contents.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Qorant Software"));
        QCoreApplication::setApplicationName(QStringLiteral("KorvaDesk.FntGenerator"));
        // The preset folders sit beside the program, here a copy of the test
        // program in a temporary folder.
        mGradientFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/presets/gradients");
        mColorFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/presets/colors");
        // Each folder is emptied before it is created again, because the menu checks compare
        // complete lists and a leftover file would appear as an extra entry.
        for (const QString& folder : {mGradientFolder, mColorFolder}) {
            QDir(folder).removeRecursively();
            QVERIFY(QDir().mkpath(folder));
        }
        // The two gradients are what presetFolderPickAndNewFiles() expects to load. The dot inside
        // "Warm.Tones" shows where the menu cuts the name, and notes.txt must not be listed at
        // all.
        KorvaGradientCollection shipped;
        shipped.gradients() << gradient(QStringLiteral("shipped 1")) << gradient(QStringLiteral("shipped 2"));
        QVERIFY(shipped.save(mGradientFolder + QStringLiteral("/Warm.Tones.krxgrd"), 1));
        QVERIFY(writeBytes(mGradientFolder + QStringLiteral("/notes.txt"), "not a gradient file"));
        KorvaColorCollection colors;
        colors.colors() << color(QStringLiteral("shipped colour"));
        QVERIFY(colors.save(mColorFolder + QStringLiteral("/basic.krxclr"), 1));
    }

    void cleanupTestCase()
    {
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/presets")).removeRecursively();
    }

    // Runs before each test function and each data row, so every test starts with two empty lists.
    // Saved settings are left as they are.
    void init()
    {
        setGradients({});
        setColors({});
    }

    void constructionMenuAndPresetFolder()
    {
        QWidget owner;
        // The pop-up is a child of owner, yet both live on the stack. Declaring owner first means
        // the pop-up is destroyed first and detaches itself, so owner does not try to delete it.
        // The other tests keep the same order.
        GradientPresetPopUp popUp(&owner);
        QVERIFY(popUp.isWindow());
        QVERIFY(!popUp.isVisible());
        // Masking first makes the check ask whether the wanted bits are set, whatever other flags
        // the window has.
        QCOMPARE(popUp.windowFlags() & (Qt::Dialog | Qt::CustomizeWindowHint), Qt::Dialog | Qt::CustomizeWindowHint);
        QCOMPARE(popUp.minimumSize(), QSize(256, 128));
        QCOMPARE(popUp.listView()->model(), PresetManager::instance()->gradientPresetModel());
        QCOMPARE(popUp.listView()->dragDropMode(), QAbstractItemView::InternalMove);
        QCOMPARE(popUp.listView()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(visibleTexts(popUp.contextMenu()),
                 (QStringList{"Show Text Only", "Show Small Thumbnails", "Show Large Thumbnails", "Show Small List",
                              "Show Large List", "-", "Display Gradient Geometry", "-", "Reset Gradients",
                              "Load Gradients...", "Save Gradients...", "Delete All Gradients", "-",
                              "Rename Selected Gradients...", "Save Selected Gradients...", "Delete Selected Gradients",
                              "-", "Preset Folder"}));
        // Small thumbnails are the starting mode while no other has been stored. This has to run
        // before viewModesAndSavedSettings(), which saves another mode.
        QVERIFY(actionNamed(popUp.contextMenu(), QStringLiteral("Show Small Thumbnails"))->isChecked());
        // Only files that pass the header check, by the name before the first dot.
        QCOMPARE(visibleTexts(popUp.presetFolderMenu()), QStringList{"Warm"});
        // The entry's text is shortened to "Warm", so the full path is kept in the action's data,
        // with the platform's separator before the file name.
        QCOMPARE(popUp.presetFolderMenu()->actions().at(0)->data().toString(),
                 QDir(mGradientFolder).path() + QDir::separator() + QStringLiteral("Warm.Tones.krxgrd"));

        ColorPresetPopUp colorPopUp(&owner);
        QCOMPARE(visibleTexts(colorPopUp.contextMenu()),
                 (QStringList{"Show Text Only", "Show Small Thumbnails", "Show Large Thumbnails", "Show Small List",
                              "Show Large List", "-", "Reset Colors", "Load Colors...", "Save Colors...",
                              "Delete All Colors", "-", "Rename Selected Colors...", "Save Selected Colors...",
                              "Delete Selected Colors", "-", "Preset Folder"}));
        // Colours have a folder of their own, so the gradient file does not turn up here.
        QCOMPARE(visibleTexts(colorPopUp.presetFolderMenu()), QStringList{"basic"});

        // All pop-ups share one watcher.
        QCOMPARE(popUp.findChildren<QFileSystemWatcher*>().size(), 0);
        // The two folders are the gradient one and the colour one; a second pop-up of a kind adds
        // no further entry to watch.
        QCOMPARE(widgets::PresetFolderWatcher::instance()->watchedFolders().size(), 2);
    }

    void viewModesAndSavedSettings()
    {
        QWidget owner;
        GradientPresetPopUp popUp(&owner);
        // Built before popUp stores anything, so the size and view it has later cannot come from
        // its construction.
        GradientPresetPopUp other(&owner);
        QVERIFY(showActive(&popUp));
        QListView* list = popUp.listView();
        // The numbers follow the menu's order, from 0 for text only to 4 for the large list. Lists
        // run downwards without wrapping, thumbnails run to the right and wrap. Small thumbnails,
        // the starting mode, are not tried first, and the large list comes last because the check
        // of the saved value expects 4.
        const struct
        {
            const char* entry;
            int mode;
            bool wrapping;
            QListView::Flow flow;
        } modes[] = {{"Show Text Only", 0, false, QListView::TopToBottom},
                     {"Show Large Thumbnails", 2, true, QListView::LeftToRight},
                     {"Show Small List", 3, false, QListView::TopToBottom},
                     {"Show Small Thumbnails", 1, true, QListView::LeftToRight},
                     {"Show Large List", 4, false, QListView::TopToBottom}};
        for (const auto& m : modes) {
            actionNamed(popUp.contextMenu(), QLatin1String(m.entry))->trigger();
            QCOMPARE(int(popUp.itemDelegate()->viewMode()), m.mode);
            QCOMPARE(list->isWrapping(), m.wrapping);
            QCOMPARE(list->flow(), m.flow);
        }
        actionNamed(popUp.contextMenu(), QStringLiteral("Display Gradient Geometry"))->trigger();
        // The pop-up hands out its delegate as a more general type; the geometry flag belongs to
        // the gradient delegate, hence the cast.
        auto* delegate = static_cast<widgets::GradientPresetItemDelegate*>(popUp.itemDelegate());
        QVERIFY(delegate->displayGradientGeometry());
        popUp.resize(333, 222);

        // Closing by deactivation stores size, view and geometry flag.
        QWidget elsewhere;
        // Activating another window takes the activation from the pop-up, which then closes. The
        // window system reports this with a delay, so the check below waits instead of looking
        // once.
        QVERIFY(showActive(&elsewhere));
        QTRY_VERIFY_WITH_TIMEOUT(!popUp.isVisible(), korvatest::kWideTimeoutMs);
        ConfigurationManager* settings = ConfigurationManager::instance();
        // The fallback of -1 differs from the expected values, so a setting that was never written
        // cannot pass as a stored one.
        QCOMPARE(settings->value(QStringLiteral("GradientPresetPopUp/viewMode"), -1).toInt(), 4);
        QCOMPARE(settings->value(QStringLiteral("GradientPresetPopUp/width"), -1).toInt(), 333);
        QCOMPARE(settings->value(QStringLiteral("GradientPresetPopUp/height"), -1).toInt(), 222);
        QCOMPARE(settings->value(QStringLiteral("GradientPresetPopUp/displayGeometry"), false).toBool(), true);

        // The other pop-up has the size before its owner places it, and the
        // view when it is shown.
        QCOMPARE(other.size(), QSize(333, 222));
        QVERIFY(showActive(&other));
        QCOMPARE(int(other.itemDelegate()->viewMode()), 4);
        QVERIFY(actionNamed(other.contextMenu(), QStringLiteral("Show Large List"))->isChecked());
        QVERIFY(static_cast<widgets::GradientPresetItemDelegate*>(other.itemDelegate())->displayGradientGeometry());
        other.close();

        // A value out of range gives small thumbnails; a tiny size the minimum.
        settings->setValue(QStringLiteral("GradientPresetPopUp/viewMode"), -3);
        settings->setValue(QStringLiteral("GradientPresetPopUp/width"), 10);
        settings->setValue(QStringLiteral("GradientPresetPopUp/height"), 0);
        // Built after the bad values are in place. A view mode of -3 has to have become 1 already
        // before showing, and a size of 10 by 0 has to come up as 256 by 128.
        GradientPresetPopUp third(&owner);
        QCOMPARE(int(third.itemDelegate()->viewMode()), 1);
        QVERIFY(showActive(&third));
        QCOMPARE(third.size(), QSize(256, 128));
        third.close();
    }

    void staysOnItsScreen()
    {
        QWidget owner;
        ColorPresetPopUp popUp(&owner);
        // Stored after the pop-up was built, while the check of 300 by 200 comes after show(). The
        // pop-up must therefore take up the size later than in its constructor.
        ConfigurationManager::instance()->setValue(QStringLiteral("ColorPresetPopUp/width"), 300);
        ConfigurationManager::instance()->setValue(QStringLiteral("ColorPresetPopUp/height"), 200);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Left alone, a window 300 wide and 200 high would hang over the right edge by about 250
        // pixels and over the bottom by about 180, so it has to be moved in both directions.
        popUp.move(screen.right() - 50, screen.bottom() - 20);
        popUp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popUp));
        QCOMPARE(popUp.size(), QSize(300, 200));
        // The frame is checked and not just the content, so a title bar or border has to fit on
        // the screen as well.
        QVERIFY(screen.contains(popUp.frameGeometry()));
        popUp.move(-500, -500);
        // Hiding and showing again puts the pop-up through its placement a second time, now from
        // beyond the top left corner.
        popUp.hide();
        popUp.show();
        QVERIFY(screen.contains(popUp.frameGeometry()));
        popUp.close();
    }

    void keysAndContextMenu()
    {
        setGradients({"A", "B", "C", "D", "E", "F", "G", "H"});
        QWidget owner;
        GradientPresetPopUp popUp(&owner);
        // Records each chosen gradient, so the key test can tell that Return, Enter and Space did
        // not pick one.
        QSignalSpy selected(&popUp, &GradientPresetPopUp::gradientSelected);
        QVERIFY(showActive(&popUp));
        QListView* list = popUp.listView();
        QCOMPARE(list->currentIndex().row(), 0);

        // Navigation and activation keys do nothing.
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_End, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(list, key);
        // A plain list view would move the current item on Right, Down or End. Still being at row
        // 0 shows that the pop-up keeps these keys from the view.
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(selected.count(), 0);
        QVERIFY(popUp.isVisible());

        // Select all still works, and gives the selection that the first right click needs.
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 8);

        // A right click on an item with a selection shows the selection entries.
        const QPoint onItem = list->visualRect(list->model()->index(2, 0)).center();
        contextMenuAt(list, onItem);
        QVERIFY(popUp.contextMenu()->isVisible());
        QVERIFY(visibleTexts(popUp.contextMenu()).contains(QStringLiteral("Delete Selected Gradients")));
        popUp.contextMenu()->close();

        // Drops the selection but keeps the current item. The right click that follows must not
        // select the item under it, or the selection entries would be shown again.
        list->clearSelection();
        contextMenuAt(list, onItem);
        QVERIFY(!visibleTexts(popUp.contextMenu()).contains(QStringLiteral("Rename Selected Gradients...")));
        // Without a selection the menu opens at the top left corner of the list and not at the
        // click.
        QCOMPARE(popUp.contextMenu()->pos(), list->mapToGlobal(QPoint(0, 0)));
        popUp.contextMenu()->close();

        // On an empty part of the list the selection goes.
        selectRows(list, {1});
        // Two pixels in from the bottom right corner. The check on the next line guards the
        // assumption that eight small items leave this spot free.
        const QPoint empty(list->viewport()->width() - 2, list->viewport()->height() - 2);
        QVERIFY(!list->indexAt(empty).isValid());
        contextMenuAt(list, empty);
        QVERIFY(!list->selectionModel()->hasSelection());
        QVERIFY(!visibleTexts(popUp.contextMenu()).contains(QStringLiteral("Save Selected Gradients...")));
        popUp.contextMenu()->close();
        // Closing the menu hands the activation back with a delay. Waiting until the pop-up is
        // active again or has closed keeps that change from mixing with the dialogs below.
        QTRY_VERIFY_WITH_TIMEOUT(popUp.isActiveWindow() || !popUp.isVisible(), korvatest::kWideTimeoutMs);

        // Delete asks first; No keeps everything, Yes removes the selection.
        ModalScript script;
        selectRows(list, {1});
        // Queued before the key press, since keyClick() does not return until the question has
        // been answered.
        script.answer(QMessageBox::No);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(gradientNames().size(), 8);
        // No has left the selection in place, so the second Delete acts on row 1 again without a
        // new selectRows(), and "B" is the one that goes.
        script.answer(QMessageBox::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(gradientNames(), (QStringList{"A", "C", "D", "E", "F", "G", "H"}));
        QCOMPARE(script.log,
                 (QStringList{"question: Do you really want to delete the selected gradients?",
                              "question: Do you really want to delete the selected gradients?"}));
        // The pop-up stayed open through its own dialogs.
        QVERIFY(popUp.isVisible());

        script.log.clear();
        selectRows(list, {0});
        // Renaming opens two dialogs per item, first for the name and then for the description, so
        // two steps are needed for one row.
        script.enterText(QStringLiteral("renamed"));
        script.enterText(QStringLiteral("described"));
        QTest::keyClick(list, Qt::Key_F2);
        QCOMPARE(script.log,
                 (QStringList{"input: Please insert a new name for the gradient. [A]",
                              "input: Please insert a new description for the gradient. []"}));
        QCOMPARE(gradientNames().first(), QStringLiteral("renamed"));
        QCOMPARE(
            PresetManager::instance()->gradientPresetModel()->gradientCollection()->gradients().first().description(),
            QStringLiteral("described"));
        QVERIFY(script.done());

        // Back to normal: losing activation closes it again.
        popUp.activateWindow();
        // The pop-up has to be active before it can lose activation. After its dialogs that is not
        // certain at once, so the test waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(popUp.isActiveWindow(), korvatest::kWideTimeoutMs);
        QWidget elsewhere;
        QVERIFY(showActive(&elsewhere));
        QTRY_VERIFY_WITH_TIMEOUT(!popUp.isVisible(), korvatest::kWideTimeoutMs);
    }

    // The context menu opens where the click was on the screen, also when
    // the pop-up's idea of its own place is not where the window manager put
    // it (as just after it opens): the click's screen position, here 57, 33
    // off the pop-up's idea, is the pointer's.
    void contextMenuOpensAtThePointer()
    {
        setGradients({"A", "B", "C", "D", "E", "F", "G", "H"});
        QWidget owner;
        GradientPresetPopUp popUp(&owner);
        popUp.move(40, 30);
        QVERIFY(showActive(&popUp));
        QListView* list = popUp.listView();
        QWidget* viewport = list->viewport();
        const QPoint shift(57, 33);
        // Sends a click whose screen position is off by shift. A failing QVERIFY in a lambda
        // leaves just the lambda, so the test goes on to its next check.
        const auto rightClick = [&](const QPoint& pos) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos) + shift);
            QApplication::sendEvent(viewport, &event);
            QVERIFY(popUp.contextMenu()->isVisible());
        };
        const QPoint onItem = list->visualRect(list->model()->index(2, 0)).center();
        const QPoint empty(viewport->width() - 2, viewport->height() - 2);
        QVERIFY(!list->indexAt(empty).isValid());

        selectRows(list, {2});
        rightClick(onItem);
        // If the pop-up believes the item is at 100, 80 on the screen, the event says 157, 113,
        // and the menu has to open at the latter.
        QCOMPARE(popUp.contextMenu()->pos(), viewport->mapToGlobal(onItem) + shift);
        popUp.contextMenu()->close();
        // Without a selection the menu goes to the list's corner, which the
        // click places too.
        list->clearSelection();
        rightClick(onItem);
        // The corner itself was not clicked, so its real place has to be worked out from the
        // event: the same 57, 33 that separates the click from its believed position is added to
        // the corner's.
        QCOMPARE(popUp.contextMenu()->pos(), list->mapToGlobal(QPoint(0, 0)) + shift);
        popUp.contextMenu()->close();
        rightClick(empty);
        QCOMPARE(popUp.contextMenu()->pos(), viewport->mapToGlobal(empty) + shift);
        popUp.contextMenu()->close();
    }

    void deleteSelectedBlocks_data()
    {
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<QStringList>("left");
        // Rows 1, 2, 5 and 6 are B, C, F and G, leaving A, D, E and H. Removing from the top
        // without allowing for moved rows would go wrong: once B and C are gone, row 5 is H and
        // row 6 no longer exists.
        QTest::newRow("two blocks in order") << QList<int>{1, 2, 5, 6} << QStringList{"A", "D", "E", "H"};
        QTest::newRow("two blocks reversed") << QList<int>{5, 6, 1, 2} << QStringList{"A", "D", "E", "H"};
        // Rows 7, 0, 3, 4 and 2 are H, A, D, E and C. The first and last rows are included, and 2
        // joins up with 3 and 4 although it was selected later.
        QTest::newRow("scattered, mixed order") << QList<int>{7, 0, 3, 4, 2} << QStringList{"B", "F", "G"};
        QTest::newRow("touching single rows") << QList<int>{3, 2, 4} << QStringList{"A", "B", "F", "G", "H"};
    }

    void deleteSelectedBlocks()
    {
        QFETCH(QList<int>, selection);
        QFETCH(QStringList, left);
        setGradients({"A", "B", "C", "D", "E", "F", "G", "H"});
        QWidget owner;
        GradientPresetPopUp popUp(&owner);
        QVERIFY(showActive(&popUp));
        selectRows(popUp.listView(), selection);
        // Created after the list is filled, so it counts the removals of the command alone. At
        // most one signal per selected row is allowed; removing neighbouring rows together gives
        // fewer, such as two for the rows 1, 2, 5 and 6.
        QSignalSpy removed(PresetManager::instance()->gradientPresetModel(), &QAbstractItemModel::rowsRemoved);
        ModalScript script;
        script.answer(QMessageBox::Yes);
        // The slot is called directly, without the menu, and returns once the script has answered
        // the question.
        popUp.on_mAction_deleteSelectedGradients_triggered();
        QCOMPARE(gradientNames(), left);
        QVERIFY(removed.count() <= selection.size());
        popUp.close();
    }

    // An empty pop-up is not a blank box: it says where presets come from,
    // and lets the right-click through to the list.
    void emptyPopUpSaysWhereToFindPresets()
    {
        setColors({});
        setGradients({});
        QWidget owner;
        ColorPresetPopUp colors(&owner);
        GradientPresetPopUp gradients(&owner);
        for (QWidget* popUp : {static_cast<QWidget*>(&colors), static_cast<QWidget*>(&gradients)}) {
            QVERIFY(showActive(popUp));
            // The hint has no accessor, so it is looked up by its object name, which must stay
            // "mEmptyHint".
            auto* hint = popUp->findChild<QLabel*>(QStringLiteral("mEmptyHint"));
            QVERIFY(hint && hint->isVisible());
            QVERIFY2(hint->text().contains(QLatin1String("Preset Folder")), qPrintable(hint->text()));
            // With this attribute mouse events pass through the label to what lies beneath, so the
            // context menu that leads to the preset folder can still be opened.
            QVERIFY(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
            popUp->close();
        }
        setColors({"a"});
        setGradients({"g"});
        for (QWidget* popUp : {static_cast<QWidget*>(&colors), static_cast<QWidget*>(&gradients)}) {
            QVERIFY(showActive(popUp));
            // These are the same pop-ups as before, so the hint has to follow the model and not
            // just the state at construction.
            QVERIFY(!popUp->findChild<QLabel*>(QStringLiteral("mEmptyHint"))->isVisible());
            popUp->close();
        }
    }

    void deleteAllAndReset()
    {
        QWidget owner;
        ColorPresetPopUp popUp(&owner);
        QVERIFY(showActive(&popUp));
        ModalScript script;
        // Nothing to delete: no question.
        popUp.on_mAction_deleteAllColors_triggered();
        // Both commands find neither rows nor a selection. Had one opened a dialog all the same,
        // the script would have rejected it and left "unexpected dialog" in the log.
        popUp.on_mAction_deleteSelectedColors_triggered();
        popUp.on_mAction_renameSelectedColors_triggered();
        QVERIFY(script.log.isEmpty());

        setColors({"a", "b"});
        script.answer(QMessageBox::No);
        popUp.on_mAction_deleteAllColors_triggered();
        QCOMPARE(colorNames().size(), 2);
        script.answer(QMessageBox::Yes);
        popUp.on_mAction_deleteAllColors_triggered();
        QVERIFY(colorNames().isEmpty());
        QCOMPARE(script.log,
                 (QStringList{"question: Do you really want to delete all the colors?",
                              "question: Do you really want to delete all the colors?"}));

        // Reset reads the user's saved file; an empty list asks nothing.
        script.log.clear();
        setColors({"saved"});
        // Writes the current list to the user's file, which gives the resets below something to
        // read. The model is emptied afterwards, so "saved" can come back from that file alone.
        PresetManager::instance()->finalize();
        setColors({});
        popUp.on_mAction_resetColors_triggered();
        QVERIFY(script.log.isEmpty());
        QCOMPARE(colorNames(), QStringList{"saved"});
        // With a row in the list the reset has to ask. Ending with "saved" alone shows that the
        // file replaces the list: appending would give "saved" twice and keep "unsaved".
        PresetManager::instance()->colorPresetModel()->appendColor(color(QStringLiteral("unsaved")));
        script.answer(QMessageBox::Yes);
        popUp.on_mAction_resetColors_triggered();
        QCOMPARE(script.log, QStringList{"question: Are you sure you want to reset the colors?"});
        QCOMPARE(colorNames(), QStringList{"saved"});
        // Without the file the list ends empty, silently.
        QVERIFY(QFile::remove(PresetManager::userColorsPath()));
        // The list still holds "saved" from the reset before, so the question comes up although
        // there is no file to read.
        script.answer(QMessageBox::Yes);
        popUp.on_mAction_resetColors_triggered();
        QVERIFY(colorNames().isEmpty());
        QVERIFY(script.done());
        popUp.close();
    }

    void renameAsksTwicePerItemEvenWhenCancelled()
    {
        setColors({"x", "y", "z"});
        QWidget owner;
        ColorPresetPopUp popUp(&owner);
        QVERIFY(showActive(&popUp));
        selectRows(popUp.listView(), {0, 1, 2});
        ModalScript script;
        // The six answers are pairs of name and description: both cancelled for x, a new name and
        // an accepted empty description for y, an accepted empty name and a new description for z.
        // Cancelling the name of x must not skip its description or the other items.
        script.enterText(QStringLiteral("X"), false);
        script.enterText(QStringLiteral("dx"), false);
        script.enterText(QStringLiteral("Y"));
        script.enterText(QString(), true);
        script.enterText(QString(), true);
        script.enterText(QStringLiteral("dz"));
        popUp.on_mAction_renameSelectedColors_triggered();
        QCOMPARE(script.log.size(), 6);
        // Even entries are the name dialogs and odd ones the description dialogs, so the loop
        // proves that they alternate item by item.
        for (int i = 0; i < 6; ++i)
            QVERIFY(script.log.at(i).contains(i % 2 ? QStringLiteral("description") : QStringLiteral("name")));
        // Cancelled keeps the old text; an accepted empty text is taken.
        QCOMPARE(colorNames(), (QStringList{"x", "Y", ""}));
        QCOMPARE(PresetManager::instance()->colorPresetModel()->colorCollection()->colors().at(2).description(),
                 QStringLiteral("dz"));
        popUp.close();
    }

    void activation()
    {
        // The fields are given distinctive values so that a lost one is noticed: a distance of 44
        // cannot be mistaken for the default of 30. Geometry is switched off here, which shows
        // that Ctrl switches it on in the result.
        KorvaGradient stored = gradient(QStringLiteral("full"));
        stored.setDescription(QStringLiteral("desc"));
        stored.setType(KorvaGradient::Conical);
        stored.setSpreadBehaviour(KorvaGradient::Reflect);
        stored.setAngle(12.5);
        stored.setDistance(44.0);
        stored.setFocalDistance(5.0);
        stored.setHasGeometry(false);
        stored.setStops({{0.0, QColor(1, 2, 3)}, {0.5, QColor(4, 5, 6, 7)}});
        PresetManager::instance()->gradientPresetModel()->appendGradient(stored);
        QWidget owner;
        GradientPresetPopUp popUp(&owner);
        QSignalSpy selected(&popUp, &GradientPresetPopUp::gradientSelected);
        QListView* list = popUp.listView();

        // Ctrl held in the list: the whole gradient, with geometry.
        QVERIFY(showActive(&popUp));
        // The key is pressed in the list while the clicks carry no modifier, so the pop-up has to
        // remember the key itself to know that Ctrl is held.
        QTest::keyPress(list, Qt::Key_Control);
        doubleClick(list, 0, Qt::NoModifier);
        // Released again so that the pop-up does not take Ctrl as held in the next part.
        QTest::keyRelease(list, Qt::Key_Control);
        QCOMPARE(selected.count(), 1);
        QVERIFY(!popUp.isVisible());
        KorvaGradient got = selected.at(0).at(0).value<KorvaGradient>();
        QCOMPARE(got.name(), QStringLiteral("full"));
        QCOMPARE(got.description(), QStringLiteral("desc"));
        // 2 and 1 are the conical type and the reflecting spread set on the stored gradient,
        // checked as plain numbers so that a reordered enumeration is noticed.
        QCOMPARE(int(got.type()), 2);
        QCOMPARE(int(got.spreadBehaviour()), 1);
        QCOMPARE(got.angle(), 12.5);
        QCOMPARE(got.distance(), 44.0);
        QCOMPARE(got.focalDistance(), 5.0);
        QCOMPARE(got.stops(), stored.stops());
        QVERIFY(got.hasGeometry());

        // Without Ctrl: a default gradient with the stops only.
        QVERIFY(showActive(&popUp));
        doubleClick(list, 0, Qt::NoModifier);
        QCOMPARE(selected.count(), 2);
        got = selected.at(1).at(0).value<KorvaGradient>();
        // An empty name, type 0 and a distance of 30 are those of a fresh gradient, so the stops
        // are all that was taken from the preset.
        QCOMPARE(got.name(), QString());
        QCOMPARE(int(got.type()), 0);
        QCOMPARE(got.distance(), 30.0);
        QCOMPARE(got.stops(), stored.stops());
        QVERIFY(!got.hasGeometry());

        // Ctrl pressed before the list had the focus still counts.
        QVERIFY(showActive(&popUp));
        // Here Ctrl comes with the mouse events and no key press was seen by the list, the reverse
        // of the first case.
        doubleClick(list, 0, Qt::ControlModifier);
        QCOMPARE(selected.count(), 3);
        QVERIFY(selected.at(2).at(0).value<KorvaGradient>().hasGeometry());

        // An owner connected by the signature string hears it.
        QVERIFY(QObject::connect(&popUp, SIGNAL(gradientSelected(KorvaGradient)), &popUp, SLOT(update())));

        PresetManager::instance()->colorPresetModel()->appendColor(color(QStringLiteral("named"), QColor(9, 8, 7, 6)));
        ColorPresetPopUp colorPopUp(&owner);
        // A connection by signature string compares the text of the type name. It fails if the
        // signal is declared with a namespace in front of KorvaColor, so the declaration has to
        // keep the short form.
        QVERIFY(QObject::connect(&colorPopUp, SIGNAL(colorSelected(KorvaColor)), &colorPopUp, SLOT(update())));
        QSignalSpy colorSelected(&colorPopUp, &ColorPresetPopUp::colorSelected);
        QVERIFY(showActive(&colorPopUp));
        QListView* colorList = colorPopUp.listView();
        doubleClick(colorList, 0, Qt::NoModifier);
        QCOMPARE(colorSelected.count(), 1);
        const KorvaColor picked = colorSelected.at(0).at(0).value<KorvaColor>();
        // The colour arrives with its alpha of 6, but without the name "named" that the preset
        // has.
        QCOMPARE(picked.color(), QColor(9, 8, 7, 6));
        QCOMPARE(picked.name(), QString());
        QVERIFY(!colorPopUp.isVisible());
    }

    void loadGathersReadableFilesAndListsTheOthers()
    {
        KorvaGradientCollection first;
        first.gradients() << gradient(QStringLiteral("one")) << gradient(QStringLiteral("two"));
        QVERIFY(first.save(file(QStringLiteral("first.krxgrd")), 1));
        KorvaGradientCollection third;
        third.gradients() << gradient(QStringLiteral("three"));
        QVERIFY(third.save(file(QStringLiteral("third.krxgrd")), 1));
        // Starts like a gradient file but has no usable content. The angle brackets in its name
        // test the escaping in the message.
        QVERIFY(writeBytes(file(QStringLiteral("bad<b>.krxgrd")), "krxgrd but nothing else"));

        setGradients({"old"});
        QWidget owner;
        GradientPresetPopUp popUp(&owner);
        QVERIFY(showActive(&popUp));
        ModalScript script;
        // The unreadable file stands between two good ones, so "three" in the result shows that
        // loading goes on after a failure.
        script.openFiles(mFiles.path(), {"first.krxgrd", "bad<b>.krxgrd", "third.krxgrd"});
        // No keeps "old" in front of the loaded gradients. The box with Ok that lists the bad file
        // comes after this question.
        script.answer(QMessageBox::No);
        script.answer(QMessageBox::Ok);
        popUp.on_mAction_loadGradients_triggered();
        QVERIFY(script.done());
        QCOMPARE(gradientNames(), (QStringList{"old", "one", "two", "three"}));
        QCOMPARE(script.log.at(0),
                 QStringLiteral("filters: All Supported Files (*.krxgrd *.ggr "
                                "*.grd *.PspGradient);;Korva Gradients "
                                "(*.krxgrd);;Gimp Gradients (*.ggr);;Photoshop "
                                "Gradients (*.grd);;Paint Shop Pro "
                                "Gradients (*.PspGradient);;All Files (*)"));
        QCOMPARE(script.log.at(1),
                 QStringLiteral("question: Would you like to clear the collection "
                                "before appending the new gradients?"));
        // The message is rich text, so the name must appear escaped; as it stands, <b> would be
        // taken for markup and vanish from the path.
        const QString badPath = QDir(mFiles.path()).filePath(QStringLiteral("bad&lt;b&gt;.krxgrd"));
        QCOMPARE(script.log.at(2),
                 QStringLiteral("box: The following files have an invalid format "
                                "or don't contain valid "
                                "gradients:<ul><li>")
                     + badPath + QStringLiteral("</li></ul>"));

        // Only invalid files: no question, nothing appended, all listed.
        script.log.clear();
        script.openFiles(mFiles.path(), {"bad<b>.krxgrd"});
        script.answer(QMessageBox::Ok);
        popUp.on_mAction_loadGradients_triggered();
        // The two entries are the filters of the file dialog and the error box, so no question was
        // asked in between.
        QCOMPARE(script.log.size(), 2);
        QVERIFY(script.log.at(1).startsWith(QStringLiteral("box: The following files")));
        QCOMPARE(gradientNames().size(), 4);

        // Yes clears first.
        script.log.clear();
        script.openFiles(mFiles.path(), {"third.krxgrd"});
        script.answer(QMessageBox::Yes);
        popUp.on_mAction_loadGradients_triggered();
        QCOMPARE(gradientNames(), QStringList{"three"});
        popUp.close();
    }

    void saveFormatFollowsTheChosenFilter_data()
    {
        // The format column holds what checkHeader() finds in the written file. Some rows save
        // everything and others just the selection, so both save commands are covered.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("selectedOnly");
        QTest::addColumn<int>("format");
        QTest::newRow("Korva") << "Korva Gradients (*.krxgrd)" << false << 1;
        QTest::newRow("all files") << "All Files (*)" << false << 1;
        QTest::newRow("Gimp") << "Gimp Gradients (*.ggr)" << false << 2;
        QTest::newRow("Photoshop v5") << "Photoshop Gradients (*.grd)" << true << 6;
        QTest::newRow("Paint Shop Pro v3") << "Paint Shop Pro Gradients (*.PspGradient)" << true << 4;
    }

    void saveFormatFollowsTheChosenFilter()
    {
        QFETCH(QString, filter);
        QFETCH(bool, selectedOnly);
        QFETCH(int, format);
        setGradients({"p", "q", "r"});
        QWidget owner;
        GradientPresetPopUp popUp(&owner);
        QVERIFY(showActive(&popUp));
        // The selection is made in every row, also where all are saved. Reading back three
        // gradients there shows that the command for all ignores it.
        selectRows(popUp.listView(), {2, 0});
        // One suffix for all: the format follows the entry, not the name.
        const QString path = file(QStringLiteral("saved-%1.out").arg(QTest::currentDataTag()));
        ModalScript script;
        script.saveFile(path, filter);
        selectedOnly ? popUp.on_mAction_saveSelectedGradients_triggered()
                     : popUp.on_mAction_saveAllGradients_triggered();
        QVERIFY(script.done());
        // The format is recognised from the file's content, as the suffix .out gives no hint.
        QCOMPARE(int(fileloaders::GradientLoader::checkHeader(path)), format);
        KorvaGradientCollection back;
        QVERIFY(back.load(path));
        QCOMPARE(back.gradients().size(), selectedOnly ? 2 : 3);
        QCOMPARE(script.log.size(), 1);
        popUp.close();
    }

    // Every colour filter writes its own format, read back through the
    // colour loader; the other programs' formats keep what they can hold.
    void colorSaveFormatFollowsTheChosenFilter_data()
    {
        // Three entries share the suffix .pal and differ in format, so the chosen filter has to
        // decide. The Korva palette comes back with 256 colours although three were saved; the
        // other formats return three. keepsNames tells whether colour names survive.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("keepsNames");
        QTest::newRow("Korva") << "Korva Color Collections (*.krxclr)"
                               << "krxclr" << 1 << 3 << true;
        QTest::newRow("Korva palette") << "Korva Palettes (*.pal)"
                                       << "pal" << 2 << 256 << false;
        QTest::newRow("Windows") << "Windows Palettes (*.pal)"
                                 << "pal" << 4 << 3 << false;
        QTest::newRow("Paint Shop Pro") << "Paint Shop Pro Palettes (*.pal)"
                                        << "pal" << 3 << 3 << false;
        QTest::newRow("Adobe table") << "Adobe Color Table (*.act)"
                                     << "act" << 5 << 3 << false;
        QTest::newRow("Adobe swatches") << "Adobe Color Swatches (*.aco)"
                                        << "aco" << 6 << 3 << true;
        QTest::newRow("Adobe exchange") << "Adobe Swatch Exchange (*.ase)"
                                        << "ase" << 7 << 3 << true;
        QTest::newRow("Gimp") << "Gimp Palettes (*.gpl)"
                              << "gpl" << 8 << 3 << true;
    }

    void colorSaveFormatFollowsTheChosenFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QFETCH(int, format);
        QFETCH(int, count);
        QFETCH(bool, keepsNames);
        setColors({"p", "q", "r"});
        QWidget owner;
        ColorPresetPopUp popUp(&owner);
        QVERIFY(showActive(&popUp));
        const QString path = file(QStringLiteral("saved-%1.%2").arg(QTest::currentDataTag(), suffix));
        ModalScript script;
        script.saveFile(path, filter);
        popUp.on_mAction_saveAllColors_triggered();
        QVERIFY(script.done());
        QCOMPARE(script.log.size(), 1);
        QCOMPARE(int(fileloaders::ColorLoader::checkHeader(path)), format);
        KorvaColorCollection back;
        QVERIFY(back.load(path));
        QCOMPARE(back.colors().size(), count);
        // The second colour is "q" where the format stores names and has an empty name elsewhere.
        QCOMPARE(back.colors().at(1).name(), keepsNames ? QStringLiteral("q") : QString());
        popUp.close();
    }

    // A name typed without a suffix is saved under the suffix of what is
    // written, so that Load lists the file.
    void savedNameGetsTheFormatsSuffix_data()
    {
        // An empty filter means the entry the dialog starts with. The zipped Gimp entry has a
        // suffix of two parts, and both must be added to the typed "g".
        QTest::addColumn<bool>("gradients");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("gradients") << true << QString() << "g.krxgrd";
        QTest::newRow("gradients, all files") << true << "All Files (*)"
                                              << "g.krxgrd";
        QTest::newRow("gimp zipped") << true << "Gimp Gradients (Zipped) (*.ggr.zip)"
                                     << "g.ggr.zip";
        QTest::newRow("colors") << false << QString() << "g.krxclr";
        QTest::newRow("windows palette") << false << "Windows Palettes (*.pal)"
                                         << "g.pal";
    }

    void savedNameGetsTheFormatsSuffix()
    {
        QFETCH(bool, gradients);
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        setGradients({"p"});
        setColors({"p"});
        // A new folder for each row, so that the listing below contains nothing but what this save
        // wrote.
        QTemporaryDir folder;
        QWidget owner;
        ModalScript script;
        script.saveFile(QDir(folder.path()).filePath(QStringLiteral("g")), filter);
        if (gradients) {
            GradientPresetPopUp popUp(&owner);
            QVERIFY(showActive(&popUp));
            popUp.on_mAction_saveAllGradients_triggered();
            popUp.close();
        } else {
            ColorPresetPopUp popUp(&owner);
            QVERIFY(showActive(&popUp));
            popUp.on_mAction_saveAllColors_triggered();
            popUp.close();
        }
        QVERIFY(script.done());
        // Comparing the whole listing also rules out a second file under the bare name "g".
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList(expected));
        const QString written = QDir(folder.path()).filePath(expected);
        // The zipped file is checked just for having content; the others are loaded again with the
        // collection of their kind.
        if (expected.endsWith(QLatin1String(".zip"))) {
            QVERIFY(QFileInfo(written).size() > 0);
        } else if (gradients) {
            KorvaGradientCollection back;
            QVERIFY(back.load(written));
        } else {
            KorvaColorCollection back;
            QVERIFY(back.load(written));
        }
    }

    // The load and save commands start where the last file of their kind
    // was chosen: gradients and colours keep a folder each.
    void dialogsStartInTheLastFolderOfTheirKind()
    {
        setGradients({"p"});
        QTemporaryDir folder;
        // The temporary folder may be reached through a symbolic link, so both sides are compared
        // in canonical form.
        const QString canonical = QDir(folder.path()).canonicalPath();
        QWidget owner;
        GradientPresetPopUp gradients(&owner);
        QVERIFY(showActive(&gradients));
        QString started;
        // Notes where the dialog starts and cancels it, so nothing is loaded and no further dialog
        // follows.
        const auto startFolder = [&started](QWidget* widget) {
            started = qobject_cast<QFileDialog*>(widget)->directory().canonicalPath();
            qobject_cast<QDialog*>(widget)->reject();
        };
        ModalScript script;
        script.saveFile(QDir(folder.path()).filePath("kept.krxgrd"), QString());
        gradients.on_mAction_saveAllGradients_triggered();
        script.add(startFolder);
        gradients.on_mAction_loadGradients_triggered();
        QVERIFY(script.done());
        QCOMPARE(started, canonical);
        gradients.close();

        ColorPresetPopUp colors(&owner);
        QVERIFY(showActive(&colors));
        script.add(startFolder);
        colors.on_mAction_loadColors_triggered();
        QVERIFY(script.done());
        // canonicalPath() is empty for a folder that does not exist, so this makes sure that the
        // dialog started somewhere real.
        QVERIFY(!started.isEmpty());
        // started still held the gradients' folder before this dialog. Its being different shows
        // both that the step ran and that the colours did not take over that folder.
        QVERIFY(started != canonical);
        colors.close();
    }

    void colorSaveFilters()
    {
        setColors({"c1", "c2"});
        QWidget owner;
        ColorPresetPopUp popUp(&owner);
        QVERIFY(showActive(&popUp));
        ModalScript script;
        const QString path = file(QStringLiteral("colors.pal"));
        // The suffix .pal fits three of the entries, so the expected format 2 can come from the
        // chosen filter alone.
        script.saveFile(path, QStringLiteral("Korva Palettes (*.pal)"));
        popUp.on_mAction_saveAllColors_triggered();
        QVERIFY(script.done());
        QCOMPARE(script.log.at(0),
                 QStringLiteral("filters: Korva Color Collections (*.krxclr);;Korva "
                                "Palettes (*.pal);;Windows Palettes "
                                "(*.pal);;Paint Shop Pro Palettes (*.pal);;Adobe Color "
                                "Table (*.act);;Adobe Color "
                                "Swatches (*.aco);;Adobe Swatch Exchange (*.ase);;Gimp "
                                "Palettes (*.gpl);;All Files (*)"));
        QCOMPARE(int(fileloaders::ColorLoader::checkHeader(path)), 2);

        // A writer that cannot write says so instead of failing silently.
        script.log.clear();
        // (The folder named is an existing plain file.)
        script.add([](QWidget* widget) {
            // No folder is set here: the relative name counts on the dialog starting where
            // colors.pal was just saved. That makes a plain file stand in the place of a folder,
            // so the write must fail. Nothing is logged by this step, which leaves the error box
            // as the single entry.
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("colors.pal/x.krxclr"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        script.answer(QMessageBox::Ok);
        popUp.on_mAction_saveAllColors_triggered();
        QVERIFY(script.done());
        QCOMPARE(script.log.size(), 1);
        QVERIFY(script.log.at(0).startsWith(QStringLiteral("box: The colors could not be written")));
        // The file and the system's reason follow.
        QVERIFY2(script.log.at(0).endsWith(QStringLiteral("/colors.pal/x.krxclr: ") + korvatest::systemReason(ENOTDIR)),
                 qPrintable(script.log.at(0)));
        popUp.close();
    }

    void presetFolderPickAndNewFiles()
    {
        setGradients({"mine"});
        QWidget owner;
        GradientPresetPopUp popUp(&owner);
        QVERIFY(showActive(&popUp));
        ModalScript script;
        script.answer(QMessageBox::No);
        // The first entry is "Warm". Its file is loaded as by the load command, with the same
        // question about clearing first.
        popUp.presetFolderMenu()->actions().at(0)->trigger();
        QCOMPARE(gradientNames(), (QStringList{"mine", "shipped 1", "shipped 2"}));
        QCOMPARE(script.log,
                 QStringList{"question: Would you like to clear the collection "
                             "before appending the new gradients?"});
        // Loading a preset file fills the list to choose from, so it does not close the pop-up as
        // a double click on a preset does.
        QVERIFY(popUp.isVisible());

        // A file that is created first and written afterwards, as a copy or
        // download does, is offered once it is complete. A complete file
        // that arrives after the empty one shows when the folder has been
        // read again with the empty one in it.
        KorvaGradientCollection late;
        late.gradients() << gradient(QStringLiteral("late"));
        const QString scratch = file(QStringLiteral("late.krxgrd"));
        // Saved outside the preset folder first, to get the bytes of a valid file without the
        // watcher seeing them.
        QVERIFY(late.save(scratch, 1));
        const QByteArray bytes = korvatest::readFile(scratch);
        QVERIFY(!bytes.isEmpty());
        const QString arriving = mGradientFolder + QStringLiteral("/Arriving.krxgrd");
        // An empty file fails the header check, so it must not be offered yet. The object is used
        // again below to write to the same path.
        QFile empty(arriving);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        const QString complete = mGradientFolder + QStringLiteral("/Complete.krxgrd");
        QVERIFY(korvatest::writeFile(complete, bytes));
        // Once "Complete" is listed, the folder has been read with the empty file in it. That
        // "Arriving" is missing therefore means it was rejected and not just overlooked.
        QTRY_COMPARE_WITH_TIMEOUT(visibleTexts(popUp.presetFolderMenu()), (QStringList{"Complete", "Warm"}),
                                  korvatest::kWideTimeoutMs);
        QVERIFY(QFile::remove(complete));
        QTRY_COMPARE_WITH_TIMEOUT(visibleTexts(popUp.presetFolderMenu()), QStringList{"Warm"},
                                  korvatest::kWideTimeoutMs);
        // The file is already there, so this changes its content and adds no new entry to the
        // folder. The menu has to notice that as well.
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.write(bytes);
        empty.close();
        QTRY_COMPARE_WITH_TIMEOUT(visibleTexts(popUp.presetFolderMenu()), (QStringList{"Arriving", "Warm"}),
                                  korvatest::kWideTimeoutMs);

        // A file that fails to read after all is reported with its path.
        setGradients({});
        // Opening for writing alone truncates the file, so six bytes are left of it. The list was
        // emptied before, so no question about clearing can come between.
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.write("krxgrd");
        empty.close();
        script.log.clear();
        script.answer(QMessageBox::Ok);
        // No events are handled between the rewrite and this call, so the menu still has the entry
        // from when the file was good. The failure thus shows up while loading.
        actionNamed(popUp.presetFolderMenu(), QStringLiteral("Arriving"))->trigger();
        QVERIFY(script.done());
        QCOMPARE(script.log,
                 QStringList{QStringLiteral("box: This file has an invalid format or "
                                            "doesn't contain valid gradients:\n\n")
                             + arriving});
        QVERIFY(gradientNames().isEmpty());
        // Leaves the folder as initTestCase() made it, and checks that a deleted file goes from
        // the menu.
        QVERIFY(QFile::remove(arriving));
        QTRY_COMPARE_WITH_TIMEOUT(visibleTexts(popUp.presetFolderMenu()), QStringList{"Warm"},
                                  korvatest::kWideTimeoutMs);
        popUp.close();
    }

private:
    // False when the file cannot be opened or not all bytes are taken. An existing file is
    // replaced, and the file is closed when out goes out of scope, so it can be read right after
    // the call.
    static bool writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }
};

// Running from a temporary folder is what allows initTestCase() to delete and fill the presets
// folder beside the program. The include after it is needed because a class with Q_OBJECT is
// defined in a source file and not in a header.
KORVA_TEST_MAIN_IN_TEMPORARY_FOLDER(PresetPopUpsTest)
#include "tst_presetpopups.moc"
