/*
 * Exercises the gradient button from outside: what each setter stores and reports, presets taken
 * from its pop-up, live editing in the modal picker, the pixels of its face and where the pop-up
 * lands. init makes a new button in a shown window for every test and data row, and cleanup
 * deletes it, so no state carries over. A click that opens the picker does not return until the
 * picker closes. Tests therefore queue their edits with whenPickerOpens before the click and
 * compare what was collected after it.
 */
#include "widgets/gradientbutton.h"
#include "widgets/gradientpickerdialog.h"
#include "widgets/gradientpresetpopup.h"
#include "widgets/widgetfactory.h"

#include <QScreen>
#include <QtTest>

#include "testmain.h"

#include "paintcounter.h"

#include <functional>

namespace kw = korvadesk::common::widgets;
using korvadesk::common::korva::KorvaGradient;
using kw::GradientButton;
using kw::GradientPickerDialog;

namespace {

// Pure colours at both ends and no green, so a pixel of the face can be judged by its red and blue
// alone.
const QGradientStops kRedBlue = {{0.0, QColor(255, 0, 0)}, {1.0, QColor(0, 0, 255)}};

// Runs `edit` on the picker dialog once it is open, then accepts or rejects it.
void whenPickerOpens(std::function<void(GradientPickerDialog*)> edit, bool accept, int* opened)
{
    // A zero timer fires when an event loop next runs, which here is the picker's own, so this has
    // to be called before the click. The lambda keeps copies of its arguments, but `opened` is a
    // pointer and must stay valid until the click returns.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<GradientPickerDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stays 0 if no picker was the active modal widget, so callers compare it with 1 to know
        // that their edit ran at all.
        ++*opened;
        edit(dialog);
        // Closing the dialog either way ends its event loop and lets the mouse click in the test
        // return.
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

// Stands in for picking a preset in the pop-up by calling the button's slot by name. The slot and
// the argument type are matched as text at run time, and a mismatch only makes invokeMethod return
// false, hence the QVERIFY.
void selectPreset(GradientButton* button, const KorvaGradient& preset)
{
    QVERIFY(
        QMetaObject::invokeMethod(button, "On_mGradientPresetPopUp_gradientSelected", Q_ARG(KorvaGradient, preset)));
}

} // namespace

class GradientButtonTest : public QObject
{
    Q_OBJECT

private:
    // Owned by mWindow and deleted with it, so it is valid only from init to cleanup.
    GradientButton* mButton = nullptr;
    QWidget* mWindow = nullptr;

private slots:
    void init()
    {
        mWindow = new QWidget;
        mButton = korvadesk::common::createGradientButton(mWindow);
        QCOMPARE(mButton->parent(), mWindow);
        // At 120 x 40 the point (20, 20) used by the clicks lies on the face, and a point 4 pixels
        // from the right edge lies on the arrow part.
        mButton->setGeometry(10, 10, 120, 40);
        mWindow->resize(140, 60);
        mWindow->show();
        // The paint counts, clicks and screen positions in the tests need a window that is really
        // on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }

    void cleanup()
    {
        delete mWindow;
        mWindow = nullptr;
    }

    void defaults()
    {
        QCOMPARE(mButton->gradientStops(), korvadesk::common::getDefaultGradientStops());
        QCOMPARE(mButton->gradientType(), 0);
        QCOMPARE(mButton->gradientSpread(), 0);
        QCOMPARE(mButton->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(mButton->minimumHeight(), 32);
        QVERIFY(mButton->areGradientGeometryWidgetsVisible());
        QVERIFY(mButton->areGradientResetSaveLoadButtonsVisible());
        QVERIFY(mButton->showGradientPicker());
        QVERIFY(mButton->displayGeometry());
        QCOMPARE(mButton->backgroundColor1(), QColor("#FFFFFF"));
        QCOMPARE(mButton->backgroundColor2(), QColor("#CCCCCC"));
        QCOMPARE(mButton->gradient()->stops(), mButton->gradientStops());
        // The pop-up exists from the start, before the arrow is first pressed.
        QVERIFY(mButton->findChild<kw::GradientPresetPopUp*>());
    }

    // `stored` is what the getter and the signal must give, and `changes` says whether any signal
    // is due. Every row starts from a new button: type, spread, angle and focal distance 0,
    // distance 30.
    void settersReportChanges_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("changes");
        QTest::newRow("type") << "Type" << QVariant(2) << QVariant(2) << true;
        // An unknown type is refused and the old one kept, not brought to the nearest valid one,
        // which would have been 2.
        QTest::newRow("type out of range") << "Type" << QVariant(3) << QVariant(0) << false;
        QTest::newRow("spread") << "Spread" << QVariant(1) << QVariant(1) << true;
        QTest::newRow("spread negative") << "Spread" << QVariant(-1) << QVariant(0) << false;
        // Angles are brought into one turn: -30 + 360 = 330.
        QTest::newRow("angle wraps") << "Angle" << QVariant(-30.0) << QVariant(330.0) << true;
        QTest::newRow("angle NaN") << "Angle" << QVariant(std::nan("")) << QVariant(0.0) << false;
        QTest::newRow("distance") << "Distance" << QVariant(12.5) << QVariant(12.5) << true;
        QTest::newRow("distance unchanged") << "Distance" << QVariant(30.0) << QVariant(30.0) << false;
        // Unlike a bad type or spread, a negative distance is raised to 0. That differs from the
        // 30 before it, so it counts as a change.
        QTest::newRow("distance negative") << "Distance" << QVariant(-4.0) << QVariant(0.0) << true;
        QTest::newRow("focal") << "FocalDistance" << QVariant(7.0) << QVariant(7.0) << true;
        // Infinity, like NaN, is refused outright and the old value of 0 stays.
        QTest::newRow("focal infinite") << "FocalDistance" << QVariant(HUGE_VAL) << QVariant(0.0) << false;
    }

    void settersReportChanges()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        QFETCH(bool, changes);
        const bool isInt = field == "Type" || field == "Spread";
        // Builds the signature from the field, for example gradientAngleChanged(double) for
        // "Angle".
        const QByteArray signal = "gradient" + field.toLatin1() + "Changed(" + (isInt ? "int" : "double") + ")";
        // The leading 2 is what the SIGNAL macro puts before a signature, and QSignalSpy expects
        // it in a string built by hand.
        QSignalSpy fieldSpy(mButton, ("2" + signal).constData());
        QSignalSpy whole(mButton, SIGNAL(gradientChanged()));
        PaintCounter paints(mButton);
        const QByteArray setter = "setGradient" + field.toLatin1();
        if (isInt)
            QVERIFY(QMetaObject::invokeMethod(mButton, setter.constData(), Q_ARG(int, value.toInt())));
        else
            QVERIFY(QMetaObject::invokeMethod(mButton, setter.constData(), Q_ARG(double, value.toDouble())));
        const QByteArray getter = "gradient" + field.toLatin1();
        const QVariant got = isInt ? QVariant(field == "Type" ? mButton->gradientType() : mButton->gradientSpread())
                                   : QVariant(field == "Angle"          ? mButton->gradientAngle()
                                                  : field == "Distance" ? mButton->gradientDistance()
                                                                        : mButton->gradientFocalDistance());
        QCOMPARE(got, stored);
        // One change gives one signal for the field, one for the whole gradient and one paint; a
        // value that is refused or already set gives none of them.
        QCOMPARE(fieldSpy.count(), changes ? 1 : 0);
        QCOMPARE(whole.count(), changes ? 1 : 0);
        QCOMPARE(paints.count, changes ? 1 : 0);
        if (changes)
            QCOMPARE(fieldSpy.at(0).at(0), stored);
    }

