/*
 * Tests a tool button that holds a colour: its main part opens a modal picker dialog, its arrow
 * part a pop-up library of preset colours. Each test gets a new button in a window on screen,
 * since clicks, pop-up placement and grabbed pixels depend on it. The dialog blocks inside the
 * simulated click, so a test creates a DialogScript beforehand, whose timer acts on the dialog and
 * closes it. Once the click returns, the test compares the button's colour, the reported changes
 * and the number of dialogs seen.
 */
#include "misc/configurationmanager.h"
#include "widgets/colorbutton.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/widgetfactory.h"

#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QtTest>

#include "testmain.h"

#include "paintcounter.h"

#include <functional>

using korvadesk::common::ConfigurationManager;
using korvadesk::common::widgets::ColorButton;
using korvadesk::common::widgets::ColorPickerDialog;

namespace {

// Runs `step` on the picker dialog as soon as it is open and modal; counts
// the dialogs seen.
class DialogScript : public QObject
{
public:
    // Must be constructed before the click that opens the dialog, because that click does not
    // return until the dialog closes. The step has to close or delete the dialog; otherwise it
    // runs again on the next tick.
    explicit DialogScript(std::function<void(ColorPickerDialog*)> step) : mStep(std::move(step))
    {
        mTimer.setInterval(5);
        // With this object as context, the connection ends when the script goes out of scope. A
        // lambda also needs no slot, so the class does without Q_OBJECT.
        connect(&mTimer, &QTimer::timeout, this, [this] {
            // The cast gives null both when no modal widget is open and when it is of another
            // type, and such a tick does nothing.
            auto* dialog = qobject_cast<ColorPickerDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Raised before the step runs, since the step may delete the dialog. A dialog that a
            // step left open would be counted again on each later tick, so a count of 1 also means
            // that the step closed it at once.
            ++seen;
            mStep(dialog);
        });
        mTimer.start();
    }

