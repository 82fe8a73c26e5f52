/*
 * Checks the sliders and forms that set black point, white point and, on the input side, gamma.
 * Values go in through setters, mouse, arrow keys and spin boxes, and are checked as stored
 * numbers, as logged signals and as painted pixels. The points stay in the unit interval
 * throughout; levels and percent exist only in what the spin boxes show. init() builds a fresh
 * window and receiver for every test and data row, and place() gives a slider the fixed size on
 * which the pixel positions rest. The input side keeps white at least 0.008 above black, while the
 * output side lets the two cross.
 */
#include "widgets/inputlevelsslider.h"
#include "widgets/inputlevelswidget.h"
#include "widgets/outputlevelsslider.h"
#include "widgets/outputlevelswidget.h"
#include "widgets/widgetfactory.h"

#include "mousedrag.h"
#include "paintcounter.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QtTest>

#include "testmain.h"

#include <cmath>

namespace kc = korvadesk::common;
using kc::widgets::InputLevelsSlider;
using kc::widgets::InputLevelsWidget;
using kc::widgets::OutputLevelsSlider;
using kc::widgets::OutputLevelsWidget;

// Receives the levels signals the way the levels plug-ins do: by signature
// string.
class LevelsReceiver : public QObject
{
    Q_OBJECT

public:
    // One list for all signals, so a test can check their order as well as their values. Entries
    // read "black 0.25".
    QStringList log;

    // Pass false for the output controls, which are listened to for their two points only.
    // String-based connections are matched at run time, so a changed signal name or parameter type
    // shows up here as a failed connect, not as a compile error.
    void listen(QObject* sender, bool gamma)
    {
        QVERIFY(connect(sender, SIGNAL(blackPointChanged(double)), this, SLOT(onBlack(double))));
        QVERIFY(connect(sender, SIGNAL(whitePointChanged(double)), this, SLOT(onWhite(double))));
        if (gamma)
            QVERIFY(connect(sender, SIGNAL(gammaCorrectionChanged(double)), this, SLOT(onGamma(double))));
    }

public slots:
    void onBlack(double v) { log << QStringLiteral("black %1").arg(v, 0, 'g', 10); }
    void onWhite(double v) { log << QStringLiteral("white %1").arg(v, 0, 'g', 10); }
    void onGamma(double v) { log << QStringLiteral("gamma %1").arg(v, 0, 'g', 10); }
};

namespace {

// 264 x 26: the span is 255 pixels from x = 4, the function band maps one
// column per level from x = 4, rows 9 to 19, and the handle tips sit on row 17.
const int kWidth = 264;
const int kHeight = 26;
// Lies inside the function band, clear of its upper and lower edge.
const int kBandRow = 15;
// Lies below the handle tips, where a pixel shows the body of a handle.
const int kHandleRow = 23;

// Must use the same format and precision as LevelsReceiver, as the results are compared as text:
// 246 / 255.0 gives "0.9647058824" in both places.
QString number(double v)
{
    return QString::number(v, 'g', 10);
}

QImage grabOf(QWidget* w)
{
    // RGB32 pixels read back fully opaque, as qRgb() values are, so the two can be compared
    // directly.
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The expected output for level i: black to white is stretched to 0 to 1, clamped, raised to 1 /
// gamma and rounded. With black 0.1, white 0.9 and gamma 2, level 51 is 0.2, stretches to 0.125,
// has the root 0.3536 and gives 90.
int inputLevel(int i, double black, double white, double gamma)
{
    const double a = 1.0 / (white - black);
    const double t = qBound(0.0, (i / 255.0) * a - black * a, 1.0);
    return int(std::round(255.0 * std::pow(t, 1.0 / gamma)));
}

// Looks a factory up by its mangled C++ name, where each part is preceded by its length.
// "createInputLevelsSlider" becomes _ZN9korvadesk6common23createInputLevelsSliderEP7QWidget, a
// function in korvadesk::common taking a QWidget pointer. Moving it to another namespace or
// changing its parameter breaks the lookup; its return type is not part of the name.
bool symbolExported(const char* name)
{
    QLibrary library(QStringLiteral(KORVA_OUTPUT_DIR "/libkorvadesk.common.so"));
    const QByteArray symbol = "_ZN9korvadesk6common" + QByteArray::number(int(qstrlen(name))) + name + "EP7QWidget";
    return library.resolve(symbol.constData()) != nullptr;
}

} // namespace

class LevelsWidgetsTest : public QObject
{
    Q_OBJECT

private:
    // Parent of the controls under test, which are deleted along with it.
    QWidget* mWindow = nullptr;
    LevelsReceiver* mReceiver = nullptr;