    void stopsAreValidated()
    {
        QSignalSpy stops(mButton, SIGNAL(gradientStopsChanged(QGradientStops)));
        // An empty list is refused, and the stops already set are no change, so neither call sends
        // a signal.
        mButton->setGradientStops(QGradientStops());
        mButton->setGradientStops(korvadesk::common::getDefaultGradientStops());
        QCOMPARE(stops.count(), 0);
        // Stops may come in any order and are stored by position: blue at 0.9 and red at 0.1 come
        // back with red first.
        mButton->setGradientStops({{0.9, Qt::blue}, {0.1, Qt::red}});
        QCOMPARE(stops.count(), 1);
        QCOMPARE(mButton->gradientStops(), QGradientStops({{0.1, QColor(Qt::red)}, {0.9, QColor(Qt::blue)}}));
    }

    void setGradientReportsTheWholeChangeOnce()
    {
        QSignalSpy whole(mButton, SIGNAL(gradientChanged()));
        QSignalSpy stops(mButton, SIGNAL(gradientStopsChanged(QGradientStops)));
        QSignalSpy types(mButton, SIGNAL(gradientTypeChanged(int)));
        QSignalSpy angles(mButton, SIGNAL(gradientAngleChanged(double)));
        KorvaGradient g;
        g.copy(nullptr);
        // Handing the button its own gradient must be harmless and count as no change.
        mButton->setGradient(mButton->gradient());
        QCOMPARE(whole.count(), 0);
        g.setName("named");
        g.setDescription("described");
        g.setStops(kRedBlue);
        // Only the stops differ from the button's here. The name and description are not taken
        // over, as the checks below confirm.
        mButton->setGradient(&g);
        QCOMPARE(stops.count(), 1);
        QCOMPARE(whole.count(), 1);
        QCOMPARE(types.count(), 0);
        QVERIFY(mButton->gradient()->name().isEmpty());
        QVERIFY(mButton->gradient()->description().isEmpty());
        g.setType(KorvaGradient::Radial);
        g.setAngle(400);
        // Type and angle change together: each sends its own signal, but gradientChanged goes only
        // from 1 to 2. The angle of 400 is reported as 400 - 360 = 40.
        mButton->setGradient(&g);
        QCOMPARE(types.count(), 1);
        QCOMPARE(angles.count(), 1);
        QCOMPARE(angles.at(0).at(0).toDouble(), 40.0);
        QCOMPARE(whole.count(), 2);
        // Neither an equal gradient nor a null one changes or reports anything.
        mButton->setGradient(&g);
        mButton->setGradient(nullptr);
        QCOMPARE(whole.count(), 2);
    }