    int seen = 0;

private:
    std::function<void(ColorPickerDialog*)> mStep;
    QTimer mTimer;
};

// Makes a pixel readable in failure messages; the alpha is left out.
QString describe(QRgb c)
{
    return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

class ColorButtonTest : public QObject
{
    Q_OBJECT

private:
    QWidget* mWindow = nullptr;
    ColorButton* mButton = nullptr;

    // Close to the left edge and at mid height, well away from the arrow at the other end.
    QPoint mainPart() const { return QPoint(8, mButton->height() / 2); }
    // The place and width of the arrow depend on the style, so the style is asked for them instead
    // of using a fixed offset.
    QPoint arrowPart() const
    {
        QStyleOptionToolButton option;
        option.initFrom(mButton);
        // A style sets aside a separate menu part just for this feature, so the option has to
        // carry it to match the button's popup mode.
        option.features = QStyleOptionToolButton::MenuButtonPopup;
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        return mButton->style()
            ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, mButton)
            .center();
    }

private slots:
    void init()
    {
        mWindow = new QWidget;
        mButton = korvadesk::common::createColorButton(mWindow);
        mButton->setGeometry(10, 10, 120, 32);
        mWindow->resize(200, 60);
        mWindow->show();
        // Without this wait, clicks, global positions and grabs could come before the window is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }

    void cleanup()
    {
        // A test may have deleted the window itself and set the pointer to null, and deleting null
        // does nothing.
        delete mWindow;
        mWindow = nullptr;
    }

    void defaults()
    {
        // The other tests build on this opaque red: it is the colour they expect back after a
        // cancel.
        QCOMPARE(mButton->color(), QColor(255, 0, 0, 255));
        QCOMPARE(mButton->minimumHeight(), 32);
        QCOMPARE(mButton->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(mButton->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QVERIFY(mButton->showColorPicker());
        QVERIFY(mButton->isAlphaVisible() && mButton->isColorWheelVisible() && mButton->isRgbVisible());
        QCOMPARE(mButton->backgroundColor2(), QColor("#CCCCCC"));
        QCOMPARE(mButton->colorPresetPopUp()->parent(), mButton);
    }

    void setColorOnlyReportsChanges()
    {
        QSignalSpy spy(mButton, SIGNAL(colorChanged(QColor)));
        PaintCounter paints(mButton);
        // Neither call is a change: the first repeats the current colour, the second passes an
        // invalid colour, which is ignored.
        mButton->setColor(QColor(255, 0, 0));
        mButton->setColor(QColor());
        QCOMPARE(spy.count(), 0);
        // One step of alpha, from 255 to 254, already counts as a change, although red, green and
        // blue stay the same.
        mButton->setColor(QColor(255, 0, 0, 254));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(paints.count, 1);
    }

    void dialogEditsLiveAndCancelRestores_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("accept");
        // The colours that colorChanged must report, in order. An edit is reported while the
        // dialog is open, so a cancel adds a second report with the old colour; an accept adds
        // nothing.
        QTest::addColumn<QList<QColor>>("reported");
        QTest::newRow("edit, cancel") << true << false << QList<QColor>({QColor(0, 0, 255, 255), QColor(255, 0, 0)});
        QTest::newRow("edit, accept") << true << true << QList<QColor>({QColor(0, 0, 255, 255)});
        QTest::newRow("no edit, cancel") << false << false << QList<QColor>();
        QTest::newRow("no edit, accept") << false << true << QList<QColor>();
    }

    void dialogEditsLiveAndCancelRestores()
    {
        QFETCH(bool, edit);
        QFETCH(bool, accept);
        QFETCH(QList<QColor>, reported);
        QSignalSpy spy(mButton, SIGNAL(colorChanged(QColor)));
        QColor seenInDialog;
        QColor referenceInDialog;
        DialogScript script([&](ColorPickerDialog* dialog) {
            seenInDialog = dialog->color();
            referenceInDialog = dialog->referenceColor();
            if (edit) {
                dialog->setColor(QColor(0, 0, 255));
                QCOMPARE(mButton->color(), QColor(0, 0, 255)); // live
            }
            accept ? dialog->accept() : dialog->reject();
        });
        // Returns after the script has closed the dialog, so the results can be compared directly
        // below.
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, mainPart());
        QCOMPARE(script.seen, 1);
        QCOMPARE(seenInDialog, QColor(255, 0, 0));
        QCOMPARE(referenceInDialog, QColor(255, 0, 0));
        QCOMPARE(spy.count(), reported.size());
        for (int i = 0; i < reported.size(); ++i)
            QCOMPARE(spy.at(i).at(0).value<QColor>(), reported.at(i));
        // Blue remains in just one of the four rows, the one that is both edited and accepted.
        QCOMPARE(mButton->color(), accept && edit ? QColor(0, 0, 255) : QColor(255, 0, 0));
        // The button must not keep a finished dialog as a child, or they would pile up with each
        // click.
        QVERIFY(!mButton->findChild<ColorPickerDialog*>());
    }

    // OK leaves the button with what the dialog shows, also when only the
    // alpha differs: the reference colour, or a library colour.
    void alphaOnlyChangesInTheDialogReachTheButton_data()
    {
        QTest::addColumn<bool>("fromLibrary");
        QTest::newRow("revert to reference") << false;
        QTest::newRow("library colour") << true;
    }

    void alphaOnlyChangesInTheDialogReachTheButton()
    {
        QFETCH(bool, fromLibrary);
        const QColor opaque(255, 0, 0, 255);
        // Same red, green and blue as the target, but alpha 100 instead of 255. A comparison that
        // left out the alpha would lose the change.
        mButton->setColor(QColor(255, 0, 0, 100));
        QSignalSpy spy(mButton, SIGNAL(colorChanged(QColor)));
        QColor shown;
        DialogScript script([&](ColorPickerDialog* dialog) {
            if (fromLibrary) {
                korvadesk::common::korva::KorvaColor preset;
                preset.setColor(opaque);
                // Emitting the pop-up's signal by hand stands for picking a preset, without
                // opening the library on top of the dialog.
                emit dialog->colorPresetPopUp()->colorSelected(preset);
            } else {
                // The reference becomes opaque while the current colour keeps alpha 100, so the
                // click on the reference button changes nothing but the alpha.
                dialog->setReferenceColor(opaque);
                QTest::mouseClick(dialog->findChild<QPushButton*>("mButtonReferenceColor"), Qt::LeftButton);
            }
            // Read before accept(), so that it holds what the user saw at the moment of pressing
            // OK.
            shown = dialog->color();
            dialog->accept();
        });
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, mainPart());
        QCOMPARE(script.seen, 1);
        QCOMPARE(shown, opaque);
        QCOMPARE(mButton->color(), opaque);
        // The change is reported once, and accepting the dialog does not repeat it.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QColor>(), opaque);
    }

    // Whoever owns the button may delete it while its dialog runs.
    void deletedWhileItsDialogIsOpen()
    {
        // QPointer turns null when its object is destroyed, so both can still be checked
        // afterwards, when mButton is dangling.
        QPointer<ColorButton> button = mButton;
        QPointer<ColorPickerDialog> opened;
        DialogScript script([&](ColorPickerDialog* dialog) {
            opened = dialog;
            // Deletes the button through its parent while the button's own mouse handling is still
            // on the stack. When the dialog returns, the button's code must not touch its members
            // any more.
            delete mWindow;
            // Keeps cleanup() from deleting the window a second time.
            mWindow = nullptr;
        });
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, mainPart());
        QCOMPARE(script.seen, 1);
        QVERIFY(!button);
        QVERIFY(!opened);
    }

