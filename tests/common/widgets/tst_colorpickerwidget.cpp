/*
 * Drives a whole colour picker through its public calls, its child controls and simulated input,
 * then checks that spin boxes, strips, wheel, hex field and signals agree on one colour. A fresh
 * picker is built in a hidden window before a test runs and is destroyed afterwards, so no colour
 * leaks from one test into the next. Controls are found by object name, which makes those names
 * part of the contract. Signal spies count reports as well as values, because one edit updates
 * many controls and must still be announced once. Tests that click or ask about visibility first
 * show the window and wait until it is exposed.
 */
#include "widgets/colorpickerwidget.h"
#include "widgets/colorsliderwidget.h"
#include "widgets/colorwheelwidget.h"
#include "widgets/widgetfactory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpinBox>
#include <QtTest>

#include "testmain.h"

#include "showactive.h"

using korvadesk::common::widgets::ColorPickerWidget;
using korvadesk::common::widgets::ColorSliderWidget;
using korvadesk::common::widgets::ColorWheelWidget;

class ColorPickerWidgetTest : public QObject
{
    Q_OBJECT

private:
    // Owns the picker: cleanup() deletes just this window and the picker goes with it as its
    // child.
    QWidget* mWindow = nullptr;
    // Valid from init() until cleanup(), and replaced by the next init().
    ColorPickerWidget* mPicker = nullptr;

    // Matches on both type and name at any depth. A miss ends the whole test program through
    // qFatal, which is why callers use the result without a null check; a renamed control or a
    // changed widget class therefore stops the run instead of failing one test.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = mPicker->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    QSpinBox* spin(const char* name) const { return child<QSpinBox>(name); }
    ColorSliderWidget* strip(const char* name) const { return child<ColorSliderWidget>(name); }
    ColorWheelWidget* wheel() const { return child<ColorWheelWidget>("mColorWheel"); }
    QLineEdit* hex() const { return child<QLineEdit>("mEditHex"); }

private slots:
    // Qt Test calls this before each test function and again for each data row, so the starting
    // colour is the picker's default red in all of them.
    void init()
    {
        mWindow = new QWidget;
        mPicker = korvadesk::common::createColorPickerWidget(mWindow);
        mWindow->resize(mPicker->sizeHint());
    }

    void cleanup()
    {
        delete mWindow;
        mWindow = nullptr;
    }