    void presetWithoutGeometryChangesOnlyTheStops()
    {
        KorvaGradient preset;
        preset.setType(KorvaGradient::Conical);
        preset.setAngle(90);
        preset.setStops(kRedBlue);
        // Without geometry the preset's type and angle are to be ignored, although both are set
        // and differ from the button's.
        preset.setHasGeometry(false);
        QSignalSpy whole(mButton, SIGNAL(gradientChanged()));
        selectPreset(mButton, preset);
        QCOMPARE(mButton->gradientType(), 0);
        QCOMPARE(mButton->gradientAngle(), 0.0);
        QCOMPARE(mButton->gradientStops(), kRedBlue);
        QCOMPARE(whole.count(), 1);
        preset.setHasGeometry(true);
        selectPreset(mButton, preset);
        QCOMPARE(mButton->gradientType(), 2);
        QCOMPARE(mButton->gradientAngle(), 90.0);
        // The stops gave the first signal. The second preset has the same stops but changes type
        // and angle, and each sends its own gradientChanged, so the count rises by two where
        // setGradient would add one.
        QCOMPARE(whole.count(), 3);
    }

    void clickEditsLiveAndCancelRestores()
    {
        // Set before the spies are made, so that they count only what the picker causes, and away
        // from the defaults, so that a restored value can be told from a reset one.
        mButton->setGradientAngle(10);
        mButton->setGradientStops(kRedBlue);
        QSignalSpy angles(mButton, SIGNAL(gradientAngleChanged(double)));
        QSignalSpy whole(mButton, SIGNAL(gradientChanged()));
        int opened = 0;
        // No angle is ever -1, so a value left at that shows that the edit did not run.
        double seenReference = -1;
        double liveAngle = -1;
        whenPickerOpens(
            [&](GradientPickerDialog* d) {
                seenReference = d->referenceGradientAngle();
                QCOMPARE(d->gradientStops(), kRedBlue);
                d->setGradientAngle(45);
                // Read while the dialog is still open: the edit must reach the button at once and
                // not only when it is accepted.
                liveAngle = mButton->gradientAngle();
            },
            false, &opened);
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(opened, 1);
        QCOMPARE(seenReference, 10.0);
        QCOMPARE(liveAngle, 45.0);
        QCOMPARE(mButton->gradientAngle(), 10.0);
        // Two signals: 45 from the live edit and 10 when the cancelled dialog gives the old value
        // back.
        QCOMPARE(angles.count(), 2);
        QCOMPARE(angles.at(1).at(0).toDouble(), 10.0);
        QCOMPARE(whole.count(), 2);
        QVERIFY(!mButton->findChild<GradientPickerDialog*>());
    }

    void acceptedEditsStayAndHiddenGeometryIsPassedOn()
    {
        mButton->hideGradientGeometryWidgets();
        int opened = 0;
        // Starts as true, so that the false checked below can only have come from the dialog.
        bool geometryVisible = true;
        whenPickerOpens(
            [&](GradientPickerDialog* d) {
                geometryVisible = d->areGradientGeometryWidgetsVisible();
                d->setGradientType(1);
                d->setGradientStops(kRedBlue);
            },
            true, &opened);
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(opened, 1);
        QVERIFY(!geometryVisible);
        QCOMPARE(mButton->gradientType(), 1);
        QCOMPARE(mButton->gradientStops(), kRedBlue);
    }