    // However tall the remembered pop-up, it opens wholly on the button's
    // screen: below, above, or where it fits when it fits neither.
    void tallLibraryPopUpStaysOnScreen_data()
    {
        QTest::addColumn<int>("edge");
        QTest::newRow("top") << int(Qt::TopEdge);
        QTest::newRow("bottom") << int(Qt::BottomEdge);
        QTest::newRow("left") << int(Qt::LeftEdge);
        QTest::newRow("right") << int(Qt::RightEdge);
    }

    void tallLibraryPopUpStaysOnScreen()
    {
        QFETCH(int, edge);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ConfigurationManager::instance()->setValue("ColorPresetPopUp/width", 300);
        // At 100 pixels less than the screen height, the pop-up has room above a button at the
        // bottom edge, but neither below nor above it in the other three rows.
        ConfigurationManager::instance()->setValue("ColorPresetPopUp/height", screen.height() - 100);
        const QSize window = mWindow->frameGeometry().size();
        // QRect's right() and bottom() name the last pixel inside, hence the + 1 below. On a
        // screen from 0 to 999, a window 60 high goes to 999 + 1 - 60 = 940 and ends exactly on
        // 999.
        QPoint place = screen.center() - QPoint(window.width() / 2, 0);
        if (edge == Qt::TopEdge)
            place.setY(screen.top() + 100);
        else if (edge == Qt::BottomEdge)
            place.setY(screen.bottom() + 1 - window.height());
        else if (edge == Qt::LeftEdge)
            place.setX(screen.left());
        else
            place.setX(screen.right() + 1 - window.width());
        mWindow->move(place);
        // The window system may carry out the move later, so the position is polled until it
        // matches.
        QTRY_COMPARE(mWindow->frameGeometry().topLeft(), place);
        QWidget* popUp = mButton->colorPresetPopUp();
        // The library opens on the press, so it is checked before the release is sent.
        QTest::mousePress(mButton, Qt::LeftButton, Qt::NoModifier, arrowPart());
        QVERIFY(popUp->isVisible());
        QCOMPARE(popUp->height(), screen.height() - 100);
        const QRect placed = popUp->frameGeometry();
        QVERIFY2(screen.contains(placed),
                 qPrintable(
                     QString("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
        // Sideways it keeps to the button as far as the screen lets it.
        const int corner = mButton->mapToGlobal(QPoint(0, 0)).x();
        // Left edges line up until the pop-up would cross the right edge; then it moves left just
        // far enough. With right() at 1919 and a width of 300, the largest left is 1620.
        QCOMPARE(placed.left(), qMin(corner, screen.right() + 1 - placed.width()));
        QTest::mouseRelease(mButton, Qt::LeftButton, Qt::NoModifier, arrowPart());
        popUp->close();
    }

    void hiddenSectionsStayHiddenInTheDialog()
    {
        // Alpha 40 has to survive an edit in a dialog whose alpha section is hidden.
        mButton->setColor(QColor(10, 20, 30, 40));
        mButton->hideAlpha();
        mButton->hideHsl();
        // Each flag starts as the opposite of what is expected, so the check fails if the script
        // never ran.
        bool alpha = true, hsl = true, rgb = false;
        DialogScript script([&](ColorPickerDialog* dialog) {
            alpha = dialog->isAlphaVisible();
            hsl = dialog->isHslVisible();
            rgb = dialog->isRgbVisible();
            dialog->setColor(QColor(50, 60, 70, 40));
            dialog->accept();
        });
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, mainPart());
        QVERIFY(!alpha && !hsl && rgb);
        QCOMPARE(mButton->color(), QColor(50, 60, 70, 40));
        mButton->showAlpha();
        QVERIFY(mButton->isAlphaVisible());
    }

    void arrowOpensTheLibraryEvenWithoutPicker()
    {
        mButton->setShowColorPicker(false);
        DialogScript script([](ColorPickerDialog* dialog) { dialog->reject(); });
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, mainPart());
        // Switched on, the next click opens the picker: one seen in all means
        // the first click opened none, at once or from the event loop.
        mButton->setShowColorPicker(true);
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, mainPart());
        QCOMPARE(script.seen, 1);
        // Switched off again, so the arrow is tested while the main part opens nothing.
        mButton->setShowColorPicker(false);
        QSignalSpy clicks(mButton, SIGNAL(clicked()));
        QTest::mousePress(mButton, Qt::LeftButton, Qt::NoModifier, arrowPart());
        QVERIFY(mButton->colorPresetPopUp()->isVisible());
        // A press on the arrow is no click on the button, and the release further down must not
        // turn it into one either.
        QCOMPARE(clicks.count(), 0);
        QTest::mouseRelease(mButton, Qt::LeftButton, Qt::NoModifier, arrowPart());
        QCOMPARE(clicks.count(), 0);
        // The pop-up starts on the button's last pixel row, hence height() - 1.
        const QPoint corner = mButton->mapToGlobal(QPoint(0, mButton->height() - 1));
        QCOMPARE(mButton->colorPresetPopUp()->frameGeometry().topLeft(), corner);

        QSignalSpy colors(mButton, SIGNAL(colorChanged(QColor)));
        korvadesk::common::korva::KorvaColor preset;
        preset.setColor(QColor(1, 2, 3, 4));
        // The library is closed first, then its signal is emitted by hand, which must set the
        // button's colour and report it once.
        mButton->colorPresetPopUp()->close();
        emit mButton->colorPresetPopUp()->colorSelected(preset);
        QCOMPARE(mButton->color(), QColor(1, 2, 3, 4));
        QCOMPARE(colors.count(), 1);
    }