    template <typename T>
    T* place(T* widget)
    {
        // The child must exist before the window is first shown, because showing a window shows
        // only the children it has by then. The size has to match the constants above, or the
        // pixel positions in the tests point elsewhere.
        widget->setGeometry(0, 0, kWidth, kHeight);
        mWindow->resize(kWidth, 120);
        mWindow->show();
        if (!QTest::qWaitForWindowExposed(mWindow))
            qWarning("window not exposed");
        return widget;
    }

    // Leaves the button down, so that a drag can follow. A test that needs the drag to end
    // releases it itself.
    void press(QWidget* w, int x) { QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, 20)); }

private slots:
    void init()
    {
        mWindow = new QWidget;
        // Holds the focus, so that no slider shows its selection highlight unasked.
        auto* focusSink = new QLineEdit(mWindow);
        // Sits at y = 80, below the 26 rows of the slider and inside the window's height of 120.
        focusSink->setGeometry(0, 80, 40, 20);
        focusSink->setFocus();
        mReceiver = new LevelsReceiver;
    }

    void cleanup()
    {
        delete mWindow;
        delete mReceiver;
    }

    void factories()
    {
        QWidget* made[] = {kc::createInputLevelsSlider(mWindow), kc::createInputLevelsWidget(mWindow),
                           kc::createOutputLevelsSlider(mWindow), kc::createOutputLevelsWidget(mWindow)};
        const char* classes[] = {"InputLevelsSlider", "InputLevelsWidget", "OutputLevelsSlider", "OutputLevelsWidget"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(made[i]->parent(), mWindow);
            // The metaobject gives the full class name including namespaces, so this also proves
            // that each factory makes the exact class and not a base of it.
            QCOMPARE(QString::fromLatin1(made[i]->metaObject()->className()),
                     QStringLiteral("korvadesk::common::widgets::") + classes[i]);
            QVERIFY(symbolExported((QByteArray("create") + classes[i]).constData()));
        }
        auto* slider = static_cast<InputLevelsSlider*>(made[0]);
        QCOMPARE(slider->blackPoint(), 0.0);
        QCOMPARE(slider->whitePoint(), 1.0);
        QCOMPARE(slider->gammaCorrection(), 1.0);
        QCOMPARE(slider->minimumHeight(), 26);
        QCOMPARE(slider->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(made[2]->minimumHeight(), 26);
        // Slots are found by their signature as text. moc records a parameter type the way the
        // header spells it, so a caller connecting by string has to write InputLevelsWidget::Units
        // without the outer namespaces.
        QVERIFY(made[0]->metaObject()->indexOfSlot("setValues(double,double,double)") >= 0);
        QVERIFY(made[2]->metaObject()->indexOfSlot("setValues(double,double)") >= 0);
        QVERIFY(made[1]->metaObject()->indexOfSlot("setUnits(InputLevelsWidget::Units)") >= 0);
        QVERIFY(made[3]->metaObject()->indexOfSlot("setUnits(OutputLevelsWidget::Units)") >= 0);
    }

    void inputSetters_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("emitted");
        // Each row starts from black 0, white 1 and gamma 1. The gap of 0.008 caps black at 1 -
        // 0.008 = 0.992 and, further down, lifts white to 0.008. Where the clamped value equals
        // the current one, as for black -0.2, no signal is due.
        QTest::newRow("black below white's gap") << "black" << 0.995 << 0.992 << true;
        QTest::newRow("black below 0") << "black" << -0.2 << 0.0 << false;
        QTest::newRow("black NaN") << "black" << qQNaN() << 0.0 << false;
        QTest::newRow("white above 1") << "white" << 1.5 << 1.0 << false;
        QTest::newRow("white at black") << "white" << 0.0 << 0.008 << true;
        QTest::newRow("white NaN") << "white" << qQNaN() << 1.0 << false;
        QTest::newRow("gamma 20") << "gamma" << 20.0 << 10.0 << true;
        QTest::newRow("gamma 0") << "gamma" << 0.0 << 0.1 << true;
        // Infinity can be ordered and is clamped like any large number, whereas NaN cannot, so it
        // is dropped and the old value stays.
        QTest::newRow("gamma infinite") << "gamma" << qInf() << 10.0 << true;
        QTest::newRow("gamma NaN") << "gamma" << qQNaN() << 1.0 << false;
    }

    void inputSetters()
    {
        QFETCH(QString, which);
        QFETCH(double, value);
        QFETCH(double, stored);
        QFETCH(bool, emitted);
        InputLevelsSlider* slider = place(kc::createInputLevelsSlider(mWindow));
        mReceiver->listen(slider, true);
        PaintCounter paints(slider);
        auto set = [&](double v) {
            if (which == "black")
                slider->setBlackPoint(v);
            else if (which == "white")
                slider->setWhitePoint(v);
            else
                slider->setGammaCorrection(v);
        };
        set(value);
        const double actual = which == "black" ? slider->blackPoint()
            : which == "white"                 ? slider->whitePoint()
                                               : slider->gammaCorrection();
        QCOMPARE(actual, stored);
        const QStringList expected = emitted ? QStringList{which + " " + number(stored)} : QStringList();
        QCOMPARE(mReceiver->log, expected);
        // A repaint is expected exactly when a signal is: a call that changes nothing should not
        // cost a paint.
        QCOMPARE(paints.count > 0, emitted);
        // Asking again for what was clamped reports nothing new.
        set(value);
        QCOMPARE(mReceiver->log, expected);
    }

    void inputSetValues_data()
    {
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("g");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("defaults") << 0.0 << 1.0 << 1.0 << QStringList();
        // One changed value is enough for all three to be reported, in the order black, white,
        // gamma. With none changed, as in the row above, nothing is sent.
        QTest::newRow("gamma only") << 0.0 << 1.0 << 2.0 << QStringList({"black 0", "white 1", "gamma 2"});
        // Black rises to 0, which leaves white, given as 0, too close. White then moves up to
        // 0.008.
        QTest::newRow("crossed below 0") << -1.0 << 0.0 << 1.0 << QStringList({"black 0", "white 0.008", "gamma 1"});
        QTest::newRow("clamped") << 0.25 << 7.0 << 50.0 << QStringList({"black 0.25", "white 1", "gamma 10"});
        // White is clamped to 1 last; black must still keep its distance.
        QTest::newRow("both near the top") << 0.999 << 1.5 << 1.0 << QStringList({"black 0.992", "white 1", "gamma 1"});
        // A NaN in one argument discards the whole call, so the valid white point of 0.5 is not
        // taken over either.
        QTest::newRow("NaN") << qQNaN() << 0.5 << 1.0 << QStringList();
    }

    void inputSetValues()
    {
        QFETCH(double, b);
        QFETCH(double, w);
        QFETCH(double, g);
        QFETCH(QStringList, log);
        InputLevelsSlider* slider = place(kc::createInputLevelsSlider(mWindow));
        mReceiver->listen(slider, true);
        slider->setValues(b, w, g);
        QCOMPARE(mReceiver->log, log);
        QVERIFY(slider->blackPoint() >= 0 && slider->whitePoint() <= 1);
        // The tolerance absorbs binary rounding: neither 0.992 nor 0.008 has an exact double, so
        // their difference may fall short by a hair.
        QVERIFY(slider->whitePoint() - slider->blackPoint() >= 0.008 - 1e-12);
    }

    void inputBandShowsTheMapping_data()
    {
        QTest::addColumn<double>("black");
        QTest::addColumn<double>("white");
        QTest::addColumn<double>("gamma");
        QTest::newRow("identity") << 0.0 << 1.0 << 1.0;
        QTest::newRow("narrowed") << 0.2 << 0.8 << 1.0;
        QTest::newRow("gamma 2") << 0.1 << 0.9 << 2.0;
        QTest::newRow("gamma 0.5") << 0.0 << 1.0 << 0.5;
    }

    void inputBandShowsTheMapping()
    {
        QFETCH(double, black);
        QFETCH(double, white);
        QFETCH(double, gamma);
        InputLevelsSlider* slider = place(kc::createInputLevelsSlider(mWindow));
        slider->setValues(black, white, gamma);
        const QImage shot = grabOf(slider);
        // Samples every third level, with level i in column 4 + i. In the "narrowed" row, level 50
        // is 0.196, just under the black point of 0.2, so column 54 has to be fully black.
        for (int i = 2; i < 254; i += 3) {
            const int expected = inputLevel(i, black, white, gamma);
            QVERIFY2(qGreen(shot.pixel(4 + i, kBandRow)) == expected,
                     qPrintable(QStringLiteral("level %1: %2, expected %3")
                                    .arg(i)
                                    .arg(qGreen(shot.pixel(4 + i, kBandRow)))
                                    .arg(expected)));
        }
        // The upper band is the plain input gradient.
        for (int x : {30, 130, 230})
            QVERIFY(qAbs(qGreen(shot.pixel(x, 5)) - (x - 4)) <= 2);
    }

    void inputHandlesSitAtTheirValues_data()
    {
        QTest::addColumn<double>("gamma");
        QTest::addColumn<int>("gammaX");
        // Midway for gamma 1: 4 + 1 + 0.5 x 253.
        QTest::newRow("gamma 1") << 1.0 << 131;
        // The gamma handle sits at 0.5 to the power of gamma between the other two: 4 + 1 + 0.25 x
        // 253 = 68.25, so pixel 68. A higher gamma moves it left.
        QTest::newRow("gamma 2") << 2.0 << 68;
    }

    void inputHandlesSitAtTheirValues()
    {
        QFETCH(double, gamma);
        QFETCH(int, gammaX);
        InputLevelsSlider* slider = place(kc::createInputLevelsSlider(mWindow));
        slider->setGammaCorrection(gamma);
        const QImage shot = grabOf(slider);
        QCOMPARE(shot.pixel(4, kHandleRow), qRgb(64, 64, 64));
        QCOMPARE(shot.pixel(259, kHandleRow), qRgb(255, 255, 255));
        QCOMPARE(shot.pixel(gammaX, kHandleRow), qRgb(128, 128, 128));
        // The same row 20 pixels on must differ, which shows that the grey belongs to the handle
        // and not to the background.
        QVERIFY(shot.pixel(gammaX + 20, kHandleRow) != qRgb(128, 128, 128));
    }

    void inputPressPicksTheNearestHandle_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("entry");
        // The press moves the handle to the pointer at once: x = 250 is 250 - 4 = 246 pixels into
        // the span, so white becomes 246 / 255.
        QTest::newRow("near white") << 250 << QString("white " + number(246 / 255.0));
        QTest::newRow("near black") << 10 << QString("black " + number(6 / 255.0));
        // The position formula turned round: x = 131 lies 131 - 5 = 126 pixels into the 253 that
        // gamma may use, and the logarithm to base 0.5 of 126 / 253 is the gamma, slightly above
        // 1.
        QTest::newRow("on gamma") << 131 << QString("gamma " + number(std::log(126 / 253.0) / std::log(0.5)));
        // Black at 4 is 56 pixels away and gamma at 131 is 71, so black wins.
        QTest::newRow("between black and gamma") << 60 << QString("black " + number(56 / 255.0));
    }

    void inputPressPicksTheNearestHandle()
    {
        QFETCH(int, x);
        QFETCH(QString, entry);
        InputLevelsSlider* slider = place(kc::createInputLevelsSlider(mWindow));
        mReceiver->listen(slider, true);
        press(slider, x);
        QCOMPARE(mReceiver->log, QStringList({entry}));
        // The pressed handle is now the one the arrow keys move.
        mReceiver->log.clear();
        // Only the name is compared, since the key adds its own step to the value. No row leaves
        // its handle at an upper limit, so Right has room to change it.
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(mReceiver->log.size(), 1);
        QCOMPARE(mReceiver->log.first().section(' ', 0, 0), entry.section(' ', 0, 0));
    }

    void inputGammaDragEnds()
    {
        InputLevelsSlider* slider = place(kc::createInputLevelsSlider(mWindow));
        press(slider, 131);
        // Far beyond the right end gamma stops at its minimum, and beyond the left end at its
        // maximum, since the handle moves right as gamma falls.
        dragTo(slider, QPoint(400, 20));
        QCOMPARE(slider->gammaCorrection(), 0.1);
        dragTo(slider, QPoint(-50, 20));
        QCOMPARE(slider->gammaCorrection(), 10.0);
        QTest::mouseRelease(slider, Qt::LeftButton);
        // The button is up by now, so this move must no longer drag anything.
        dragTo(slider, QPoint(131, 20));
        QCOMPARE(slider->gammaCorrection(), 10.0);
    }

    void inputDragKeepsTheGap()
    {
        InputLevelsSlider* slider = place(kc::createInputLevelsSlider(mWindow));
        slider->setWhitePoint(0.5);
        // White at 0.5 is near x = 131, so a press at 10 takes black. Dragging it past white stops
        // at 0.5 - 0.008 = 0.492, and white does not give way.
        press(slider, 10);
        dragTo(slider, QPoint(250, 20));
        QCOMPARE(slider->blackPoint(), 0.492);
        QCOMPARE(slider->whitePoint(), 0.5);
        // A narrow slider leaves the gamma handle no room: pressing it changes
        // nothing.
        slider->setValues(0.5, 0.508, 1);
        slider->resize(20, kHeight);
        QTest::mouseRelease(slider, Qt::LeftButton);
        press(slider, 8);
        QVERIFY(std::isfinite(slider->gammaCorrection()));
        // At 264 wide the span takes 255 pixels, leaving 9 at the sides. With the same 9 taken off
        // here the span is zero, and neither a press nor painting may fail on it.
        slider->resize(9, kHeight);
        press(slider, 3);
        grabOf(slider);
    }

    void inputKeys()
    {
        InputLevelsSlider* slider = place(kc::createInputLevelsSlider(mWindow));
        mReceiver->listen(slider, true);
        PaintCounter paints(slider);
        // Up and Down select in the order black, gamma, white and stop at the ends; Left and Right
        // change the selected value by 0.01. Left therefore takes gamma from 1 to 0.99, although
        // that puts its handle further right. Of the eleven keys only five change a value.
        const QList<Qt::Key> keys = {Qt::Key_Right, Qt::Key_Up,   Qt::Key_Left, Qt::Key_Up,   Qt::Key_Left, Qt::Key_Up,
                                     Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left};
        for (Qt::Key key : keys)
            QTest::keyClick(slider, key);
        QCOMPARE(mReceiver->log, QStringList({"black 0.01", "gamma 0.99", "white 0.99", "white 1", "black 0"}));
        // Up on white and Down on black still repaint.
        QVERIFY(paints.count >= keys.size());
    }

    void selectedHandleHighlightedWithFocus()
    {
        InputLevelsSlider* slider = place(kc::createInputLevelsSlider(mWindow));
        QPalette palette = slider->palette();
        // Red cannot be mistaken for any of the grey handle colours, so the pixel checks recognise
        // the highlight.
        palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
        slider->setPalette(palette);
        // Only the active window can give a widget the keyboard focus, so it has to be activated
        // first.
        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        slider->setFocus();
        QTRY_VERIFY(slider->hasFocus());
        QImage shot = grabOf(slider);
        QVERIFY2(qRed(shot.pixel(4, kHandleRow)) > 200 && qGreen(shot.pixel(4, kHandleRow)) < 40,
                 qPrintable(QString::number(shot.pixel(4, kHandleRow), 16)));
        QCOMPARE(shot.pixel(259, kHandleRow), qRgb(255, 255, 255));
        // Black is selected at the start, so two presses pass over gamma and reach white.
        QTest::keyClick(slider, Qt::Key_Up);
        QTest::keyClick(slider, Qt::Key_Up);
        shot = grabOf(slider);
        QCOMPARE(shot.pixel(4, kHandleRow), qRgb(64, 64, 64));
        // An unselected white handle has a green value of 255. A low one means the red highlight
        // has moved here.
        QVERIFY(qGreen(shot.pixel(259, kHandleRow)) < 100);
    }

    void inputForm()
    {
        InputLevelsWidget* widget = kc::createInputLevelsWidget(mWindow);
        auto* slider = widget->findChild<InputLevelsSlider*>("mSliderInputLevels");
        auto* black = widget->findChild<QDoubleSpinBox*>("mSpinBlackPoint");
        auto* gamma = widget->findChild<QDoubleSpinBox*>("mSpinGammaCorrection");
        auto* white = widget->findChild<QDoubleSpinBox*>("mSpinWhitePoint");
        QVERIFY(slider && black && gamma && white);
        QStringList labels;
        for (QLabel* label : widget->findChildren<QLabel*>())
            labels << label->text();
        // findChildren() promises no order that matches the layout, so the texts are sorted before
        // they are compared.
        labels.sort();
        QCOMPARE(labels, QStringList({"Highlights", "Midtones", "Shadows"}));
        for (QDoubleSpinBox* spin : {black, gamma, white})
            QCOMPARE(spin->minimumWidth(), 50);
        QCOMPARE(gamma->minimum(), 0.1);
        QCOMPARE(gamma->maximum(), 10.0);
        QCOMPARE(gamma->singleStep(), 0.01);
        QCOMPARE(gamma->value(), 1.0);
        QCOMPARE(white->value(), 1.0);
        QCOMPARE(slider->focusPolicy(), Qt::StrongFocus);
        auto* grid = widget->findChild<QGridLayout*>();
        QVERIFY(grid);
        QCOMPARE(grid->itemAtPosition(1, 0)->widget(), black);
        QCOMPARE(grid->itemAtPosition(1, 2)->widget(), gamma);
        QCOMPARE(grid->itemAtPosition(1, 4)->widget(), white);
        // Tab order: slider, black, gamma, white.
        QList<QWidget*> order;
        // The focus chain is a ring that also runs through other widgets, such as the line edits
        // inside the spin boxes. The loop skips those and ends at the third box or on coming back
        // to the slider.
        for (QWidget* w = slider->nextInFocusChain(); w != slider && order.size() < 3; w = w->nextInFocusChain()) {
            if (w == black || w == gamma || w == white)
                order << w;
        }
        QCOMPARE(order, QList<QWidget*>({black, gamma, white}));
    }

    void units_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("shownBlack");
        QTest::addColumn<double>("shownWhite");
        // The points are set to 0.25 and 0.75. In levels these are 63.75 and 191.25, shown without
        // decimals as 64 and 191.
        QTest::newRow("levels") << 1 << 255.0 << 0 << "" << 1.0 << 64.0 << 191.0;
        QTest::newRow("percent") << 2 << 100.0 << 0 << "%" << 1.0 << 25.0 << 75.0;
        QTest::newRow("unit interval") << 0 << 1.0 << 2 << "" << 0.01 << 0.25 << 0.75;
        // 9 stands for a value outside the enumeration, which has to fall back to the unit
        // interval and be reported as 0.
        QTest::newRow("unknown as unit interval") << 9 << 1.0 << 2 << "" << 0.01 << 0.25 << 0.75;
    }

    void units()
    {
        QFETCH(int, unit);
        QFETCH(double, maximum);
        QFETCH(int, decimals);
        QFETCH(QString, suffix);
        QFETCH(double, step);
        QFETCH(double, shownBlack);
        QFETCH(double, shownWhite);
        for (int side = 0; side < 2; ++side) {
            QWidget* widget;
            if (side == 0) {
                auto* input = kc::createInputLevelsWidget(mWindow);
                input->setValues(0.25, 0.75, 1.0);
                // Moves to another unit first, so that for the units 0, 1 and 2 the call under
                // test is a real switch. Listening starts only afterwards, which keeps the signals
                // of this preparation out of the log.
                input->setUnits(InputLevelsWidget::Units(unit == 0 ? 1 : 0));
                mReceiver->listen(input, true);
                input->setUnits(InputLevelsWidget::Units(unit));
                QCOMPARE(int(input->units()), unit == 9 ? 0 : unit);
                // Compared exactly: had the shown 64 been read back from the box, the black point
                // would now be 64 / 255, about 0.251.
                QCOMPARE(input->blackPoint(), 0.25);
                QCOMPARE(input->whitePoint(), 0.75);
                widget = input;
            } else {
                auto* output = kc::createOutputLevelsWidget(mWindow);
                output->setValues(0.25, 0.75);
                output->setUnits(OutputLevelsWidget::Units(unit == 0 ? 1 : 0));
                mReceiver->listen(output, false);
                output->setUnits(OutputLevelsWidget::Units(unit));
                QCOMPARE(int(output->units()), unit == 9 ? 0 : unit);
                QCOMPARE(output->blackPoint(), 0.25);
                QCOMPARE(output->whitePoint(), 0.75);
                widget = output;
            }
            // Switching units shows the points differently and changes none.
            QVERIFY(mReceiver->log.isEmpty());
            auto* black = widget->findChild<QDoubleSpinBox*>("mSpinBlackPoint");
            auto* white = widget->findChild<QDoubleSpinBox*>("mSpinWhitePoint");
            for (QDoubleSpinBox* spin : {black, white}) {
                QCOMPARE(spin->minimum(), 0.0);
                QCOMPARE(spin->maximum(), maximum);
                QCOMPARE(spin->decimals(), decimals);
                QCOMPARE(spin->suffix(), suffix);
                QCOMPARE(spin->singleStep(), step);
            }
            QCOMPARE(black->value(), shownBlack);
            QCOMPARE(white->value(), shownWhite);
        }
    }

    void firstUnitIsTheUnitInterval()
    {
        InputLevelsWidget* widget = kc::createInputLevelsWidget(mWindow);
        QCOMPARE(widget->units(), InputLevelsWidget::UnitInterval);
        auto* black = widget->findChild<QDoubleSpinBox*>("mSpinBlackPoint");
        QCOMPARE(black->singleStep(), 0.01);
        QCOMPARE(black->decimals(), 2);
        widget->setUnits(InputLevelsWidget::UnitLevels);
        QCOMPARE(black->value(), 0.0);
        QCOMPARE(widget->findChild<QDoubleSpinBox*>("mSpinWhitePoint")->value(), 255.0);
    }

    void storedValuesSurviveTheSpinBoxes()
    {
        // Levels shows 0.5 as 128; that rounding must not come back as an edit.
        InputLevelsWidget* input = place(kc::createInputLevelsWidget(mWindow));
        input->setUnits(InputLevelsWidget::UnitLevels);
        mReceiver->listen(input, true);
        input->setValues(0.5, 0.75, 1.2345);
        QCOMPARE(mReceiver->log, QStringList({"black 0.5", "white 0.75", "gamma 1.2345"}));
        QCOMPARE(input->blackPoint(), 0.5);
        QCOMPARE(input->whitePoint(), 0.75);
        QCOMPARE(input->gammaCorrection(), 1.2345);
        // 0.5 x 255 = 127.5 is shown as 128 and 0.75 x 255 = 191.25 as 191, while the two decimals
        // of the gamma box cut 1.2345 to 1.23.
        QCOMPARE(input->findChild<QDoubleSpinBox*>("mSpinBlackPoint")->value(), 128.0);
        QCOMPARE(input->findChild<QDoubleSpinBox*>("mSpinWhitePoint")->value(), 191.0);
        QCOMPARE(input->findChild<QDoubleSpinBox*>("mSpinGammaCorrection")->value(), 1.23);

        OutputLevelsWidget* output = kc::createOutputLevelsWidget(mWindow);
        output->setUnits(OutputLevelsWidget::UnitPercent);
        // The receiver stays connected to the input form too, so its earlier entries are cleared
        // before the output form is used.
        mReceiver->log.clear();
        mReceiver->listen(output, false);
        output->setValues(0.125, 0.333);
        QCOMPARE(mReceiver->log, QStringList({"black 0.125", "white 0.333"}));
        QCOMPARE(output->blackPoint(), 0.125);
        // 0.125 is 12.5 percent, shown without decimals as 13.
        QCOMPARE(output->findChild<QDoubleSpinBox*>("mSpinBlackPoint")->value(), 13.0);
    }

    void spinBoxEdits()
    {
        InputLevelsWidget* input = place(kc::createInputLevelsWidget(mWindow));
        input->setUnits(InputLevelsWidget::UnitLevels);
        input->setBlackPoint(0.5);
        mReceiver->listen(input, true);
        auto* black = input->findChild<QDoubleSpinBox*>("mSpinBlackPoint");
        auto* white = input->findChild<QDoubleSpinBox*>("mSpinWhitePoint");
        auto* gamma = input->findChild<QDoubleSpinBox*>("mSpinGammaCorrection");

        // Typed and confirmed: one change, in the unit interval.
        white->setFocus();
        white->selectAll();
        QTest::keyClicks(white, "200");
        // Typing alone reports nothing. If each digit counted, the passing 2 and 20 would be taken
        // as white points below black and clamped while the user is still typing.
        QVERIFY(mReceiver->log.isEmpty());
        QTest::keyClick(white, Qt::Key_Enter);
        QCOMPARE(mReceiver->log, QStringList({"white " + number(200 / 255.0)}));
        QCOMPARE(input->whitePoint(), 200 / 255.0);

        // Below the black point: clamped, and the box shows what was stored.
        mReceiver->log.clear();
        // 100 / 255 is 0.392, below the black point of 0.5, so white is held at 0.508. That is
        // 129.54 in levels, shown as 130.
        white->setValue(100);
        QCOMPARE(mReceiver->log, QStringList({"white 0.508"}));
        QCOMPARE(white->value(), 130.0);
        // This clamps to the 0.508 already stored, so no signal follows. The box must still go
        // back from 120 to 130, which means that its refresh cannot depend on a change being
        // signalled.
        white->setValue(120);
        QCOMPARE(mReceiver->log.size(), 1);
        QCOMPARE(white->value(), 130.0);

        mReceiver->log.clear();
        black->setValue(0);
        gamma->setValue(2.5);
        QCOMPARE(mReceiver->log, QStringList({"black 0", "gamma 2.5"}));

        // The slider's own edits reach the boxes.
        mReceiver->log.clear();
        auto* slider = input->findChild<InputLevelsSlider*>();
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(mReceiver->log, QStringList({"black 0.01"}));
        // 0.01 x 255 = 2.55, shown as 3.
        QCOMPARE(black->value(), 3.0);
    }

    void outputSetters()
    {
        OutputLevelsSlider* slider = place(kc::createOutputLevelsSlider(mWindow));
        mReceiver->listen(slider, false);
        // Black may go above white here: 0.9 is accepted while white is 0.2. Both points are only
        // clamped to 0 to 1, so setting white to 2 after 1.5 finds it at 1 already and stays
        // silent. The last two calls contain a NaN and are ignored, including the valid white
        // point of 0.5.
        slider->setWhitePoint(0.2);
        slider->setBlackPoint(0.9);
        slider->setBlackPoint(-1);
        slider->setWhitePoint(1.5);
        slider->setWhitePoint(2);
        slider->setBlackPoint(qQNaN());
        slider->setValues(qQNaN(), 0.5);
        QCOMPARE(mReceiver->log, QStringList({"white 0.2", "black 0.9", "black 0", "white 1"}));
        mReceiver->log.clear();
        slider->setValues(0, 1);
        QVERIFY(mReceiver->log.isEmpty());
        // Only black changes, yet both points are reported, black first, as on the input side.
        slider->setValues(0.1, 1);
        QCOMPARE(mReceiver->log, QStringList({"black 0.1", "white 1"}));
        mReceiver->log.clear();
        slider->setValues(-3, 0.5);
        QCOMPARE(mReceiver->log, QStringList({"black 0", "white 0.5"}));
    }

    void outputBand_data()
    {
        QTest::addColumn<double>("black");
        QTest::addColumn<double>("white");
        QTest::newRow("identity") << 0.0 << 1.0;
        QTest::newRow("inverted") << 1.0 << 0.0;
        QTest::newRow("narrow") << 0.2 << 0.6;
        QTest::newRow("black above white") << 0.9 << 0.2;
    }

    void outputBand()
    {
        QFETCH(double, black);
        QFETCH(double, white);
        OutputLevelsSlider* slider = place(kc::createOutputLevelsSlider(mWindow));
        slider->setValues(black, white);
        const QImage shot = grabOf(slider);
        for (int i = 2; i < 254; i += 3) {
            // A straight line from black to white that may also fall: inverted, level 50 gives 255
            // x (1 - 50 / 255) = 205.
            const int expected = int(std::round(255 * (black + i / 255.0 * (white - black))));
            QCOMPARE(qGreen(shot.pixel(4 + i, kBandRow)), expected);
        }
        // For a black point of 0.2 the handle is at 4 + 51 = 55. It has its plain grey because the
        // slider does not hold the focus.
        QCOMPARE(shot.pixel(4 + qRound(black * 255), kHandleRow), qRgb(64, 64, 64));
    }

    void outputPress()
    {
        OutputLevelsSlider* slider = place(kc::createOutputLevelsSlider(mWindow));
        // Handles at 55 and 207: a press at 131 is exactly midway and picks white.
        slider->setValues(51 / 255.0, 203 / 255.0);
        mReceiver->listen(slider, false);
        press(slider, 131);
        QCOMPARE(mReceiver->log, QStringList({"white " + number(127 / 255.0)}));
        // The drag takes white past black and on to 0, as no gap is kept on this side.
        dragTo(slider, QPoint(-30, 20));
        QCOMPARE(slider->whitePoint(), 0.0);
        QTest::mouseRelease(slider, Qt::LeftButton);
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(slider->whitePoint(), 0.01);
        // White at 0.01 is near x = 7 and black at 55, so a press at 40 is closer to black and
        // sets it to (40 - 4) / 255.
        press(slider, 40);
        QCOMPARE(slider->blackPoint(), 36 / 255.0);
        QTest::mouseRelease(slider, Qt::LeftButton);

        // Up selects white, Down black; further presses stay there.
        mReceiver->log.clear();
        // With two handles a single Up goes from black to white. The second Up and the second Down
        // have no further handle to reach, so only Left and Right appear in the log.
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right})
            QTest::keyClick(slider, key);
        QCOMPARE(mReceiver->log, QStringList({"white 0", "black " + number(36 / 255.0 + 0.01)}));
    }

    void outputForm()
    {
        OutputLevelsWidget* widget = kc::createOutputLevelsWidget(mWindow);
        QVERIFY(widget->findChild<OutputLevelsSlider*>("mSliderOutputLevels"));
        QStringList labels;
        for (QLabel* label : widget->findChildren<QLabel*>())
            labels << label->text();
        labels.sort();
        QCOMPARE(labels, QStringList({"Highlights", "Shadows"}));
        auto* white = widget->findChild<QDoubleSpinBox*>("mSpinWhitePoint");
        QCOMPARE(white->minimumWidth(), 50);
        QCOMPARE(white->value(), 1.0);
        mReceiver->listen(widget, false);
        // The form starts in the unit interval with two decimals, so 0.25 passes through the box
        // unrounded.
        white->setValue(0.25);
        QCOMPARE(mReceiver->log, QStringList({"white 0.25"}));
        QCOMPARE(widget->whitePoint(), 0.25);
    }
};

// Both LevelsReceiver and the test class carry Q_OBJECT in this source file, and the moc output
// included below defines their signals, slots and metadata.
KORVA_TEST_MAIN(LevelsWidgetsTest)
#include "tst_levelswidgets.moc"
