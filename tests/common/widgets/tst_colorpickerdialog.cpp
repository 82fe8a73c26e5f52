/*
 * Tests a colour picker dialog: the place and size it remembers, its controls, what it passes on
 * to the picker inside it, and the colour library it reads from and saves to. The tests share one
 * set of settings and one preset model, so their order matters: the first needs settings without a
 * stored place, and later ones write to them. Saving asks its questions in modal input dialogs, so
 * an InputScript created before the click answers them from a timer. The placement tests move the
 * dialog around the screen and compare the pop-up's frame with the screen edges.
 */
#include "misc/configurationmanager.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/colorpickerwidget.h"
#include "widgets/korvacolorcollectionmodel.h"
#include "widgets/presetmanager.h"
#include "widgets/widgetfactory.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLayout>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

#include "testmain.h"

#include <climits>
#include <functional>

using namespace korvadesk::common;
using widgets::ColorPickerDialog;
using widgets::KorvaColorCollectionModel;

namespace {

// Answers the input dialogs that the save button opens, in order: a null
// answer cancels, any other text is typed in and accepted.
class InputScript : public QObject
{
public:
    // Polling starts at once, so the script has to exist before the click that opens the first
    // input dialog.
    explicit InputScript(const QStringList& answers) : mAnswers(answers)
    {
        mTimer.setInterval(5);
        connect(&mTimer, &QTimer::timeout, this, &InputScript::poll);
        mTimer.start();
    }

    // One entry per dialog, as "label|initial text|window title".
    QStringList labels;

private:
    void poll()
    {
        // Null when nothing modal is open or when it is not an input dialog, so such ticks use up
        // no answer.
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!input || !input->isVisible())
            return;
        // Recorded before the answer is typed in, so the middle part shows the text that the
        // dialog offered.
        labels << input->labelText() + "|" + input->textValue() + "|" + input->windowTitle();
        // When the answers have run out, a further dialog is cancelled, so an unexpected question
        // cannot block the test.
        const QString answer = mAnswers.isEmpty() ? QString() : mAnswers.takeFirst();
        // Null and empty differ here: QString() cancels, while "" would be typed in and accepted
        // as empty text.
        if (answer.isNull()) {
            input->reject();
        } else {
            input->setTextValue(answer);
            input->accept();
        }
    }

    QStringList mAnswers;
    QTimer mTimer;
};

// INT_MIN stands for a missing key, since no real position or size has that value.
int setting(const char* key)
{
    return ConfigurationManager::instance()->value(QLatin1String(key), INT_MIN).toInt();
}

} // namespace

class ColorPickerDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // First: the settings hold no geometry yet.
    void opensCentredAtItsMinimumSizeThenWhereItWas()
    {
        QWidget parent;
        parent.setGeometry(100, 100, 700, 500);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        {
            // Never shown: nothing worth storing.
            ColorPickerDialog unseen(&parent);
        }
        // Checked after the block above has destroyed the dialog, so storing in the destructor
        // would be noticed too.
        QCOMPARE(setting("colorPicker/x"), INT_MIN);

        QRect first;
        {
            ColorPickerDialog* dialog = createColorPickerDialog(&parent);
            // WA_Moved is set once a widget has been given a position. While it is unset, Qt is
            // free to place the dialog by its parent.
            QVERIFY(!dialog->testAttribute(Qt::WA_Moved));
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QCOMPARE(dialog->size(), dialog->minimumSize());
            // Move and resize by different amounts, so that a mix-up of x with y or width with
            // height would show.
            dialog->move(dialog->x() + 15, dialog->y() + 25);
            dialog->resize(dialog->width() + 40, dialog->height() + 30);
            first = dialog->geometry();
            // Gives the window system time to carry out the move and resize before the final place
            // is read.
            QTest::qWait(20);
            // pos() includes the window frame and geometry() does not. The stored place is
            // compared in terms of pos(), the same coordinates that move() takes.
            first = QRect(dialog->pos(), dialog->size());
            dialog->accept();
            delete dialog;
        }
        QCOMPARE(setting("colorPicker/width"), first.width());
        QCOMPARE(setting("colorPicker/x"), first.x());
        ColorPickerDialog again(&parent);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        // The second dialog has to come back at the place and size that the first one had when it
        // was closed.
        QCOMPARE(QRect(again.pos(), again.size()), first);
    }

    void storedPlaceOffEveryScreenIsIgnored()
    {
        // Far outside any usual screen, like a place stored for a monitor that is no longer
        // connected.
        ConfigurationManager::instance()->setValue("colorPicker/x", 50000);
        ConfigurationManager::instance()->setValue("colorPicker/y", 50000);
        ColorPickerDialog dialog;
        // The dialog is not shown here: the constructor alone must already have decided not to
        // apply the stored place.
        QVERIFY(!dialog.testAttribute(Qt::WA_Moved));
    }

    void formHasItsControls()
    {
        ColorPickerDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Color Picker"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        auto* library = dialog.findChild<QToolButton*>("mButtonLibrary");
        auto* save = dialog.findChild<QToolButton*>("mButtonSave");
        QVERIFY(library && save);
        QCOMPARE(library->toolTip(), QStringLiteral("Color library"));
        QCOMPARE(save->toolTip(), QStringLiteral("Save the current color to the library"));
        QCOMPARE(library->popupMode(), QToolButton::InstantPopup);
        QVERIFY(library->autoRaise() && save->autoRaise());
        QCOMPARE(library->iconSize(), QSize(24, 24));
        QVERIFY(!library->icon().isNull() && !save->icon().isNull());
        auto* picker = dialog.findChild<widgets::ColorPickerWidget*>("mColorPickerWidget");
        QVERIFY(picker);
        QCOMPARE(picker->layout()->contentsMargins(), QMargins(10, 10, 10, 10));
        auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The library pop-up exists from the start, owned by the dialog and hidden until it is
        // asked for.
        QCOMPARE(dialog.colorPresetPopUp()->parent(), &dialog);
        QVERIFY(!dialog.colorPresetPopUp()->isVisible());
    }

    void forwardsToThePicker()
    {
        ColorPickerDialog dialog;
        QSignalSpy colors(&dialog, SIGNAL(colorChanged(QColor)));
        QSignalSpy references(&dialog, SIGNAL(referenceColorChanged(QColor)));
        dialog.setColor(QColor(1, 2, 3, 4));
        dialog.setReferenceColor(QColor(9, 8, 7));
        // Still one after both setters: changing the reference colour must not be reported as a
        // change of the colour.
        QCOMPARE(colors.count(), 1);
        QCOMPARE(colors.at(0).at(0).value<QColor>(), QColor(1, 2, 3, 4));
        QCOMPARE(references.count(), 1);
        QCOMPARE(dialog.color(), QColor(1, 2, 3, 4));
        QCOMPARE(dialog.referenceColor(), QColor(9, 8, 7));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.hideAlpha();
        dialog.hideColorWheel();
        QVERIFY(!dialog.isAlphaVisible());
        QVERIFY(!dialog.isColorWheelVisible());
        // Hiding two sections leaves the others as they were.
        QVERIFY(dialog.isHexVisible());
        dialog.showAlpha();
        QVERIFY(dialog.isAlphaVisible());
    }

    void libraryColourSetsThePicker()
    {
        ColorPickerDialog dialog;
        QSignalSpy colors(&dialog, SIGNAL(colorChanged(QColor)));
        korva::KorvaColor preset;
        preset.setColor(QColor(20, 40, 60, 80));
        // Emits the pop-up's signal by hand in place of a pick in the library. The alpha of 80
        // must arrive along with the colour.
        emit dialog.colorPresetPopUp()->colorSelected(preset);
        QCOMPARE(dialog.color(), QColor(20, 40, 60, 80));
        QCOMPARE(colors.count(), 1);
        QCOMPARE(colors.at(0).at(0).value<QColor>(), QColor(20, 40, 60, 80));
    }

    void savingAsksForNameAndDescription_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("description");
        QTest::newRow("name cancelled") << QStringList({QString()}) << false << QString();
        // Cancelling the second question does not cancel the save: the colour is stored with an
        // empty description. Just a cancelled name saves nothing.
        QTest::newRow("description cancelled") << QStringList({"Sky", QString()}) << true << QString("");
        QTest::newRow("both given") << QStringList({"Sky", "Evening blue"}) << true << QString("Evening blue");
    }

    void savingAsksForNameAndDescription()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, saved);
        QFETCH(QString, description);
        KorvaColorCollectionModel* model = PresetManager::instance()->colorPresetModel();
        // The model is shared and keeps the colours saved by earlier data rows, so the count is
        // compared with this starting value and not with a fixed number.
        const int rows = model->rowCount();
        ColorPickerDialog dialog;
        dialog.setColor(QColor(30, 60, 90, 120));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        InputScript script(answers);
        QTest::mouseClick(dialog.findChild<QToolButton*>("mButtonSave"), Qt::LeftButton);
        // The name is offered as "New Color" and the window title is empty. value() gives an empty
        // string if no dialog came up, so the test then fails cleanly instead of reading past the
        // end of the list.
        QCOMPARE(script.labels.value(0), QStringLiteral("Please insert a name for the color.|New Color|"));
        QCOMPARE(model->rowCount(), rows + (saved ? 1 : 0));
        if (!saved)
            return;
        QCOMPARE(script.labels.value(1), QStringLiteral("Please insert a description for the color.||"));
        // A saved colour is appended, so the last row is the new one.
        const QModelIndex last = model->index(model->rowCount() - 1, 0);
        QCOMPARE(last.data(KorvaColorCollectionModel::NameRole).toString(), QStringLiteral("Sky"));
        QCOMPARE(last.data(KorvaColorCollectionModel::DescriptionRole).toString(), description);
        QCOMPARE(last.data(KorvaColorCollectionModel::ColorRole).value<QColor>(), QColor(30, 60, 90, 120));
    }

    void libraryOpensBelowOrAboveTheButton_data()
    {
        QTest::addColumn<bool>("nearBottom");
        QTest::addColumn<bool>("nearRight");
        QTest::newRow("room below") << false << false;
        QTest::newRow("bottom edge") << true << false;
        QTest::newRow("right edge") << false << true;
    }

    void libraryOpensBelowOrAboveTheButton()
    {
        QFETCH(bool, nearBottom);
        QFETCH(bool, nearRight);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ColorPickerDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // right() is the last column inside the screen, so the + 1 lets the dialog's width end
        // exactly on it.
        const int x = nearRight ? screen.right() - dialog.width() + 1 - 0 : screen.left() + 10;
        // Taller than half the screen: partly above it to leave room below.
        const int y = nearBottom ? screen.bottom() - dialog.height() + 1 : screen.top() - 300;
        dialog.move(x, y);
        // Waits for the move to take effect, because the pop-up is placed from the button's
        // position on screen.
        QTRY_COMPARE(dialog.pos(), QPoint(x, y));
        auto* library = dialog.findChild<QToolButton*>("mButtonLibrary");
        QWidget* popUp = dialog.colorPresetPopUp();
        // A wide pop-up (it opens at its remembered size), so that a library
        // button at the left still runs out of room.
        ConfigurationManager::instance()->setValue("ColorPresetPopUp/width",
                                                   nearRight ? screen.width() / 2 + 200 : 256);
        // The library opens on the press, so the checks come before the release at the end.
        QTest::mousePress(library, Qt::LeftButton);
        QVERIFY(popUp->isVisible());
        // The pixel at the button's lower left corner, from which both vertical cases are
        // measured.
        const QPoint corner = library->mapToGlobal(QPoint(0, library->height() - 1));
        const QRect placed = popUp->frameGeometry();
        QVERIFY(screen.contains(placed.topLeft()));
        QVERIFY(screen.contains(placed.bottomRight()));
        if (nearRight) {
            // With too little room on the right, the pop-up moves left until its last column is
            // the screen's last column.
            QCOMPARE(placed.right(), screen.right());
        } else {
            QCOMPARE(placed.left(), corner.x());
        }
        // Above the button, the pop-up ends just short of it. For a button 30 high at y 800, the
        // corner is at 829; a pop-up 400 high then starts at 829 - 30 - 400 = 399 and covers rows
        // 399 to 798.
        if (nearBottom)
            QCOMPARE(placed.top(), corner.y() - library->height() - placed.height());
        else
            QCOMPARE(placed.top(), corner.y());
        QTest::mouseRelease(library, Qt::LeftButton);
        popUp->close();
    }
};

// The include below brings in the moc output for the Q_OBJECT class declared in this source file,
// which would not link without it.
KORVA_TEST_MAIN(ColorPickerDialogTest)
#include "tst_colorpickerdialog.moc"
