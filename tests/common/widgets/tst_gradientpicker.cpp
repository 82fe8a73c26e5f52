/*
 * Checks the gradient picker widget and its dialog from outside, finding their controls by object
 * name and comparing them with the public getters and signals. An edit may enter through a setter,
 * the dial, the preview, a spin box or the stops editor, and the tests expect the other controls
 * to show the same rounded and limited value. They count signals to prove that this passing on
 * does not echo. The dialog tests share the application's settings and preset model, so the order
 * of the tests and relative row counts matter. The last tests pin exported factory symbols and the
 * signal and slot signatures that connections by string rely on.
 */
#include "misc/configurationmanager.h"
#include "widgets/colorbutton.h"
#include "widgets/gradientbutton.h"
#include "widgets/gradientgeometrywidget.h"
#include "widgets/gradientpickerdialog.h"
#include "widgets/gradientpickerwidget.h"
#include "widgets/gradientpresetpopup.h"
#include "widgets/gradientstopswidget.h"
#include "widgets/korvagradientcollectionmodel.h"
#include "widgets/presetmanager.h"
#include "widgets/rotationwidget.h"
#include "widgets/widgetfactory.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "testmain.h"

#include "mousedrag.h"

#include <cmath>
#include <functional>

namespace kc = korvadesk::common;
namespace kw = korvadesk::common::widgets;
using korvadesk::common::korva::KorvaGradient;
using kw::GradientPickerDialog;
using kw::GradientPickerWidget;

namespace {

const QGradientStops kRedBlue = {{0.0, QColor(255, 0, 0)}, {1.0, QColor(0, 0, 255)}};

// Searches the whole tree below the parent by type and object name. A missing child ends the run
// through qFatal, so callers can use the result without a null check, and renaming a control in
// the form stops the tests here.
template <typename T>
T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Delivers a move with the left button held, and returns only after the widget has handled it.
void moveTo(QWidget* w, const QPoint& p)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Centred as QDialog centres a window over its parent. Where it cannot tell
// the window frame (no window manager) it allows for one of 10 pixels across
// and 40 down, and the window lands that much up and left of the middle.
bool centredOver(const QWidget& dialog, const QWidget& parent)
{
    const QPoint offset = dialog.frameGeometry().center() - parent.frameGeometry().center();
    // Each limit has 2 pixels of slack: -12 is the 10 across less 2, and -42 is the 40 down less
    // 2.
    return offset.x() <= 2 && offset.x() >= -12 && offset.y() <= 2 && offset.y() >= -42;
}

// Answers the next text prompts in turn: a null string cancels.
void answerPrompts(QStringList answers)
{
    // Call this before the action that opens the prompt. A modal prompt blocks its caller, and the
    // zero timer can fire only once the prompt's own event loop runs. The lambda holds its own
    // copy of the list and is mutable so that it can take answers from it.
    QTimer::singleShot(0, [answers]() mutable {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        // With no input dialog on top the chain ends here, and the remaining answers are dropped.
        if (!input || answers.isEmpty())
            return;
        const QString answer = answers.takeFirst();
        // The next answer is scheduled before this prompt is closed, because after closing it the
        // code under test goes straight on to the next blocking prompt.
        if (!answers.isEmpty())
            answerPrompts(answers);
        // Only a null string cancels. An empty string that is not null would be typed in and
        // accepted.
        if (answer.isNull()) {
            input->reject();
        } else {
            input->setTextValue(answer);
            input->accept();
        }
    });
}

} // namespace

class GradientPickerTest : public QObject
{
    Q_OBJECT

private:
    GradientPickerWidget* mPicker = nullptr;

private slots:
    // Builds the picker through the public factory and without a parent, so cleanup() has to
    // delete it. It is shown because isVisible() is false for children of a hidden window, and
    // several tests rely on isVisible().
    void init()
    {
        mPicker = kc::createGradientPickersWidget(nullptr);
        mPicker->show();
        QVERIFY(QTest::qWaitForWindowExposed(mPicker));
    }

    void cleanup()
    {
        delete mPicker;
        mPicker = nullptr;
    }

