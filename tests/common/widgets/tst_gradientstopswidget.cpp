/*
 * Drives a GradientStopsWidget through its public calls and through synthetic mouse and key
 * events, then checks its stops, selection, signals and rendered pixels. Each test gets a fresh
 * widget inside a shown window, so a test starts from the default black and white pair and builds
 * its own state from there. Signal spies are created after that setup, which lets their counts
 * cover just the step being tested. Tests that open the modal colour picker queue a script first,
 * because the event that opens the dialog does not return until the dialog is closed.
 */
#include "widgets/colorpickerdialog.h"
#include "widgets/gradientstopswidget.h"
#include "widgets/widgetfactory.h"

#include <QtTest>

#include "testmain.h"

#include "paintcounter.h"

#include <functional>

using korvadesk::common::widgets::ColorPickerDialog;
using korvadesk::common::widgets::GradientStopsWidget;

namespace {

// The widget is 212 x 50: bar x 6..205, stop x = 6 + p * 200, strip
// rows 32..49.
const int kStripY = 40;

// Maps a stop position to the x of its pin, in widget pixels: 0.25 gives 6 + 50 = 56 and 1.0 gives
// 206.
int stopX(double p)
{
    return 6 + qRound(p * 200);
}

// Delivers the move straight to the widget and returns once it is handled. The default held left
// button makes it a drag; pass Qt::NoButton for a plain hover. The changed-button argument is
// NoButton since a move presses nothing.
void moveTo(QWidget* w, const QPoint& p, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Runs `edit` on each colour picker that opens, then closes it with `accept`.
struct PickerScript
{
    // Indexed by the order in which dialogs open; a dialog beyond the end is closed unedited.
    QList<std::function<void(ColorPickerDialog*)>> edits;
    // Its length also sets how many dialogs are handled, because arm() queues itself again just
    // while another entry remains.
    QList<bool> accepts;
    int opened = 0;

    // Call this before the event that opens the picker. The zero timer then fires inside the
    // dialog's own event loop, where the dialog is the active modal widget. The callback keeps a
    // pointer to this script, so the script must outlive it.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<ColorPickerDialog*>(QApplication::activeModalWidget());
            // Without a picker on screen nothing is counted or queued again, so the test's check
            // of `opened` reports the mismatch.
            if (!dialog)
                return;
            const int index = opened++;
            if (index < edits.size())
                edits.at(index)(dialog);
            // Queue the next round before closing this dialog: a following picker may open and
            // block as soon as this one returns. With two entries, index 0 queues again (1 < 2)
            // and index 1 does not (2 < 2).
            if (index + 1 < accepts.size())
                arm();
            // value() yields false past the end of the list, so a dialog without an entry is
            // rejected.
            if (accepts.value(index))
                dialog->accept();
            else
                dialog->reject();
        });
    }
};

} // namespace

class GradientStopsWidgetTest : public QObject
{
    Q_OBJECT

private:
    // Owned by mWindow through the parent link, so cleanup() deletes just the window.
    GradientStopsWidget* mWidget = nullptr;
    QWidget* mWindow = nullptr;