    void swatchShowsTheColourOverTheCheckerboard()
    {
        mButton->setColor(QColor(0, 128, 0));
        const QRect swatch = mButton->swatchRect();
        QCOMPARE(swatch.topLeft(), QPoint(5, 5) + mButton->rect().topLeft());
        QVERIFY(swatch.right() < arrowPart().x());
        QImage shown = mButton->grab().toImage();
        // An opaque colour hides the checkerboard completely, so the pixel is exactly the colour
        // that was set.
        QCOMPARE(shown.pixel(swatch.center()), qRgb(0, 128, 0));
        // Half transparent: the tile starts at the swatch's corner, white first.
        mButton->setColor(QColor(0, 0, 0, 128));
        shown = mButton->grab().toImage();
        // The two points lie 8 pixels apart in the same row, in neighbouring squares of the
        // checkerboard.
        const QRgb white = shown.pixel(swatch.topLeft() + QPoint(3, 3));
        const QRgb grey = shown.pixel(swatch.topLeft() + QPoint(11, 3));
        // Black with alpha 128 lets 127/255 of the background through: white 255 becomes 127, and
        // the grey #CCCCCC, 204, becomes about 102. The margin of 2 allows for rounding in the
        // painting.
        QVERIFY2(qAbs(qRed(white) - 127) <= 2, qPrintable(describe(white)));
        QVERIFY2(qAbs(qRed(grey) - 102) <= 2, qPrintable(describe(grey)));
        mButton->setBackgroundColor1(QColor(0, 0, 255));
        shown = mButton->grab().toImage();
        QVERIFY2(qBlue(shown.pixel(swatch.topLeft() + QPoint(3, 3))) > 120, qPrintable(describe(white)));
    }
};

KORVA_TEST_MAIN(ColorButtonTest)
#include "tst_colorbutton.moc"