    // Pins the state before any edit: linear type, pad spread, angle 0 and first stop selected.
    void construction()
    {
        QVERIFY(child<QToolButton>(mPicker, "mButtonTypeLinear")->isChecked());
        QVERIFY(child<QToolButton>(mPicker, "mButtonSpreadPad")->isChecked());
        // This is the label's text until a type change rewrites it. Going back to linear later
        // gives "Distance:" with a colon, as typeButtons() checks.
        QCOMPARE(child<QLabel>(mPicker, "mLabelDistance")->text(), QString("Distance"));
        QCOMPARE(child<QLabel>(mPicker, "label_3")->text(), QString(" Angle:"));
        QCOMPARE(child<QDoubleSpinBox>(mPicker, "mSpinAngle")->suffix(), QString::fromUtf8("\u00BA"));
        QCOMPARE(child<QDoubleSpinBox>(mPicker, "mSpinFocalDistance")->maximum(), 29.0);
        QCOMPARE(child<QDoubleSpinBox>(mPicker, "mSpinDistance")->maximum(), 10000.0);
        // isHidden() asks for the widget's own hidden state. isVisible() would also be false if
        // just an ancestor were hidden.
        QVERIFY(child<QWidget>(mPicker, "mContainerFocalDistance")->isHidden());
        QVERIFY(mPicker->areGradientGeometryWidgetsVisible());
        auto* reference = child<kw::GradientButton>(mPicker, "mButtonReferenceGradient");
        // With the picker switched off and a delayed popup, a plain click on the reference button
        // stays a click, which referenceGradient() uses to revert.
        QVERIFY(!reference->showGradientPicker());
        QCOMPARE(reference->popupMode(), QToolButton::DelayedPopup);
        QCOMPARE(child<QWidget>(mPicker, "mWidgetGradient")->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(child<QWidget>(mPicker, "mRotationWidget")->size(), QSize(32, 32));
        QCOMPARE(mPicker->gradientAngle(), 0.0);
        QCOMPARE(mPicker->gradientType(), 0);
        // The stop colour button names the selected stop from the start.
        QCOMPARE(child<kw::ColorButton>(mPicker, "mButtonStopColor")->color(), QColor(0, 0, 0));
        // Tab order runs preview, stops, types, spreads, dial, spin boxes, buttons.
        QCOMPARE(child<QWidget>(mPicker, "mWidgetGradient")->nextInFocusChain(),
                 child<QWidget>(mPicker, "mWidgetGradientStops"));
    }

    void typeButtons_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("distanceShown");
        QTest::addColumn<bool>("focalShown");
        QTest::addColumn<QString>("label");
        QTest::newRow("radial") << 1 << true << true << "Radius:";
        // Conical hides the distance row and does not touch its label, so the initial text without
        // a colon is still there.
        QTest::newRow("conical") << 2 << false << false << "Distance";
    }

    void typeButtons()
    {
        QFETCH(int, type);
        QFETCH(bool, distanceShown);
        QFETCH(bool, focalShown);
        QFETCH(QString, label);
        QSignalSpy types(mPicker, SIGNAL(gradientTypeChanged(int)));
        QSignalSpy whole(mPicker, SIGNAL(gradientChanged()));
        mPicker->setGradientType(type);
        // The repeated type is no change and 7 is out of range. Both must be silent, which leaves
        // one type signal and one gradientChanged() from three calls.
        mPicker->setGradientType(type);
        mPicker->setGradientType(7);
        QCOMPARE(mPicker->gradientType(), type);
        QCOMPARE(types.count(), 1);
        QCOMPARE(types.at(0).at(0).toInt(), type);
        QCOMPARE(whole.count(), 1);
        QCOMPARE(child<QWidget>(mPicker, "mContainerDistance")->isVisible(), distanceShown);
        QCOMPARE(child<QWidget>(mPicker, "mContainerFocalDistance")->isVisible(), focalShown);
        QCOMPARE(child<QLabel>(mPicker, "mLabelDistance")->text(), label);
        QCOMPARE(child<kw::GradientGeometryWidget>(mPicker, "mWidgetGradient")->gradientType(), type);
        // Leaving radial or conical must also restore the label, so the way back to linear is
        // checked in each row.
        mPicker->setGradientType(0);
        QCOMPARE(child<QLabel>(mPicker, "mLabelDistance")->text(), QString("Distance:"));
        mPicker->setGradientSpread(2);
        QCOMPARE(mPicker->gradientSpread(), 2);
        QCOMPARE(child<kw::GradientGeometryWidget>(mPicker, "mWidgetGradient")->gradientSpread(), 2);
    }

    // The limit is the distance less 1 and is held as the focal spin box's maximum. A distance of
    // 20 gives 19, so a request for 30 stores 19.
    void distanceLimitsTheFocalDistance()
    {
        QSignalSpy focals(mPicker, SIGNAL(gradientFocalDistanceChanged(double)));
        mPicker->setGradientDistance(20);
        auto* focalSpin = child<QDoubleSpinBox>(mPicker, "mSpinFocalDistance");
        QCOMPARE(focalSpin->maximum(), 19.0);
        mPicker->setGradientFocalDistance(30);
        QCOMPARE(mPicker->gradientFocalDistance(), 19.0);
        QCOMPARE(focals.count(), 1);
        // A shorter distance cuts the focal distance, and says so.
        mPicker->setGradientDistance(10);
        QCOMPARE(mPicker->gradientFocalDistance(), 9.0);
        // The second signal comes from setting the distance alone: a maximum of 9 forces the
        // stored 19 down, and listeners must hear of it.
        QCOMPARE(focals.count(), 2);
        QCOMPARE(child<kw::GradientGeometryWidget>(mPicker, "mWidgetGradient")->gradientFocalDistance(), 9.0);
        // Below 1 the limit stays at 0 rather than going negative.
        mPicker->setGradientDistance(0.5);
        // 0.5 - 1 would be -0.5. A negative maximum would pull the minimum down with it, which is
        // why the minimum is checked as well.
        QCOMPARE(focalSpin->maximum(), 0.0);
        QCOMPARE(focalSpin->minimum(), 0.0);
        QCOMPARE(mPicker->gradientFocalDistance(), 0.0);
    }