    // Pins the defaults that later tests build on, such as opaque red as both current and
    // reference colour. Red reads as 0, 255, 255 in HSV but as 0, 255, 128 in HSL, because a pure
    // colour sits halfway up the lightness scale.
    void startsAsRedEverywhere()
    {
        // Hue counts degrees and stops at 359, while the other channels are 8-bit. The names
        // ending in 2 are the HSL boxes, which keep them apart from the HSV boxes for hue and
        // saturation.
        const struct
        {
            const char* name;
            int maximum;
            int value;
        } spins[] = {{"mSpinRed", 255, 255},  {"mSpinGreen", 255, 0},         {"mSpinBlue", 255, 0},
                     {"mSpinHue", 359, 0},    {"mSpinSaturation", 255, 255},  {"mSpinValue", 255, 255},
                     {"mSpinHue2", 359, 0},   {"mSpinSaturation2", 255, 255}, {"mSpinLightness", 255, 128},
                     {"mSpinAlpha", 255, 255}};
        for (const auto& s : spins) {
            QCOMPARE(spin(s.name)->maximum(), s.maximum);
            QCOMPARE(spin(s.name)->value(), s.value);
            QCOMPARE(spin(s.name)->minimum(), 0);
        }
        // The suffix is given as escaped UTF-8 bytes, so the comparison does not depend on the
        // encoding of the source file.
        QCOMPARE(spin("mSpinHue")->suffix(), QString::fromUtf8("\xc2\xba"));
        QCOMPARE(hex()->text(), QStringLiteral("FF0000"));
        QCOMPARE(mPicker->color(), QColor(255, 0, 0, 255));
        QCOMPARE(mPicker->referenceColor(), QColor(255, 0, 0, 255));
        QCOMPARE(strip("mSliderValue")->colorModel(), ColorSliderWidget::HsvModel);
        QCOMPARE(strip("mSliderValue")->displayChannel(), ColorSliderWidget::ThirdChannel);
        QCOMPARE(strip("mSliderLightness")->colorModel(), ColorSliderWidget::HslModel);
        QCOMPARE(strip("mSliderAlpha")->displayChannel(), ColorSliderWidget::AlphaChannel);
        QCOMPARE(strip("mSliderAlpha")->color(), QColor(255, 0, 0, 255));
        QCOMPARE(strip("mSliderRed")->minimumSize(), QSize(150, 0));
        QCOMPARE(strip("mSliderRed")->maximumHeight(), 16);
        QCOMPARE(strip("mSliderRed")->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(wheel()->minimumSize(), QSize(256, 256));
        QCOMPARE(child<QLabel>("mLabelAlpha")->text(), QStringLiteral("Alpha:"));
        QCOMPARE(child<QPushButton>("mButtonReferenceColor")->toolTip(), QStringLiteral("Revert to reference color"));
        // Compared as exact text, case included: the initial style has upper-case digits, while
        // referenceColour() expects lower case once a new reference is set.
        QCOMPARE(child<QPushButton>("mButtonReferenceColor")->styleSheet(),
                 QStringLiteral("QPushButton {border:0px; background-color: #FF0000;}"));
        QVERIFY(qobject_cast<const QRegExpValidator*>(hex()->validator()));
    }

    // Types one growing text and counts reports at each length: F0 gives none, F00 is read as
    // FF0000, F008 and F0080 give none, and F00808 is a full colour again.
    void hexTakesThreeOrSixDigits()
    {
        // The picker starts out red and F00 means red, so without another starting colour the
        // third digit would change nothing and no signal would come.
        mPicker->setColor(QColor(0, 0, 255));
        QVERIFY(showActive(mWindow));
        // Keyboard focus is granted to an active window, and may arrive later, hence the active
        // window above and the retrying check below.
        hex()->setFocus();
        QTRY_VERIFY(hex()->hasFocus());
        // Emptied before the spy exists, so that whatever clearing causes is not counted.
        hex()->clear();
        QSignalSpy spy(mPicker, SIGNAL(colorChanged(QColor)));
        QTest::keyClicks(hex(), "F0");
        QCOMPARE(spy.count(), 0);
        QTest::keyClicks(hex(), "0");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(mPicker->color(), QColor(255, 0, 0));
        // Not rewritten while it is being typed into.
        QCOMPARE(hex()->text(), QStringLiteral("F00"));
        // Four and five digits are no colour, so the count stays at one and the picker keeps the
        // red from F00.
        QTest::keyClicks(hex(), "8");
        QTest::keyClicks(hex(), "0");
        QCOMPARE(spy.count(), 1);
        // The validator refuses the letter, so the text stays at five digits and the next valid
        // key completes the six.
        QTest::keyClicks(hex(), "G");
        QCOMPARE(hex()->text(), QStringLiteral("F0080"));
        QTest::keyClicks(hex(), "8");
        QCOMPARE(spy.count(), 2);
        QCOMPARE(mPicker->color(), QColor(0xF0, 0x08, 0x08));
        QCOMPARE(spin("mSpinRed")->value(), 0xF0);
    }

    // Whoever follows the picker must end up with what it shows.
    void alphaAloneIsReported()
    {
        // The picker is opaque red here, so the new colour differs in alpha alone. A comparison
        // that looked at RGB only would miss it.
        QSignalSpy spy(mPicker, SIGNAL(colorChanged(QColor)));
        mPicker->setColor(QColor(255, 0, 0, 90));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(255, 0, 0, 90));
        QCOMPARE(spin("mSpinAlpha")->value(), 90);
        QCOMPARE(strip("mSliderAlpha")->value(), 90);
        QCOMPARE(mPicker->color(), QColor(255, 0, 0, 90));
        // Setting the colour that is already shown must stay silent; otherwise two objects that
        // follow each other could keep signalling.
        mPicker->setColor(QColor(255, 0, 0, 90));
        QCOMPARE(spy.count(), 1);
        // Back to the reference, which differs in alpha alone.
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        QTest::mouseClick(child<QPushButton>("mButtonReferenceColor"), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<QColor>(), QColor(255, 0, 0, 255));
        QCOMPARE(mPicker->color(), QColor(255, 0, 0, 255));
    }