    // A distance of 0 is a distance like any other: the dialog's reference
    // takes it, and reverting to the reference brings it back.
    void zeroDistanceIsTheReference()
    {
        mButton->setGradientDistance(0);
        int opened = 0;
        double reference = -1;
        whenPickerOpens(
            [&](GradientPickerDialog* d) {
                reference = d->referenceGradientDistance();
                // Moves the distance away from the reference first; otherwise the click on the
                // reference button would have nothing to bring back.
                d->setGradientDistance(70);
                QTest::mouseClick(d->findChild<QWidget*>("mButtonReferenceGradient"), Qt::LeftButton);
            },
            true, &opened);
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(opened, 1);
        QCOMPARE(reference, 0.0);
        QCOMPARE(mButton->gradientDistance(), 0.0);
    }

    // Switched off, a click opens nothing. Switched on again, the next click
    // opens the picker: a picker that the first click opened, at once or
    // from the event loop, would be counted by then too.
    void noPickerWhenSwitchedOff()
    {
        mButton->setShowGradientPicker(false);
        int opened = 0;
        QTimer watcher;
        // The timer also fires in the picker's own event loop, where it rejects the dialog;
        // without that the second click would not return.
        connect(&watcher, &QTimer::timeout, [&opened] {
            if (auto* dialog = qobject_cast<GradientPickerDialog*>(QApplication::activeModalWidget())) {
                ++opened;
                dialog->reject();
            }
        });
        watcher.start(5);
        QSignalSpy clicks(mButton, SIGNAL(clicked()));
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // The button still reports the click; only the picker is held back.
        QCOMPARE(clicks.count(), 1);
        mButton->setShowGradientPicker(true);
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(opened, 1);
    }

    void faceFitsTheGeometry()
    {
        // Without the arrow part the face is the button less 5 pixels a side:
        // 40 x 20 at (15, 15) in the window, centre x 35.
        mButton->setPopupMode(QToolButton::DelayedPopup);
        mButton->setGeometry(10, 10, 50, 30);
        mButton->setGradientStops(kRedBlue);
        mButton->setGradientDistance(100);
        // The grab uses the button's own coordinates, 10 less each way than the window's, so the
        // centre of the face is at (25, 15).
        QImage image = mButton->grab().toImage();
        // Drawn with d = 10: pure red 5 pixels left of the centre and beyond.
        const QColor left(image.pixel(25 - 7, 15));
        const QColor right(image.pixel(25 + 7, 15));
        QVERIFY2(left.red() > 240 && left.blue() < 15, qPrintable(left.name()));
        QVERIFY2(right.blue() > 240 && right.red() < 15, qPrintable(right.name()));
        // A plain ramp spans the whole face instead.
        mButton->setDisplayGeometry(false);
        image = mButton->grab().toImage();
        // The face runs from x 5 to 45, so x 18 is about a third of the way along the ramp: red
        // near 170 and blue near 85, well away from the pure red found there before.
        const QColor ramp(image.pixel(25 - 7, 15));
        QVERIFY2(ramp.red() < 200 && ramp.blue() > 60, qPrintable(ramp.name()));
        // Transparent stops show the checkerboard, its tile starting at the face's
        // corner.
        mButton->setGradientStops({{0.0, Qt::transparent}, {1.0, Qt::transparent}});
        image = mButton->grab().toImage();
        // The face's corner is at (5, 5). The three points lie in the first tile, the one to its
        // right and the one diagonal to it, so the colours must change and then change back. They
        // are the button's default background colours.
        QCOMPARE(QColor(image.pixel(7, 7)), QColor("#FFFFFF"));
        QCOMPARE(QColor(image.pixel(15, 7)), QColor("#CCCCCC"));
        QCOMPARE(QColor(image.pixel(15, 15)), QColor("#FFFFFF"));
    }

    void arrowOpensThePresetsOnScreen_data()
    {
        QTest::addColumn<bool>("nearCorner");
        QTest::newRow("room below") << false;
        QTest::newRow("bottom-right corner") << true;
    }