    // Goes through three ways to edit the angle. Each time the spin box's value, rounded to two
    // decimals, is the one stored, reported and shown by the dial and the preview.
    void eachEditReportsOnceWithTheStoredValue()
    {
        mPicker->setGradientDistance(40);
        auto* preview = child<kw::GradientGeometryWidget>(mPicker, "mWidgetGradient");
        auto* dial = child<kw::RotationWidget>(mPicker, "mRotationWidget");
        QSignalSpy angles(mPicker, SIGNAL(gradientAngleChanged(double)));
        QSignalSpy distances(mPicker, SIGNAL(gradientDistanceChanged(double)));
        QSignalSpy whole(mPicker, SIGNAL(gradientChanged()));
        // Spin box: the dial and the preview follow, one report.
        mPicker->setGradientAngle(33.333);
        // 33.333 is rounded to 33.33 before it is reported, so listeners never see a value that
        // the getter would not return.
        QCOMPARE(angles.count(), 1);
        QCOMPARE(angles.at(0).at(0).toDouble(), 33.33);
        QCOMPARE(dial->angle(), 33.33);
        QCOMPARE(preview->gradientAngle(), 33.33);
        QCOMPARE(whole.count(), 1);
        // Dial: the spin box rounds, and the rounded value flows back.
        dial->setAngle(100.006);
        // The dial is set to 100.006 and then corrected to 100.01. The total rises by one only, so
        // writing back to the dial does not report a second time.
        QCOMPARE(angles.count(), 2);
        QCOMPARE(angles.at(1).at(0).toDouble(), 100.01);
        QCOMPARE(dial->angle(), 100.01);
        QCOMPARE(preview->gradientAngle(), 100.01);
        // Dragging the preview's handle: one angle and one distance per move.
        const QPoint centre(preview->width() / 2, preview->height() / 2);
        // Finds the handle from the distance of 40 set above and the current angle. Sine is
        // subtracted because y grows downwards: at 100.01 degrees the handle is about 7 left of
        // the centre and 39 above it.
        const QPointF handle(centre.x() + 40 * std::cos(100.01 * 3.1415926536 / 180),
                             centre.y() - 40 * std::sin(100.01 * 3.1415926536 / 180));
        angles.clear();
        distances.clear();
        whole.clear();
        QTest::mousePress(preview, Qt::LeftButton, Qt::NoModifier, handle.toPoint());
        moveTo(preview, centre + QPoint(0, 25));
        QCOMPARE(angles.count(), 1);
        QCOMPARE(distances.count(), 1);
        // One move changes two values, and each brings its own gradientChanged(): one for the
        // angle, one for the distance.
        QCOMPARE(whole.count(), 2);
        QCOMPARE(angles.at(0).at(0).toDouble(), mPicker->gradientAngle());
        QCOMPARE(mPicker->gradientDistance(), 25.0);
        // Straight below the centre is 270 degrees. Rounding to two decimals can shift the angle
        // by up to 0.005, so the tolerance is slightly more than that. The comparisons that follow
        // are exact, since all three controls must hold the same rounded number.
        QVERIFY(std::fabs(mPicker->gradientAngle() - 270.0) < 0.006);
        QCOMPARE(preview->gradientAngle(), mPicker->gradientAngle());
        QCOMPARE(dial->angle(), mPicker->gradientAngle());
        QTest::mouseRelease(preview, Qt::LeftButton, Qt::NoModifier, centre + QPoint(0, 25));
    }

    void stopControlsFollowTheSelection()
    {
        auto* stops = child<kw::GradientStopsWidget>(mPicker, "mWidgetGradientStops");
        auto* position = child<QDoubleSpinBox>(mPicker, "mSpinStopPosition");
        auto* colour = child<kw::ColorButton>(mPicker, "mButtonStopColor");
        QSignalSpy stopSignals(mPicker, SIGNAL(gradientStopsChanged(QGradientStops)));
        // The first two positions cannot be shown exactly in percent with two decimals: 1e-6
        // appears as 0.00 and 0.123456 as 12.35. If selecting a stop wrote the shown value back,
        // the comparison with this list would fail.
        const QGradientStops fine = {{1e-6, Qt::black}, {0.123456, Qt::green}, {1.0, Qt::white}};
        mPicker->setGradientStops(fine);
        QCOMPARE(child<kw::GradientGeometryWidget>(mPicker, "mWidgetGradient")->gradientStops(), stops->stops());
        QCOMPARE(stopSignals.count(), 1);
        stops->setFocus();
        // Right moves the selection from the first stop to the second and leaves its position
        // alone.
        QTest::keyClick(stops, Qt::Key_Right);
        // Shown rounded, kept exact: selecting a stop does not move it.
        QCOMPARE(position->value(), 12.35);
        QCOMPARE(colour->color(), QColor(Qt::green));
        QTest::keyClick(stops, Qt::Key_Left);
        QCOMPARE(position->value(), 0.0);
        QCOMPARE(mPicker->gradientStops(), fine);
        // Still the one signal from setGradientStops(): moving the selection fills the controls
        // but is not an edit.
        QCOMPARE(stopSignals.count(), 1);
        QTest::keyClick(stops, Qt::Key_Right);
        // Typing into the box is an edit: the stop takes the value.
        position->selectAll();
        // The box may report 5 on the way to 50, so the check below takes the last signal and does
        // not count them. The stop keeps index 1 on the way, as 0.05 is still above the first
        // stop.
        QTest::keyClicks(position, "50");
        QCOMPARE(stops->stopPosition(1), 0.5);
        QCOMPARE(stopSignals.last().at(0).value<QGradientStops>(), stops->stops());
        // The colour is tested both ways: the button changes the selected stop, and then a change
        // to that stop updates the button.
        colour->setColor(QColor(1, 2, 3));
        QCOMPARE(stops->stopColor(1), QColor(1, 2, 3));
        stops->setStopColor(1, QColor(4, 5, 6));
        QCOMPARE(colour->color(), QColor(4, 5, 6));
        QCOMPARE(mPicker->gradientStops(), stops->stops());
    }