    // The wheel has no part in alpha, so a press on the alpha strip must reach the picker's
    // listeners without a signal from the wheel to carry it.
    void alphaStripReportsAndLeavesTheWheel()
    {
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        QSignalSpy spy(mPicker, SIGNAL(colorChanged(QColor)));
        QSignalSpy wheelSpy(wheel(), SIGNAL(colorChanged(QColor)));
        ColorSliderWidget* alpha = strip("mSliderAlpha");
        // A strip maps x = 4 to the bottom of its range, so this press takes alpha from 255 to
        // exactly 0.
        QTest::mousePress(alpha, Qt::LeftButton, Qt::NoModifier, QPoint(4, alpha->height() / 2));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(255, 0, 0, 0));
        QCOMPARE(spin("mSpinAlpha")->value(), 0);
        QCOMPARE(wheelSpy.count(), 0);
        QTest::mouseRelease(alpha, Qt::LeftButton);
    }

    // Saturation and value start at 255, so the zeros show that black was really written to the
    // boxes. Hue is not checked, since black has none.
    void blackGivesZeroHsv()
    {
        mPicker->setColor(QColor(0, 0, 0));
        QCOMPARE(spin("mSpinSaturation")->value(), 0);
        QCOMPARE(spin("mSpinValue")->value(), 0);
        QCOMPARE(spin("mSpinLightness")->value(), 0);
        QCOMPARE(hex()->text(), QStringLiteral("000000"));
    }

    // Each row edits one box of a picker that shows opaque red, and gives the colour that should
    // result.
    void everyControlFollowsOneEdit_data()
    {
        QTest::addColumn<QString>("spinName");
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("expected");
        // Green and blue are already 0, so taking red away leaves black.
        QTest::newRow("red") << "mSpinRed" << 0 << QColor(0, 0, 0);
        QTest::newRow("green") << "mSpinGreen" << 255 << QColor(255, 255, 0);
        // Halving the value of red gives RGB (128, 0, 0), which is lightness 64 in HSL.
        QTest::newRow("hsv value") << "mSpinValue" << 128 << QColor::fromHsl(0, 255, 64);
        // The two saturations differ: zero HSV saturation at value 255 is white, while zero HSL
        // saturation at lightness 128, further down, is mid grey.
        QTest::newRow("hsv saturation") << "mSpinSaturation" << 0 << QColor::fromHsl(0, 0, 255);
        QTest::newRow("hsv hue") << "mSpinHue" << 120 << QColor::fromHsl(120, 255, 128);
        QTest::newRow("hsl hue") << "mSpinHue2" << 240 << QColor::fromHsl(240, 255, 128);
        QTest::newRow("hsl saturation") << "mSpinSaturation2" << 0 << QColor::fromHsl(0, 0, 128);
        QTest::newRow("lightness") << "mSpinLightness" << 200 << QColor::fromHsl(0, 255, 200);
    }

    void everyControlFollowsOneEdit()
    {
        QFETCH(QString, spinName);
        QFETCH(int, value);
        QFETCH(QColor, expected);
        QSignalSpy spy(mPicker, SIGNAL(colorChanged(QColor)));
        spin(qPrintable(spinName))->setValue(value);
        // One edit rewrites the other controls as well, and their own change signals must not come
        // back as further reports.
        QCOMPARE(spy.count(), 1);
        const QColor got = spy.at(0).at(0).value<QColor>();
        // Conversions between RGB, HSV and HSL in whole numbers may round differently, so one step
        // per channel is allowed here. The checks that follow are exact, because they compare the
        // controls with the reported colour itself.
        QVERIFY2(qAbs(got.red() - expected.red()) <= 1 && qAbs(got.green() - expected.green()) <= 1
                     && qAbs(got.blue() - expected.blue()) <= 1,
                 qPrintable(got.name()));
        QCOMPARE(got, mPicker->color());
        QCOMPARE(spin("mSpinRed")->value(), got.red());
        QCOMPARE(spin("mSpinGreen")->value(), got.green());
        QCOMPARE(spin("mSpinBlue")->value(), got.blue());
        QCOMPARE(spin("mSpinLightness")->value(), wheel()->lightness());
        // The alpha strip keeps the whole colour in RGB and merely displays its alpha, so its
        // first channel has to follow red.
        QCOMPARE(strip("mSliderAlpha")->channel(ColorSliderWidget::FirstChannel), got.red());
        // name() returns a lower-case #rrggbb, while the field shows upper-case digits without the
        // hash.
        QCOMPARE(hex()->text(), got.name().mid(1).toUpper());
        // The edited box must not be overwritten by a value that went through a conversion and
        // came back one off.
        QCOMPARE(spin(qPrintable(spinName))->value(), value);
    }

    // Typed HSV values stay as typed and give the colour that QColor makes
    // of them, rather than a neighbour that the wheel's 8-bit HSL rounds to.
    void typedHsvIsKept_data()
    {
        // A -1 marks the component that the test sweeps; the other two describe the colour it
        // starts from.
        QTest::addColumn<QString>("spinName");
        QTest::addColumn<int>("hue");
        QTest::addColumn<int>("saturation");
        QTest::addColumn<int>("value");
        QTest::newRow("saturation at value 200") << "mSpinSaturation" << 30 << -1 << 200;
        QTest::newRow("value at saturation 200") << "mSpinValue" << 200 << 200 << -1;
        QTest::newRow("hue at saturation 90, value 160") << "mSpinHue" << -1 << 90 << 160;
    }

    // Types each number from 1 to the box's maximum and compares the picker with what QColor makes
    // of the three HSV boxes at that moment.
    void typedHsvIsKept()
    {
        QFETCH(QString, spinName);
        QFETCH(int, hue);
        QFETCH(int, saturation);
        QFETCH(int, value);
        QSpinBox* typed = spin(qPrintable(spinName));
        // The -1 becomes 0 here, so the first row starts from hue 30, saturation 0, value 200.
        mPicker->setColor(QColor::fromHsv(qMax(hue, 0), qMax(saturation, 0), qMax(value, 0)));
        // Selecting all first makes the digits replace the old number. They arrive one by one, so
        // typing 120 passes through 1 and 12 on the way.
        const auto typeInto = [](QSpinBox* box, int number) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::number(number));
        };
        // A start colour with saturation or value 0 is grey or black and cannot carry a hue, so
        // the hue is typed into its box. It must stay there although the colour itself does not
        // change.
        if (spinName != "mSpinHue") {
            typeInto(spin("mSpinHue"), hue);
            QCOMPARE(spin("mSpinHue")->value(), hue);
        }
        // Failures are gathered instead of stopping at the first, so the message lists all the
        // numbers that were lost.
        QStringList lost;
        for (int typedValue = 1; typedValue <= typed->maximum(); ++typedValue) {
            typeInto(typed, typedValue);
            const int h = spin("mSpinHue")->value();
            const int s = spin("mSpinSaturation")->value();
            const int v = spin("mSpinValue")->value();
            // mid(5) drops "mSpin", so mSpinSaturation leads to mSliderSaturation. The expected
            // colour goes through rgb() because QColor's equality also compares the colour model:
            // an HSV colour never equals an RGB one, even when both look the same.
            if (typed->value() != typedValue || strip(qPrintable("mSlider" + spinName.mid(5)))->value() != typedValue
                || mPicker->color() != QColor(QColor::fromHsv(h, s, v).rgb()))
                lost << QString::number(typedValue);
        }
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(' ')));
    }

    // Neighbours in RGB may share the wheel's integer HSL: the picker still
    // reports and shows the exact colour asked for.
    void exactColoursSurviveTheWheel()
    {
        // Searches for two neighbouring blues whose integer HSL is identical, instead of fixing a
        // pair that would depend on how QColor rounds.
        int blue = -1;
        for (int b = 0; b < 255 && blue < 0; ++b) {
            int h1, s1, l1, h2, s2, l2;
            QColor(10, 200, b).getHsl(&h1, &s1, &l1);
            QColor(10, 200, b + 1).getHsl(&h2, &s2, &l2);
            if (h1 == h2 && s1 == s2 && l1 == l2)
                blue = b;
        }
        // Without such a pair the checks below would prove nothing, so the test fails.
        QVERIFY(blue >= 0);
        // An alpha of 40 shows that editing blue leaves alpha alone.
        mPicker->setColor(QColor(10, 200, blue, 40));
        QCOMPARE(mPicker->color(), QColor(10, 200, blue, 40));
        QSignalSpy spy(mPicker, SIGNAL(colorChanged(QColor)));
        // HSL is the same before and after this step, so a change test based on the wheel's values
        // would swallow it.
        spin("mSpinBlue")->setValue(blue + 1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(10, 200, blue + 1, 40));
        QCOMPARE(mPicker->color(), QColor(10, 200, blue + 1, 40));
        // Now the same step backwards through setColor(), which must also be reported; repeating
        // it must not.
        mPicker->setColor(QColor(10, 200, blue, 40));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spin("mSpinBlue")->value(), blue);
        mPicker->setColor(QColor(10, 200, blue, 40));
        QCOMPARE(spy.count(), 2);
    }

    void referenceColour()
    {
        QSignalSpy references(mPicker, SIGNAL(referenceColorChanged(QColor)));
        // Opaque red is already the reference and a default QColor is invalid, so neither call may
        // send a signal.
        mPicker->setReferenceColor(QColor(255, 0, 0));
        mPicker->setReferenceColor(QColor());
        QCOMPARE(references.count(), 0);
        // The button style shows just #0080ff, so the alpha of 60 can be proved only by the revert
        // at the end.
        const QColor reference(0, 128, 255, 60);
        mPicker->setReferenceColor(reference);
        QCOMPARE(references.count(), 1);
        QCOMPARE(child<QPushButton>("mButtonReferenceColor")->styleSheet(),
                 QStringLiteral("QPushButton {border:0px; background-color: #0080ff;}"));
        QSignalSpy colors(mPicker, SIGNAL(colorChanged(QColor)));
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        // The click brings back the reference, alpha included, in a single report.
        QTest::mouseClick(child<QPushButton>("mButtonReferenceColor"), Qt::LeftButton);
        QCOMPARE(colors.count(), 1);
        QCOMPARE(mPicker->color(), reference);
        QCOMPARE(colors.at(0).at(0).value<QColor>(), reference);
    }

    void sectionsHideAndShow()
    {
        QVERIFY(!mPicker->isRgbVisible()); // window not on screen
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        using Toggle = void (ColorPickerWidget::*)();
        using Query = bool (ColorPickerWidget::*)() const;
        // Each row ties a hide, show and query method to one control of that section. Looking at
        // the control as well catches a query that answers without the widgets having changed.
        const struct
        {
            Toggle hide;
            Toggle show;
            Query visible;
            const char* control;
        } sections[] = {
            {&ColorPickerWidget::hideRgb, &ColorPickerWidget::showRgb, &ColorPickerWidget::isRgbVisible, "mSpinBlue"},
            {&ColorPickerWidget::hideHsv, &ColorPickerWidget::showHsv, &ColorPickerWidget::isHsvVisible,
             "mSliderValue"},
            {&ColorPickerWidget::hideHsl, &ColorPickerWidget::showHsl, &ColorPickerWidget::isHslVisible,
             "mLabelLightness"},
            {&ColorPickerWidget::hideAlpha, &ColorPickerWidget::showAlpha, &ColorPickerWidget::isAlphaVisible,
             "mSpinAlpha"},
            {&ColorPickerWidget::hideHex, &ColorPickerWidget::showHex, &ColorPickerWidget::isHexVisible, "mEditHex"},
            {&ColorPickerWidget::hideReferenceColor, &ColorPickerWidget::showReferenceColor,
             &ColorPickerWidget::isReferenceColorVisible, "mButtonReferenceColor"},
            {&ColorPickerWidget::hideColorWheel, &ColorPickerWidget::showColorWheel,
             &ColorPickerWidget::isColorWheelVisible, "mColorWheel"},
        };
        // A section is shown again before the next is tried, so each is hidden while the others
        // are visible.
        for (const auto& s : sections) {
            QVERIFY2((mPicker->*s.visible)(), s.control);
            (mPicker->*s.hide)();
            QVERIFY2(!(mPicker->*s.visible)(), s.control);
            QVERIFY2(!child<QWidget>(s.control)->isVisible(), s.control);
            (mPicker->*s.show)();
            QVERIFY2((mPicker->*s.visible)(), s.control);
            QVERIFY2(child<QWidget>(s.control)->isVisible(), s.control);
        }
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output in the same translation unit,
// hence the include that follows.
KORVA_TEST_MAIN(ColorPickerWidgetTest)
#include "tst_colorpickerwidget.moc"