    // Three distinct colours, so a stop can still be recognised after a move has changed its
    // index.
    const QGradientStops threeStops = {{0.0, QColor(0, 0, 0)}, {0.5, QColor(255, 0, 0)}, {1.0, QColor(255, 255, 255)}};

private slots:
    void init()
    {
        mWindow = new QWidget;
        mWidget = korvadesk::common::createGradientStopsWidget(mWindow);
        // Deleting the window frees the widget only if the factory really made it a child.
        QCOMPARE(mWidget->parent(), mWindow);
        // At this width one pixel is 0.005 of the range, so 0.25, 0.5 and 0.75 fall on whole
        // pixels and mouse positions can be compared with exact values.
        mWidget->setGeometry(0, 0, 212, 50);
        mWindow->resize(212, 50);
        mWindow->show();
        // Wait until the window is exposed, so that the painting and input tests work on a widget
        // that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }

    void cleanup()
    {
        delete mWindow;
        mWindow = nullptr;
    }

    void defaults()
    {
        QCOMPARE(mWidget->stops(), QGradientStops({{0.0, QColor(0, 0, 0, 255)}, {1.0, QColor(255, 255, 255, 255)}}));
        QCOMPARE(mWidget->selectedStop(), 0);
        QVERIFY(mWidget->showStops());
        QVERIFY(mWidget->canEditStops());
        QVERIFY(mWidget->hasMouseTracking());
        // Index -1 stands for the selected stop, here stop 0 at 0.0. An index past the end gives
        // -1.0, which cannot be mistaken for a real position.
        QCOMPARE(mWidget->stopPosition(-1), 0.0);
        QCOMPARE(mWidget->stopPosition(2), -1.0);
        QVERIFY(!mWidget->stopColor(5).isValid());
        QCOMPARE(mWidget->stopColor(1), QColor(Qt::white));
    }

    void setStops()
    {
        mWidget->setStops(threeStops);
        // Moves the stops away from threeStops and selects stop 1, so that a later reset to stop 0
        // can be noticed.
        mWidget->setStopPosition(2, 0.9);
        QTest::keyClick(mWidget, Qt::Key_Right);
        QCOMPARE(mWidget->selectedStop(), 1);
        QSignalSpy stops(mWidget, SIGNAL(stopsChanged(QGradientStops)));
        QSignalSpy selected(mWidget, SIGNAL(selectedStopChanged(int)));
        // Equal: nothing happens, the selection stays.
        mWidget->setStops(mWidget->stops());
        QCOMPARE(stops.count(), 0);
        QCOMPARE(mWidget->selectedStop(), 1);
        // Empty or broken vectors are refused.
        mWidget->setStops(QGradientStops());
        // One bad entry is enough to refuse the whole vector: a NaN position here, an invalid
        // colour in the next call.
        mWidget->setStops({{std::nan(""), Qt::red}, {1.0, Qt::blue}});
        mWidget->setStops({{0.0, QColor()}, {1.0, Qt::blue}});
        QCOMPARE(stops.count(), 0);
        // A new vector resets the selection and is stored sorted.
        mWidget->setStops({{0.7, Qt::red}, {0.1, Qt::blue}});
        QCOMPARE(mWidget->stops(), QGradientStops({{0.1, QColor(Qt::blue)}, {0.7, QColor(Qt::red)}}));
        QCOMPARE(mWidget->selectedStop(), 0);
        QCOMPARE(stops.count(), 1);
        // The selection goes from 1 back to 0, which is reported once with the new index.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 0);
        QCOMPARE(stops.at(0).at(0).value<QGradientStops>(), mWidget->stops());
    }

    // `positions` lists the stops in order after the move, `selected` is the index expected then,
    // and `positionSignals` counts selectedStopPositionChanged. A moved stop lands behind one at
    // an equal position: 1.7 is clamped to 1.0 and goes from index 1 to 2, past the stop already
    // there.
    void setStopPosition_data()
    {
        QTest::addColumn<int>("stop");
        QTest::addColumn<double>("pos");
        QTest::addColumn<QList<double>>("positions");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("positionSignals");
        // Stop 1 is selected beforehand.
        QTest::newRow("selected past the end") << 1 << 1.7 << QList<double>{0.0, 1.0, 1.0} << 2 << 1;
        // The selection follows the stop, not the index: the selected stop stays at 0.5 but is
        // pushed from index 1 to 2.
        QTest::newRow("other stop before the selected") << 2 << 0.25 << QList<double>{0.0, 0.25, 0.5} << 2 << 0;
        QTest::newRow("first stop after the selected") << 0 << 0.75 << QList<double>{0.5, 0.75, 1.0} << 0 << 0;
        // Clamped to 0.0, the stop ties with stop 0 and stays behind it, so its index remains 1.
        QTest::newRow("negative") << 1 << -3.0 << QList<double>{0.0, 0.0, 1.0} << 1 << 1;
        QTest::newRow("out of range index") << 3 << 0.3 << QList<double>{0.0, 0.5, 1.0} << 1 << 0;
        QTest::newRow("same position") << 1 << 0.5 << QList<double>{0.0, 0.5, 1.0} << 1 << 0;
    }

    void setStopPosition()
    {
        QFETCH(int, stop);
        QFETCH(double, pos);
        QFETCH(QList<double>, positions);
        QFETCH(int, selected);
        QFETCH(int, positionSignals);
        mWidget->setStops(threeStops);
        QTest::keyClick(mWidget, Qt::Key_Right);
        // Read before the move, because afterwards the same index may belong to another stop.
        const QColor moved = mWidget->stopColor(stop);
        QSignalSpy positionSpy(mWidget, SIGNAL(selectedStopPositionChanged(double)));
        QSignalSpy selectedSpy(mWidget, SIGNAL(selectedStopChanged(int)));
        mWidget->setStopPosition(stop, pos);
        QList<double> got;
        for (const QGradientStop& s : mWidget->stops())
            got.append(s.first);
        QCOMPARE(got, positions);
        QCOMPARE(mWidget->selectedStop(), selected);
        QCOMPARE(positionSpy.count(), positionSignals);
        // Even where the index shifts, the same stop stays selected, so selectedStopChanged stays
        // silent.
        QCOMPARE(selectedSpy.count(), 0);
        if (positionSignals) {
            // The signal carries the clamped position, not the requested one: 1.7 arrives as 1.0.
            QCOMPARE(positionSpy.at(0).at(0).toDouble(), std::clamp(pos, 0.0, 1.0));
            QCOMPARE(mWidget->stopColor(-1), moved);
        }
    }

    void setStopColor()
    {
        QSignalSpy stops(mWidget, SIGNAL(stopsChanged(QGradientStops)));
        QSignalSpy colors(mWidget, SIGNAL(selectedStopColorChanged(QColor)));
        mWidget->setStopColor(1, Qt::green);
        QCOMPARE(stops.count(), 1);
        // Stop 0 is selected by default, so recolouring stop 1 reports new stops but no new
        // selected colour.
        QCOMPARE(colors.count(), 0);
        mWidget->setStopColor(0, Qt::red);
        QCOMPARE(colors.count(), 1);
        QCOMPARE(colors.at(0).at(0).value<QColor>(), QColor(Qt::red));
        mWidget->setStopColor(0, Qt::red);
        // Unlike in the getters, -1 does not mean the selected stop here. This call, the repeated
        // red and index 2 leave the count at the two real changes.
        mWidget->setStopColor(-1, Qt::blue);
        mWidget->setStopColor(2, Qt::blue);
        QCOMPARE(stops.count(), 2);
    }

    void colorAt()
    {
        mWidget->setStops({{0.0, QColor(0, 0, 0, 255)}, {1.0, QColor(255, 0, 0, 255)}});
        // Halfway between 0 and 255 is 127.5; the margin leaves room for rounding in the ramp.
        QVERIFY(std::abs(mWidget->colorAt(0.5f).red() - 128) <= 2);
        QCOMPARE(mWidget->colorAt(0.0f), QColor(0, 0, 0));
        QVERIFY(mWidget->colorAt(1.0f).red() >= 254);
        // Out of range never reads outside the ramp.
        QCOMPARE(mWidget->colorAt(7.0f), mWidget->colorAt(1.0f));
        // NaN has no place in the range and is answered with the first colour.
        QCOMPARE(mWidget->colorAt(std::nanf("")), mWidget->colorAt(0.0f));
    }

    void leftPressSelectsAndDrags()
    {
        mWidget->setStops(threeStops);
        QSignalSpy selected(mWidget, SIGNAL(selectedStopChanged(int)));
        QSignalSpy positions(mWidget, SIGNAL(selectedStopPositionChanged(double)));
        // Four pixels beside the pin's tip still hits the pin, so the stop is selected and no new
        // one is added.
        QTest::mousePress(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(stopX(0.5) + 4, kStripY));
        QCOMPARE(mWidget->selectedStop(), 1);
        QCOMPARE(selected.count(), 1);
        // Dragged past its right neighbour, and beyond the bar.
        moveTo(mWidget, QPoint(300, 0));
        QCOMPARE(mWidget->selectedStop(), 2);
        QCOMPARE(mWidget->stopPosition(-1), 1.0);
        QCOMPARE(mWidget->stopColor(-1), QColor(255, 0, 0));
        QCOMPARE(positions.last().at(0).toDouble(), 1.0);
        // A drag under way ignores the row, so y 10 outside the strip still counts. The position
        // comes from the pointer itself, (56 - 6) / 200 = 0.25, without keeping the 4 pixel offset
        // of the press.
        moveTo(mWidget, QPoint(stopX(0.25), 10));
        QCOMPARE(mWidget->selectedStop(), 1);
        QCOMPARE(mWidget->stopPosition(-1), 0.25);
        // A second press while dragging is ignored.
        QTest::mousePress(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(stopX(1.0), kStripY));
        QCOMPARE(mWidget->selectedStop(), 1);
        QTest::mouseRelease(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(stopX(0.25), 10));
        // After the release a move without buttons must leave the stop where it was dropped.
        moveTo(mWidget, QPoint(stopX(0.75), kStripY), Qt::NoButton);
        QCOMPARE(mWidget->stopPosition(-1), 0.25);
    }

    void leftPressOnFreeSpaceAddsAStop()
    {
        mWidget->setStops({{0.0, QColor(0, 0, 0)}, {1.0, QColor(0, 0, 255)}});
        QSignalSpy stops(mWidget, SIGNAL(stopsChanged(QGradientStops)));
        QSignalSpy selected(mWidget, SIGNAL(selectedStopChanged(int)));
        // A new stop takes the colour the gradient shows at its place, so that colour is sampled
        // before the press changes the stops.
        const QColor expected = mWidget->colorAt(0.25f);
        QTest::mousePress(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(stopX(0.25), kStripY));
        QCOMPARE(mWidget->stops().size(), 3);
        QCOMPARE(mWidget->selectedStop(), 1);
        QCOMPARE(mWidget->stopPosition(1), 0.25);
        QCOMPARE(mWidget->stopColor(1), expected);
        QCOMPARE(stops.count(), 1);
        QCOMPARE(selected.last().at(0).toInt(), 1);
        // It is dragged at once.
        moveTo(mWidget, QPoint(stopX(0.5), kStripY));
        QCOMPARE(mWidget->stopPosition(1), 0.5);
        QTest::mouseRelease(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(stopX(0.5), kStripY));
        // Outside the strip, or left of the bar: nothing.
        QTest::mouseClick(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(stopX(0.8), 10));
        // x is -4 here, left of the widget itself.
        QTest::mouseClick(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(2 - 6, kStripY));
        QCOMPARE(mWidget->stops().size(), 3);
    }

    void rightPressRemovesButKeepsTwo()
    {
        mWidget->setStops(threeStops);
        QTest::keyClick(mWidget, Qt::Key_Right);
        QTest::keyClick(mWidget, Qt::Key_Right);
        QCOMPARE(mWidget->selectedStop(), 2);
        QSignalSpy selected(mWidget, SIGNAL(selectedStopChanged(int)));
        QTest::mouseClick(mWidget, Qt::RightButton, Qt::NoModifier, QPoint(stopX(0.5), kStripY));
        QCOMPARE(mWidget->stops(), QGradientStops({threeStops.at(0), threeStops.at(2)}));
        // Removing a stop below the selected one shifts its index from 2 to 1. Unlike a reordering
        // by setStopPosition(), this is reported through selectedStopChanged.
        QCOMPARE(mWidget->selectedStop(), 1);
        QCOMPARE(selected.count(), 1);
        // With two stops left the removal is refused, even on the selected pin.
        QTest::mouseClick(mWidget, Qt::RightButton, Qt::NoModifier, QPoint(stopX(1.0), kStripY));
        QCOMPARE(mWidget->stops().size(), 2);
    }

    void hoverDrawsTheCross()
    {
        mWidget->setStops({{0.0, Qt::red}, {1.0, Qt::red}});
        // The cross takes the button colour, which the default palette shares
        // with the window behind it.
        QPalette palette = mWidget->palette();
        palette.setColor(QPalette::Button, Qt::magenta);
        mWidget->setPalette(palette);
        const QImage plain = mWidget->grab().toImage();
        // x 106 is the middle of the bar, far from both pins, so the cross replaces the cursor.
        moveTo(mWidget, QPoint(106, kStripY), Qt::NoButton);
        QCOMPARE(mWidget->cursor().shape(), Qt::BlankCursor);
        QImage image = mWidget->grab().toImage();
        const QColor button = mWidget->palette().color(QPalette::Button);
        // Samples row 39 at the pointer's column, then two pixels above it and two to its left, to
        // cover both arms of the cross.
        QCOMPARE(QColor(image.pixel(106, 50 - 11)), button);
        QCOMPARE(QColor(image.pixel(106, 50 - 13)), button);
        QCOMPARE(QColor(image.pixel(104, 50 - 11)), button);
        QVERIFY(image != plain);
        // Over a pin: no cross, normal cursor.
        moveTo(mWidget, QPoint(stopX(1.0) - 2, kStripY), Qt::NoButton);
        QVERIFY(mWidget->cursor().shape() != Qt::BlankCursor);
        QCOMPARE(mWidget->grab().toImage(), plain);
        // Leaving clears it.
        moveTo(mWidget, QPoint(106, kStripY), Qt::NoButton);
        // Sent by hand because no real pointer leaves the widget in this test.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(mWidget, &leave);
        QCOMPARE(mWidget->grab().toImage(), plain);
        QVERIFY(mWidget->cursor().shape() != Qt::BlankCursor);
    }

    void paintsBarAndPins()
    {
        mWidget->setStops({{0.0, QColor(255, 0, 0)}, {0.5, QColor(0, 0, 255)}, {1.0, QColor(0, 255, 0)}});
        const QImage image = mWidget->grab().toImage();
        // The bar: 6..205 wide, 30 high, the gradient from x 6 to x 206.
        QCOMPARE(QColor(image.pixel(2, 15)).name(), mWidget->palette().color(QPalette::Window).name());
        // x 106 is position 0.5, the blue stop; the limits tolerate slight blending with its
        // neighbours.
        const QColor middle(image.pixel(106, 15));
        QVERIFY2(middle.blue() > 240 && middle.red() < 15, qPrintable(middle.name()));
        // Each pin is filled with its stop's colour, 8 pixels below its tip.
        QCOMPARE(QColor(image.pixel(stopX(0.0), 32 + 8)), QColor(255, 0, 0));
        QCOMPARE(QColor(image.pixel(stopX(0.5), 32 + 8)), QColor(0, 0, 255));
        QCOMPARE(QColor(image.pixel(stopX(1.0), 32 + 8)), QColor(0, 255, 0));
        // The selected pin has the highlight outline at the circle's bottom.
        // (The offscreen palette's highlight is blue; unselected pins are
        // outlined in half-transparent black.)
        const QColor rim(image.pixel(stopX(0.0), 32 + 13));
        // The pin's fill is pure red, so clearly more blue than red at this spot can come only
        // from the highlight outline.
        QVERIFY2(rim.blue() > rim.red() + 30, qPrintable(rim.name()));
        const QColor plainRim(image.pixel(stopX(1.0), 32 + 13));
        QVERIFY2(plainRim.blue() < 200 && plainRim.green() < 200, qPrintable(plainRim.name()));
    }

    void hiddenStopsSpanTheWholeWidget()
    {
        mWidget->setStops({{0.0, QColor(255, 0, 0)}, {1.0, QColor(255, 0, 0)}});
        mWidget->setShowStops(false);
        QImage image = mWidget->grab().toImage();
        // Both points lie outside the usual bar of x 6..205, and the first is also down in the
        // strip, so red there proves that the gradient fills the widget.
        QCOMPARE(QColor(image.pixel(2, 45)), QColor(255, 0, 0));
        QCOMPARE(QColor(image.pixel(209, 3)), QColor(255, 0, 0));
        QSignalSpy stops(mWidget, SIGNAL(stopsChanged(QGradientStops)));
        QTest::mouseClick(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(100, kStripY));
        QCOMPARE(stops.count(), 0);
        // Keys still act.
        QTest::keyClick(mWidget, Qt::Key_Right);
        QCOMPARE(mWidget->selectedStop(), 1);
    }

    void readOnlyStopsIgnoreTheMouse()
    {
        mWidget->setCanEditStops(false);
        // The pins are still shown, and this free spot would otherwise gain a third stop.
        QTest::mouseClick(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(100, kStripY));
        QCOMPARE(mWidget->stops().size(), 2);
    }

    void keys()
    {
        // 0.995 is less than one 0.01 key step from the end, so the Ctrl+Right below has to be
        // clamped to 1.0.
        mWidget->setStops({{0.0, Qt::black}, {0.995, Qt::red}});
        QSignalSpy selected(mWidget, SIGNAL(selectedStopChanged(int)));
        // Left and Down select the previous stop, Right and Up the next. The selection does not
        // wrap, so Left on stop 0 and Right on the last stop change nothing.
        QTest::keyClick(mWidget, Qt::Key_Left);
        QCOMPARE(selected.count(), 0);
        QTest::keyClick(mWidget, Qt::Key_Up);
        QCOMPARE(mWidget->selectedStop(), 1);
        QTest::keyClick(mWidget, Qt::Key_Right);
        QCOMPARE(mWidget->selectedStop(), 1);
        QCOMPARE(selected.count(), 1);
        QTest::keyClick(mWidget, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(mWidget->stopPosition(-1), 1.0);
        // With Ctrl the arrow moves the selected stop instead of the selection: 1.0 - 0.01 = 0.99.
        QTest::keyClick(mWidget, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(mWidget->stopPosition(-1), 0.99);
        QTest::keyClick(mWidget, Qt::Key_Down);
        QCOMPARE(mWidget->selectedStop(), 0);
    }

    void cancelledPickerRestoresTheColour()
    {
        QSignalSpy stops(mWidget, SIGNAL(stopsChanged(QGradientStops)));
        QSignalSpy colors(mWidget, SIGNAL(selectedStopColorChanged(QColor)));
        PickerScript script;
        script.edits = {[](ColorPickerDialog* d) {
            d->setColor(QColor(10, 20, 30));
            d->setColor(QColor(40, 50, 60));
        }};
        script.accepts = {false};
        script.arm();
        // Blocks until the script has closed the dialog, so the edits and the restoring are
        // complete on the next line.
        QTest::mouseDClick(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(stopX(1.0), kStripY));
        QCOMPARE(script.opened, 1);
        QCOMPARE(mWidget->stopColor(1), QColor(255, 255, 255));
        // Two live edits and their undoing, each reported.
        QCOMPARE(stops.count(), 3);
        QCOMPARE(stops.at(0).at(0).value<QGradientStops>().at(1).second, QColor(10, 20, 30));
        // Stop 1 is not the selected one: its colour is no news for the selection.
        QCOMPARE(colors.count(), 0);
    }

    void acceptedPickerKeepsTheColourAndSpaceOpensIt()
    {
        PickerScript script;
        script.edits = {[](ColorPickerDialog* d) { d->setColor(QColor(1, 2, 3)); }};
        script.accepts = {true};
        script.arm();
        QSignalSpy colors(mWidget, SIGNAL(selectedStopColorChanged(QColor)));
        // Space opens the picker for the selected stop, here stop 0, so this time the colour
        // change is also reported for the selection.
        QTest::keyClick(mWidget, Qt::Key_Space);
        QCOMPARE(script.opened, 1);
        QCOMPARE(mWidget->stopColor(0), QColor(1, 2, 3));
        QCOMPARE(colors.count(), 1);
    }

    // A library colour that differs from the stop's in alpha alone.
    void alphaOnlyChangeInThePickerReachesTheStop()
    {
        mWidget->setStopColor(0, QColor(0, 0, 0, 80));
        PickerScript script;
        script.edits = {[](ColorPickerDialog* d) {
            korvadesk::common::korva::KorvaColor preset;
            preset.setColor(QColor(0, 0, 0, 255));
            // Emits the popup's signal directly, in place of a user picking a library colour. Both
            // colours are black, so a comparison of red, green and blue alone would miss the
            // change from alpha 80 to 255.
            emit d->colorPresetPopUp()->colorSelected(preset);
        }};
        script.accepts = {true};
        script.arm();
        QSignalSpy colors(mWidget, SIGNAL(selectedStopColorChanged(QColor)));
        QTest::keyClick(mWidget, Qt::Key_Space);
        QCOMPARE(script.opened, 1);
        QCOMPARE(mWidget->stopColor(0), QColor(0, 0, 0, 255));
        QCOMPARE(colors.count(), 1);
    }

    void overlappingPinsOpenOneDialogEach()
    {
        // The first two pins stand at x 106 and 108. The double click at 0.505 lands on x 107,
        // between them, and hits both.
        mWidget->setStops({{0.5, QColor(Qt::black)}, {0.51, QColor(Qt::black)}, {1.0, QColor(Qt::white)}});
        PickerScript script;
        script.edits = {[](ColorPickerDialog* d) { d->setColor(QColor(Qt::red)); },
                        [](ColorPickerDialog* d) { d->setColor(QColor(Qt::blue)); }};
        // Two entries are needed for the script to wait for the second dialog. The dialogs come in
        // stop order: red goes to stop 0, blue to stop 1.
        script.accepts = {true, true};
        script.arm();
        QTest::mouseDClick(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(stopX(0.505), kStripY));
        QCOMPARE(script.opened, 2);
        QCOMPARE(mWidget->stopColor(0), QColor(Qt::red));
        QCOMPARE(mWidget->stopColor(1), QColor(Qt::blue));
    }

    void repaintsOnlyOnChange()
    {
        PaintCounter paints(mWidget);
        // Black is already the colour of stop 0, and the next call passes the widget its own
        // stops, so neither may cause a repaint.
        mWidget->setStopColor(0, QColor(0, 0, 0));
        mWidget->setStops(mWidget->stops());
        QCOMPARE(paints.count, 0);
        mWidget->setStopColor(0, QColor(9, 9, 9));
        QCOMPARE(paints.count, 1);
    }
};

KORVA_TEST_MAIN(GradientStopsWidgetTest)
#include "tst_gradientstopswidget.moc"