    // Each step of a stop's drag is one change, to where the pointer is.
    void draggingAStopReportsOncePerStep()
    {
        auto* stops = child<kw::GradientStopsWidget>(mPicker, "mWidgetGradientStops");
        auto* position = child<QDoubleSpinBox>(mPicker, "mSpinStopPosition");
        mPicker->setGradientStops({{0.0, Qt::black}, {0.5, Qt::green}, {1.0, Qt::white}});
        // The track leaves 6 pixels free at each end, so a pointer at x stands for the position (x
        // - 6) / usable. The press at usable / 2 hits the middle stop at 0.5.
        const int usable = stops->width() - 12;
        const int row = stops->height() - 10;
        QSignalSpy stopSignals(mPicker, SIGNAL(gradientStopsChanged(QGradientStops)));
        QTest::mousePress(stops, Qt::LeftButton, Qt::NoModifier, QPoint(6 + usable / 2, row));
        QCOMPARE(stops->selectedStop(), 1);
        for (int step = 1; step <= 3; ++step) {
            // Each step is 7 pixels further from the press point, not from the previous step's
            // rounded value.
            const int x = 6 + usable / 2 + 7 * step;
            dragTo(stops, QPoint(x, row));
            // The count equals the step number from the first step on, so the press itself must
            // not have reported a change.
            QCOMPARE(stopSignals.count(), step);
            QCOMPARE(stops->stopPosition(1), double(x - 6) / usable);
            // The box shows percent with two decimals: scaling by 10000, rounding and dividing by
            // 100 gives the same rounding. The stop itself keeps the exact fraction.
            QCOMPARE(position->value(), std::round(double(x - 6) / usable * 10000) / 100);
        }
        QTest::mouseRelease(stops, Qt::LeftButton, Qt::NoModifier, QPoint(6 + usable / 2 + 21, row));
    }

    // Angles wrap into [0, 360) as everywhere else; 360 itself is 0.
    void anglesWrapIntoOneTurn()
    {
        auto* dial = child<kw::RotationWidget>(mPicker, "mRotationWidget");
        auto* preview = child<kw::GradientGeometryWidget>(mPicker, "mWidgetGradient");
        auto* spin = child<QDoubleSpinBox>(mPicker, "mSpinAngle");
        QSignalSpy angles(mPicker, SIGNAL(gradientAngleChanged(double)));
        // The cases run in this order on one picker, so each starts from the result before it.
        // 359.999 first rounds to 360.00 and then wraps to 0, while 725.5 loses two turns and
        // leaves 5.5.
        const struct
        {
            double set;
            double stored;
        } cases[] = {{-90, 270}, {370, 10}, {-720, 0}, {359.999, 0}, {725.5, 5.5}, {360, 0}};
        double previous = mPicker->gradientAngle();
        for (const auto& c : cases) {
            const int before = angles.count();
            mPicker->setGradientAngle(c.set);
            QCOMPARE(mPicker->gradientAngle(), c.stored);
            QCOMPARE(dial->angle(), c.stored);
            QCOMPARE(preview->gradientAngle(), c.stored);
            // A signal is due only if the stored angle differs from the previous one. 359.999
            // comes after -720, and both store 0, so it must be silent; 360 comes after 5.5 and
            // reports 0.
            QCOMPARE(angles.count(), before + (c.stored != previous ? 1 : 0));
            if (c.stored != previous)
                QCOMPARE(angles.last().at(0).toDouble(), c.stored);
            previous = c.stored;
        }
        // Typed as 360 into the box: the same as 0.
        mPicker->setGradientAngle(45);
        // The angle was moved to 45 first, so that ending at 0 is a real change with a signal to
        // look at.
        angles.clear();
        spin->selectAll();
        QTest::keyClicks(spin, "360");
        QCOMPARE(mPicker->gradientAngle(), 0.0);
        QCOMPARE(dial->angle(), 0.0);
        QCOMPARE(angles.last().at(0).toDouble(), 0.0);
        // Looks at the reports from half-typed values too, since no listener may receive 360 at
        // any point.
        for (const QList<QVariant>& emitted : angles)
            QVERIFY(emitted.at(0).toDouble() < 360.0);
    }