    void arrowOpensThePresetsOnScreen()
    {
        QFETCH(bool, nearCorner);
        const QRect screen = mWindow->screen()->geometry();
        // Near the corner the button's lower edge is only about 5 pixels above the bottom of the
        // screen, so the pop-up cannot fit below it.
        if (nearCorner)
            mWindow->move(screen.right() - 130, screen.bottom() - 55);
        else
            mWindow->move(screen.left() + 10, screen.top() + 10);
        // A window system may apply a move later, and all the screen positions below depend on it.
        QTRY_COMPARE(mWindow->pos().x() <= screen.left() + 10, !nearCorner);
        auto* popUp = mButton->findChild<kw::GradientPresetPopUp*>();
        QSignalSpy clicks(mButton, SIGNAL(clicked()));
        // The press lands in the arrow part, so it must open the presets without counting as a
        // click, which would open the picker.
        QTest::mousePress(mButton, Qt::LeftButton, Qt::NoModifier, QPoint(mButton->width() - 4, 20));
        QTest::mouseRelease(mButton, Qt::LeftButton, Qt::NoModifier, QPoint(mButton->width() - 4, 20));
        QVERIFY(popUp->isVisible());
        QCOMPARE(clicks.count(), 0);
        const QPoint corner = mButton->mapToGlobal(QPoint(0, mButton->height() - 1));
        const QRect frame = popUp->frameGeometry();
        QVERIFY(frame.right() <= screen.right());
        if (nearCorner) {
            // Above the button, right against it (within the window frame's margins).
            const int buttonTop = mButton->mapToGlobal(QPoint(0, 0)).y();
            QVERIFY2(frame.bottom() < buttonTop && frame.bottom() >= buttonTop - 8,
                     qPrintable(QString::number(frame.bottom())));
        } else {
            // With room below, the pop-up's corner sits exactly on the button's bottom left pixel.
            QCOMPARE(frame.topLeft(), corner);
        }
        // Closed here so that it is not still open when cleanup deletes the window that owns the
        // button.
        popUp->close();
    }

    void signaturesConnectByString()
    {
        // Connections made with SIGNAL and SLOT are matched as text at run time, so a renamed or
        // retyped member would still compile and only fail to connect. These lists fix the exact
        // spelling.
        const QStringList signalList = {"gradientTypeChanged(int)",
                                        "gradientSpreadChanged(int)",
                                        "gradientAngleChanged(double)",
                                        "gradientDistanceChanged(double)",
                                        "gradientFocalDistanceChanged(double)",
                                        "gradientStopsChanged(QGradientStops)",
                                        "gradientChanged()"};
        // The spelling counts to the letter: the slot that hides the reset, save and load buttons
        // ends in the singular, the one that shows them in the plural.
        const QStringList slotList = {"setBackgroundColor1(QColor)",
                                      "setBackgroundColor2(QColor)",
                                      "setGradientType(int)",
                                      "setGradientSpread(int)",
                                      "setGradientAngle(double)",
                                      "setGradientDistance(double)",
                                      "setGradientFocalDistance(double)",
                                      "setGradientStops(QGradientStops)",
                                      "setGradient(const KorvaGradient*)",
                                      "showGradientGeometryWidgets()",
                                      "hideGradientGeometryWidgets()",
                                      "showGradientResetSaveLoadButtons()",
                                      "hideGradientResetSaveLoadButton()",
                                      "setShowGradientPicker(bool)",
                                      "setDisplayGeometry(bool)",
                                      "onClicked()",
                                      "On_mGradientPresetPopUp_gradientSelected(KorvaGradient)"};
        const QMetaObject* meta = mButton->metaObject();
        // The lookup gives -1 unless name and argument types match exactly; the signature is shown
        // on failure to tell which one is gone.
        for (const QString& s : signalList)
            QVERIFY2(meta->indexOfSignal(s.toLatin1()) >= 0, qPrintable(s));
        for (const QString& s : slotList)
            QVERIFY2(meta->indexOfSlot(s.toLatin1()) >= 0, qPrintable(s));
        // Chained by string the way the plug-ins do it.
        GradientButton other;
        QVERIFY(connect(mButton, SIGNAL(gradientStopsChanged(QGradientStops)), &other,
                        SLOT(setGradientStops(QGradientStops))));
        QVERIFY(connect(mButton, SIGNAL(gradientAngleChanged(double)), &other, SLOT(setGradientAngle(double))));
        // Both buttons live in one thread, so the connected slots run inside these calls and
        // `other` can be compared straight away.
        mButton->setGradientStops(kRedBlue);
        mButton->setGradientAngle(12);
        QCOMPARE(other.gradientStops(), kRedBlue);
        QCOMPARE(other.gradientAngle(), 12.0);
    }
};

KORVA_TEST_MAIN(GradientButtonTest)
#include "tst_gradientbutton.moc"