    // The reference gradient has its own values and signals. Its setters refuse bad input where
    // the edited gradient's would limit it, and changing it must not disturb the gradient being
    // edited.
    void referenceGradient()
    {
        QSignalSpy angles(mPicker, SIGNAL(referenceGradientAngleChanged(double)));
        QSignalSpy focals(mPicker, SIGNAL(referenceGradientFocalDistanceChanged(double)));
        QSignalSpy stops(mPicker, SIGNAL(referenceGradientStopsChanged(QGradientStops)));
        QSignalSpy whole(mPicker, SIGNAL(referenceGradientChanged()));
        QSignalSpy edited(mPicker, SIGNAL(gradientChanged()));
        mPicker->setReferenceGradientAngle(-30);
        // Angles do wrap here: -30 + 360 = 330. Setting 330 afterwards is therefore no change.
        QCOMPARE(mPicker->referenceGradientAngle(), 330.0);
        QCOMPARE(angles.at(0).at(0).toDouble(), 330.0);
        mPicker->setReferenceGradientAngle(330);
        QCOMPARE(angles.count(), 1);
        mPicker->setReferenceGradientDistance(30);
        // 40 is above the limit of 30 - 1 = 29. Limiting it would store 29 and send a signal, so
        // the count of 0 shows that the value is refused. The 29 set afterwards is accepted.
        mPicker->setReferenceGradientFocalDistance(40);
        mPicker->setReferenceGradientFocalDistance(-1);
        QCOMPARE(focals.count(), 0);
        mPicker->setReferenceGradientFocalDistance(29);
        QCOMPARE(focals.count(), 1);
        mPicker->setReferenceGradientDistance(-1);
        QCOMPARE(mPicker->referenceGradientDistance(), 30.0);
        // A single stop is refused, and the stops signal waits for the valid two-stop list.
        mPicker->setReferenceGradientStops({{0.5, Qt::red}});
        QCOMPARE(stops.count(), 0);
        mPicker->setReferenceGradientStops(kRedBlue);
        mPicker->setReferenceGradientType(2);
        mPicker->setReferenceGradientType(3);
        mPicker->setReferenceGradientSpread(1);
        QCOMPARE(stops.count(), 1);
        // The five changes are angle, focal distance, stops, type and spread. Setting the distance
        // to 30 adds none, so 30 is already the reference distance at the start. Type 3 is
        // refused.
        QCOMPARE(whole.count(), 5);
        QCOMPARE(edited.count(), 0);
        // The reference button reverts the edited gradient.
        QTest::mouseClick(child<QWidget>(mPicker, "mButtonReferenceGradient"), Qt::LeftButton);
        // The click copies all six reference values into the edited gradient. Type 2 is conical,
        // which hides the distance controls, but both distances are still carried over.
        QCOMPARE(mPicker->gradientType(), 2);
        QCOMPARE(mPicker->gradientSpread(), 1);
        QCOMPARE(mPicker->gradientAngle(), 330.0);
        QCOMPARE(mPicker->gradientDistance(), 30.0);
        QCOMPARE(mPicker->gradientFocalDistance(), 29.0);
        QCOMPARE(mPicker->gradientStops(), kRedBlue);
        // The click only reverts; it must not also open a modal picker.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A gradient may have a distance of 0; reverting to it gives 0.
    void zeroReferenceDistanceIsKept()
    {
        QSignalSpy distances(mPicker, SIGNAL(referenceGradientDistanceChanged(double)));
        mPicker->setReferenceGradientDistance(0);
        QCOMPARE(mPicker->referenceGradientDistance(), 0.0);
        QCOMPARE(distances.count(), 1);
        QCOMPARE(distances.at(0).at(0).toDouble(), 0.0);
        // A value other than 0 is set first, so the revert to 0 can be seen.
        mPicker->setGradientDistance(50);
        QTest::mouseClick(child<QWidget>(mPicker, "mButtonReferenceGradient"), Qt::LeftButton);
        QCOMPARE(mPicker->gradientDistance(), 0.0);
    }

    // Hiding the geometry controls affects only what is shown. The angle is kept, can still be set
    // while they are hidden, and the stops editor stays available.
    void hiddenGeometryLeavesTheStops()
    {
        mPicker->setGradientAngle(12);
        mPicker->hideGradientGeometryWidgets();
        QVERIFY(!mPicker->areGradientGeometryWidgetsVisible());
        QVERIFY(!child<QWidget>(mPicker, "mWidgetGradient")->isVisible());
        QVERIFY(!child<QWidget>(mPicker, "mContainerGradientGeometry")->isVisible());
        QVERIFY(child<QWidget>(mPicker, "mWidgetGradientStops")->isVisible());
        QCOMPARE(mPicker->gradientAngle(), 12.0);
        mPicker->setGradientAngle(13);
        QCOMPARE(mPicker->gradientAngle(), 13.0);
        mPicker->showGradientGeometryWidgets();
        QVERIFY(child<QWidget>(mPicker, "mWidgetGradient")->isVisible());
    }

    // Dialog.

    void dialogKeepsItsPlace()
    {
        // The settings are shared by the whole run and Qt Test calls the slots in the order they
        // are declared. A test that shows a dialog must therefore stay below this one, or a place
        // would already be stored.
        kc::ConfigurationManager* settings = kc::ConfigurationManager::instance();
        // The first dialog of the run: nothing stored yet.
        QVERIFY(!settings->value("gradientPicker/x", QVariant()).isValid());
        // Declared before the dialogs on purpose. Locals are destroyed in reverse order, so each
        // dialog goes before its parent; otherwise the parent would delete a child that lives on
        // the stack.
        QWidget parent;
        parent.setGeometry(100, 100, 600, 450);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QPoint placed;
        QSize size;
        {
            GradientPickerDialog first(&parent);
            // With nothing stored, the dialog opens at its minimum size.
            QCOMPARE(first.size(), first.minimumSize());
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            // Unplaced: centred over its parent, not pinned to a corner.
            QVERIFY(centredOver(first, parent));
            first.setGeometry(40, 50, 560, 540);
            // setGeometry() places the inside of the window while pos() includes the frame, so
            // pos() need not be (40, 50). It is read back here to compare like with like.
            placed = first.pos();
            size = first.size();
        }
        // The first dialog was destroyed at the end of its block, so the stored width is read
        // after its whole life.
        QCOMPARE(settings->value("gradientPicker/width", 0).toInt(), 560);
        {
            // Never shown: it leaves the stored place alone.
            GradientPickerDialog unseen(&parent);
            // A position of (300, 300) must not reach the settings. The second dialog proves it by
            // opening at the first one's place.
            unseen.move(300, 300);
        }
        GradientPickerDialog second(&parent);
        QCOMPARE(second.pos(), placed);
        QCOMPARE(second.size(), size);
        // A place that no screen shows any more is not taken.
        settings->setValue("gradientPicker/x", -50000);
        GradientPickerDialog third(&parent);
        // Qt sets WA_Moved when a window is given a position explicitly. Without it the position
        // is still chosen on showing, so the dialog is not left off screen.
        QVERIFY(!third.testAttribute(Qt::WA_Moved));
    }

    void dialogForm()
    {
        GradientPickerDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Gradient Picker"));
        QVERIFY(dialog.isModal());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        auto* library = child<QToolButton>(&dialog, "mButtonLibrary");
        QCOMPARE(library->toolTip(), QString("Gradient Library"));
        // An instant popup opens on the press, not on the release, which matches the dialog's slot
        // for the library button's pressed signal.
        QCOMPARE(library->popupMode(), QToolButton::InstantPopup);
        QCOMPARE(child<QToolButton>(&dialog, "mButtonSave")->toolTip(),
                 QString("Save the current gradient to the library"));
        QVERIFY(child<GradientPickerWidget>(&dialog, "mWidgetPicker"));
        QVERIFY(dialog.findChild<kw::GradientPresetPopUp*>());
    }

    // The dialog repeats the signals of the picker inside it. Counting them catches a signal
    // connected twice or passed on by two routes.
    void dialogPassesSignalsOnOnce()
    {
        GradientPickerDialog dialog;
        QSignalSpy angles(&dialog, SIGNAL(gradientAngleChanged(double)));
        QSignalSpy stops(&dialog, SIGNAL(gradientStopsChanged(QGradientStops)));
        QSignalSpy whole(&dialog, SIGNAL(gradientChanged()));
        QSignalSpy referenceAngles(&dialog, SIGNAL(referenceGradientAngleChanged(double)));
        QSignalSpy referenceWhole(&dialog, SIGNAL(referenceGradientChanged()));
        dialog.setGradientAngle(20);
        QCOMPARE(angles.count(), 1);
        QCOMPARE(whole.count(), 1);
        dialog.setGradientStops(kRedBlue);
        QCOMPARE(stops.count(), 1);
        QCOMPARE(dialog.gradientStops(), kRedBlue);
        QCOMPARE(whole.count(), 2);
        dialog.setReferenceGradientAngle(45);
        QCOMPARE(referenceAngles.count(), 1);
        QCOMPARE(referenceWhole.count(), 1);
        // Still 2: a change to the reference gradient has its own whole-gradient signal and must
        // not count as an edit.
        QCOMPARE(whole.count(), 2);
        QCOMPARE(dialog.referenceGradientAngle(), 45.0);
        dialog.hideGradientGeometryWidgets();
        QVERIFY(!dialog.areGradientGeometryWidgetsVisible());
    }

    void dialogSavesToThePresets()
    {
        GradientPickerDialog dialog;
        dialog.setGradientType(1);
        dialog.setGradientDistance(25);
        dialog.setGradientStops(kRedBlue);
        kw::KorvaGradientCollectionModel* model = kc::PresetManager::instance()->gradientPresetModel();
        // The model belongs to a shared manager and outlives the dialog, so rows are counted
        // relative to this number and not from 0.
        const int rows = model->rowCount();
        auto* save = child<QToolButton>(&dialog, "mButtonSave");
        // A cancelled first prompt saves nothing, so the row count must stay the same.
        answerPrompts({QString()});
        save->click();
        QCOMPARE(model->rowCount(), rows);
        // The first prompt asks for the name and the second for a description. Cancelling only the
        // second still saves the preset, with an empty description.
        answerPrompts({QString("Sunset"), QString()});
        save->click();
        QCOMPARE(model->rowCount(), rows + 1);
        // The new preset is appended, so its index is the row count from before the save.
        const QModelIndex row = model->index(rows, 0);
        using Model = kw::KorvaGradientCollectionModel;
        QCOMPARE(row.data(Model::NameRole).toString(), QString("Sunset"));
        QVERIFY(row.data(Model::DescriptionRole).toString().isEmpty());
        QCOMPARE(row.data(Model::TypeRole).toInt(), 1);
        QCOMPARE(row.data(Model::DistanceRole).toDouble(), 25.0);
        // The model hands out the stops as text, so this also checks that converting them to text
        // and back loses nothing.
        QCOMPARE(KorvaGradient::stringToStops(row.data(Model::StopsRole).toString()), kRedBlue);
    }

    void dialogTakesPresets()
    {
        GradientPickerDialog dialog;
        KorvaGradient preset;
        preset.setType(KorvaGradient::Conical);
        preset.setAngle(90);
        preset.setStops(kRedBlue);
        // Without geometry the preset gives only its stops: its conical type and its angle of 90
        // are ignored and the dialog keeps 0 for both.
        preset.setHasGeometry(false);
        // Calls the slot by name. The argument type must be spelt as moc recorded it, without its
        // namespace, or the call finds no match and returns false.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "On_mGradientPresetPopUp_gradientSelected",
                                          Q_ARG(KorvaGradient, preset)));
        QCOMPARE(dialog.gradientType(), 0);
        QCOMPARE(dialog.gradientAngle(), 0.0);
        QCOMPARE(dialog.gradientStops(), kRedBlue);
        preset.setHasGeometry(true);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "On_mGradientPresetPopUp_gradientSelected",
                                          Q_ARG(KorvaGradient, preset)));
        // The same preset with geometry now brings its type and angle too.
        QCOMPARE(dialog.gradientType(), 2);
        QCOMPARE(dialog.gradientAngle(), 90.0);
    }

    void dialogLibraryButtonOpensThePopUp()
    {
        GradientPickerDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* library = child<QToolButton>(&dialog, "mButtonLibrary");
        // Only a press is sent before the check, as the pop-up has to be open before the button is
        // released.
        QTest::mousePress(library, Qt::LeftButton);
        auto* popUp = dialog.findChild<kw::GradientPresetPopUp*>();
        QVERIFY(popUp->isVisible());
        QTest::mouseRelease(library, Qt::LeftButton);
        popUp->close();
    }

    // Factories and signatures.

    void factories_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::newRow("createGradientStopsWidget") << "createGradientStopsWidget"
                                                   << "GradientStopsWidget";
        QTest::newRow("createGradientPickersWidget") << "createGradientPickersWidget"
                                                     << "GradientPickerWidget";
        QTest::newRow("createGradientPickersDialog") << "createGradientPickersDialog"
                                                     << "GradientPickerDialog";
        QTest::newRow("createGradientButton") << "createGradientButton"
                                              << "GradientButton";
    }

    void factories()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        // The parent owns whatever the factory makes and deletes it at the end of the row.
        QWidget parent;
        QWidget* made = nullptr;
        if (name == "createGradientStopsWidget")
            made = kc::createGradientStopsWidget(&parent);
        else if (name == "createGradientPickersWidget")
            made = kc::createGradientPickersWidget(&parent);
        else if (name == "createGradientPickersDialog")
            made = kc::createGradientPickersDialog(&parent);
        else
            made = kc::createGradientButton(&parent);
        // Qt's class name includes the namespaces, so this pins where the class lives as well as
        // what it is called.
        QCOMPARE(QString::fromLatin1(made->metaObject()->className()),
                 QStringLiteral("korvadesk::common::widgets::") + className);
        QCOMPARE(made->parent(), &parent);
        QVERIFY(!made->isVisible());
        QLibrary library(QStringLiteral(KORVA_OUTPUT_DIR "/libkorvadesk.common.so"));
        // Builds the Itanium C++ ABI name of a function in korvadesk::common that takes a QWidget
        // pointer. Names carry their length in front, so createGradientButton, with 20 letters,
        // gives _ZN9korvadesk6common20createGradientButtonEP7QWidget. The return type is not part
        // of that name, so the lookup does not check it.
        const QByteArray symbol
            = "_ZN9korvadesk6common" + QByteArray::number(name.size()) + name.toLatin1() + "EP7QWidget";
        QVERIFY2(library.resolve(symbol.constData()), symbol.constData());
    }

    // Lists the signatures as text, because connections made with SIGNAL and SLOT are matched as
    // text at run time. Renaming one would still compile and break them without an error from the
    // compiler.
    void signatures_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QStringList>("signalList");
        QTest::addColumn<QStringList>("slotList");
        const QStringList edited = {"gradientTypeChanged(int)",
                                    "gradientSpreadChanged(int)",
                                    "gradientAngleChanged(double)",
                                    "gradientDistanceChanged(double)",
                                    "gradientFocalDistanceChanged(double)",
                                    "gradientStopsChanged(QGradientStops)",
                                    "gradientChanged()"};
        // Adds a reference twin for each signal: gradientTypeChanged(int) gets a capital first
        // letter and a prefix, and becomes referenceGradientTypeChanged(int).
        QStringList both = edited;
        for (const QString& s : edited) {
            QString r = s;
            r[0] = r.at(0).toUpper();
            both.append("reference" + r);
        }
        QStringList setters
            = {"setGradientType(int)",        "setGradientSpread(int)",           "setGradientAngle(double)",
               "setGradientDistance(double)", "setGradientFocalDistance(double)", "setGradientStops(QGradientStops)"};
        // Loops over a copy because the body appends to the list itself. Each string is copied as
        // well, since replace() changes it in place. The six setters become twelve.
        for (const QString& s : QStringList(setters))
            setters.append(QString(s).replace("setGradient", "setReferenceGradient"));
        setters << "showGradientGeometryWidgets()"
                << "hideGradientGeometryWidgets()";
        QTest::newRow("GradientStopsWidget")
            << "GradientStopsWidget"
            << QStringList({"stopsChanged(QGradientStops)", "selectedStopChanged(int)",
                            "selectedStopPositionChanged(double)", "selectedStopColorChanged(QColor)"})
            << QStringList({"setStops(QGradientStops)", "setBackgroundColor1(QColor)", "setBackgroundColor2(QColor)",
                            "setShowStops(bool)", "setCanEditStops(bool)", "setStopPosition(int,double)",
                            "setStopColor(int,QColor)", "On_ColorPicker_colorChanged(QColor)"});
        QTest::newRow("GradientGeometryWidget")
            << "GradientGeometryWidget"
            << QStringList({"gradientAngleChanged(double)", "gradientDistanceChanged(double)",
                            "gradientFocalDistanceChanged(double)"})
            << (QStringList(setters.mid(0, 6)) << "setBackgroundColor1(QColor)"
                                               << "setBackgroundColor2(QColor)");
        QTest::newRow("GradientPickerWidget") << "GradientPickerWidget" << both << setters;
        QTest::newRow("GradientPickerDialog")
            << "GradientPickerDialog" << both
            << (QStringList(setters) << "on_mButtonLibrary_pressed()"
                                     << "on_mButtonSave_clicked()"
                                     << "On_mGradientPresetPopUp_gradientSelected(KorvaGradient)");
    }

    void signatures()
    {
        QFETCH(QString, widget);
        QFETCH(QStringList, signalList);
        QFETCH(QStringList, slotList);
        static const QHash<QString, const QMetaObject*> classes = {
            {"GradientStopsWidget", &kw::GradientStopsWidget::staticMetaObject},
            {"GradientGeometryWidget", &kw::GradientGeometryWidget::staticMetaObject},
            {"GradientPickerWidget", &kw::GradientPickerWidget::staticMetaObject},
            {"GradientPickerDialog", &kw::GradientPickerDialog::staticMetaObject},
        };
        const QMetaObject* meta = classes.value(widget);
        // A name missing from the table gives a null pointer, which has to stop the row before the
        // lookups below use it.
        QVERIFY(meta);
        // Both lookups return -1 when no signature matches exactly, and they search inherited ones
        // as well.
        for (const QString& s : signalList)
            QVERIFY2(meta->indexOfSignal(s.toLatin1()) >= 0, qPrintable(s));
        for (const QString& s : slotList)
            QVERIFY2(meta->indexOfSlot(s.toLatin1()) >= 0, qPrintable(s));
    }

    // Sends one list through two connections by string: the stops editor sets the button, and the
    // button's own signal sets the picker. Both new widgets are children of the picker and go with
    // it in cleanup().
    void stopsChainByString()
    {
        // As a plug-in wires a stops editor to a gradient button.
        kw::GradientStopsWidget* stops = kc::createGradientStopsWidget(mPicker);
        kw::GradientButton* button = kc::createGradientButton(mPicker);
        // A connection by string that does not match only prints a warning and returns false, so
        // the result of each connect is checked.
        QVERIFY(connect(stops, SIGNAL(stopsChanged(QGradientStops)), button, SLOT(setGradientStops(QGradientStops))));
        QVERIFY(connect(button, SIGNAL(gradientStopsChanged(QGradientStops)), mPicker,
                        SLOT(setGradientStops(QGradientStops))));
        stops->setStops(kRedBlue);
        QCOMPARE(button->gradientStops(), kRedBlue);
        QCOMPARE(mPicker->gradientStops(), kRedBlue);
    }
};

// As the class is defined in a source file, its moc output is included after it; without that the
// meta-object code for Q_OBJECT would be missing at link time.
KORVA_TEST_MAIN(GradientPickerTest)
#include "tst_gradientpicker.moc"
