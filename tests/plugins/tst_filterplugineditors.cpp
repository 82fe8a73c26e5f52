/*
 * Drives the filter plug-ins' editors through an EditorFixture, which holds an editor, its widget,
 * a transformation and a signal spy. Tests attach the transformation, move controls found by
 * object name, and compare the whole saved block with an expected one, so a change to a
 * neighbouring field fails as well. The spy keeps counting across steps, so it is cleared before
 * an edit whose reports are to be counted. Editors of the same shape share one test through data
 * rows, and the object names in those rows must match the forms.
 */
#include "editorfixture.h"

#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/gradientbutton.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

using namespace filterplugintest;
using korvadesk::common::widgets::BlendingOptionsWidget;
using korvadesk::common::widgets::ColorButton;
using korvadesk::common::widgets::GradientButton;

namespace {

// Clicks a radio button where its indicator is: a button that its layout
// stretches wide takes no click in the empty part.
void clickIndicator(QRadioButton* button)
{
    // The point is 6 pixels in from the left edge and halfway down, so it follows the button's
    // height but assumes the indicator sits at the left.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

} // namespace

// The editors driven as a user drives them: every edit lands in the
// attached transformation (read back through its block) and is reported.
class FilterPluginEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test and cleanupTestCase once after the last, so
    // all rows run against a single load of the plug-ins.
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    // The group column is an object name and the title column its visible text. Several forms
    // share a name, such as groupOpacity for both blurs, so the title is what tells them apart.
    void formsHaveTheirSizeAndGroup_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("title");
        QTest::newRow("posterize") << "posterize" << 390 << "groupThreshold" << "Posterize";
        QTest::newRow("threshold") << "threshold" << 390 << "groupThreshold" << "Threshold";
        QTest::newRow("gaussianblur") << "gaussianblur" << 300 << "groupOpacity" << "Blur Radius";
        QTest::newRow("boxblur") << "boxblur" << 300 << "groupOpacity" << "Blur Radius";
        QTest::newRow("invert") << "invert" << 300 << "groupChannels" << "Channels";
        QTest::newRow("alphathreshold") << "alphathreshold" << 300 << "groupOpacity" << "Alpha Threshold";
        QTest::newRow("opacity") << "opacity" << 300 << "groupOpacity" << "Opacity Level";
        // The empty group name makes the test skip the group box check, so this row checks only
        // the size and the attaching.
        QTest::newRow("histogramequalization") << "histogramequalization" << 300 << ""
                                               << "";
        QTest::newRow("innerglow") << "innerglow" << 380 << "groupStructure"
                                   << "Structure";
        QTest::newRow("outerglow") << "outerglow" << 380 << "groupStructure"
                                   << "Structure";
        QTest::newRow("innershadow") << "innershadow" << 349 << "groupStructure" << "Structure";
        QTest::newRow("dropshadow") << "dropshadow" << 378 << "groupStructure" << "Structure";
        QTest::newRow("satin") << "satin" << 378 << "groupBox" << "Fill Options";
    }
    void formsHaveTheirSizeAndGroup()
    {
        QFETCH(QString, suffix);
        QFETCH(int, height);
        QFETCH(QString, group);
        QFETCH(QString, title);
        EditorFixture f(suffix);
        QVERIFY(f.widget);
        // The size is read before the widget is shown, so it is the form's own size and not one a
        // window system has adjusted. The width is 400 for every row; only the height varies.
        QCOMPARE(f.widget->size(), QSize(400, height));
        if (!group.isEmpty()) {
            auto* box = f.widget->findChild<QGroupBox*>(group);
            QVERIFY(box);
            QCOMPARE(box->title(), title);
        }
        // Attaching another plug-in's transformation attaches nothing.
        auto foreign = createTransformation(suffix == "invert" ? "opacity" : "invert");
        // The foreign transformation is invert's, except in the invert row, where it is opacity's,
        // so it never belongs to the editor under test.
        f.editor->setTransformation(foreign.get());
        QVERIFY(!f.editor->transformation());
        // After the refusal the editor must still take its own transformation, and a null pointer
        // must detach it again.
        f.editor->setTransformation(f.transformation.get());
        QCOMPARE(f.editor->transformation(), f.transformation.get());
        f.editor->setTransformation(nullptr);
        QVERIFY(!f.editor->transformation());
    }

    // Rows shared by the two level editor tests. Qt Test does not run a slot ending in _data as a
    // test, and no levelEditors slot exists, so this serves only as a helper. Control names are
    // put together as mSlider or mSpin, then the channel, then the prefix column: "Gray" and
    // "Threshold" give mSliderGrayThreshold.
    void levelEditors_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("perChannelBox");
        QTest::addColumn<QString>("singleBox");
        QTest::newRow("posterize") << "posterize" << "Posterize" << "RGB" << "mRadioRGB" << "mRadioSeparatedChannels"
                                   << "mContainerSeparatedChannels" << "mContainerRGB";
        QTest::newRow("threshold") << "threshold" << "Threshold" << "Gray" << "mRadioBlackWhite" << "mRadioColor"
                                   << "mContainerColorThreshold" << "mContainerBlackWhiteThreshold";
    }

    // Qt Test looks up rows by the test's name plus _data, so each test that shares the rows needs
    // a forwarder of its own.
    void levelEditorsLoadAttachedValues_data() { levelEditors_data(); }
    void levelEditorsLoadAttachedValues()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, prefix);
        QFETCH(QString, single);
        QFETCH(QString, right);
        QFETCH(QString, perChannelBox);
        QFETCH(QString, singleBox);
        EditorFixture f(suffix);
        // The third word selects the mode, here 1 for separate channels. The last word packs four
        // levels, one per byte from the top: single 5, red 6, green 7, blue 8. Four different
        // values expose swapped channels.
        const QByteArray block = words({16, 1, 1, 0x05060708});
        loadBlock(f.transformation.get(), block);
        f.editor->setTransformation(f.transformation.get());
        // The controls write the same values back, which changes nothing.
        QCOMPARE(f.spy.count(), 0);
        QCOMPARE(f.block(), block);
        QVERIFY(f.widget->findChild<QRadioButton*>(right)->isChecked());
        // The form has not been shown, so isVisible would be false for both containers. isHidden
        // tells whether the editor itself hid one, which works without a window.
        QVERIFY(!f.widget->findChild<QWidget*>(perChannelBox)->isHidden());
        QVERIFY(f.widget->findChild<QWidget*>(singleBox)->isHidden());
        const QStringList channels = {single, "Red", "Green", "Blue"};
        for (int i = 0; i < 4; ++i) {
            // The list follows the byte order of the packed word, so i = 0 expects the top byte,
            // 5, and i = 3 expects blue, 8. Slider and spin box are checked separately because
            // either could miss the loading.
            QCOMPARE(f.widget->findChild<QSlider*>("mSlider" + channels[i] + prefix)->value(), 5 + i);
            QCOMPARE(f.widget->findChild<QSpinBox*>("mSpin" + channels[i] + prefix)->value(), 5 + i);
        }
    }

    void levelEditorsStoreEdits_data() { levelEditors_data(); }
    void levelEditorsStoreEdits()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, prefix);
        QFETCH(QString, single);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, perChannelBox);
        QFETCH(QString, singleBox);
        EditorFixture f(suffix);
        f.editor->setTransformation(f.transformation.get());
        // The same level sits in all four bytes: 4 for posterize, 0x80 (128) for threshold.
        const quint32 defaults = suffix == "posterize" ? 0x04040404u : 0x80808080u;
        QCOMPARE(f.block(), words({16, 1, 0, defaults}));
        // The isVisible checks below need a shown window, since a child of a hidden parent never
        // counts as visible.
        f.widget->show();

        f.spy.clear();
        // This switches to separate channels. One click changes the state of two radio buttons,
        // the one checked and the one released, yet only one report may come out.
        QTest::mouseClick(f.widget->findChild<QRadioButton*>(right), Qt::LeftButton);
        QCOMPARE(f.spy.count(), 1);
        QCOMPARE(f.block(), words({16, 1, 1, defaults}));
        QVERIFY(f.widget->findChild<QWidget*>(perChannelBox)->isVisible());
        QVERIFY(!f.widget->findChild<QWidget*>(singleBox)->isVisible());

        // A mirrored pair: one edit moves the partner and reports once.
        f.spy.clear();
        auto* greenSlider = f.widget->findChild<QSlider*>("mSliderGreen" + prefix);
        greenSlider->setValue(9);
        QCOMPARE(f.widget->findChild<QSpinBox*>("mSpinGreen" + prefix)->value(), 9);
        QCOMPARE(f.spy.count(), 1);
        // The mask clears the green byte and 0x0900 puts 9 there. For threshold, 0x80808080
        // becomes 0x80800980, so the other three levels must stay as they were.
        QCOMPARE(f.block(), words({16, 1, 1, (defaults & 0xFFFF00FFu) | 0x0900u}));

        typeInto(f.widget->findChild<QSpinBox*>("mSpinBlue" + prefix), "12");
        QCOMPARE(f.widget->findChild<QSlider*>("mSliderBlue" + prefix)->value(), 12);
        // The low two bytes now hold green 9 and blue 12 (0x0C). For posterize the word is
        // 0x0404090C, which shows that the second edit kept the first.
        QCOMPARE(f.block(), words({16, 1, 1, (defaults & 0xFFFF0000u) | 0x090Cu}));

        QTest::mouseClick(f.widget->findChild<QRadioButton*>(left), Qt::LeftButton);
        QVERIFY(f.widget->findChild<QWidget*>(singleBox)->isVisible());
        f.widget->findChild<QSlider*>("mSlider" + single + prefix)->setValue(200);
        // The mode word is back to 0, but the channel levels edited in the other mode are kept.
        // 200 is 0xC8, so posterize expects 0xC804090C. The literal is unsigned because 200
        // shifted by 24 does not fit a signed 32-bit int.
        QCOMPARE(f.block(), words({16, 1, 0, 200u << 24 | (defaults & 0x00FF0000u) | 0x090Cu}));

        // Detached, an edit changes nothing and reports nothing.
        f.editor->setTransformation(nullptr);
        // Cleared after detaching, so that only the slider edit below can be counted.
        f.spy.clear();
        f.widget->findChild<QSlider*>("mSliderRed" + prefix)->setValue(3);
        QCOMPARE(f.spy.count(), 0);
    }

    // The slider works in whole hundredths and the spin box in decimals, so 300 stands for 3.0.
    // The block holds the radius as the bits of a float, which makes each comparison exact, with
    // no tolerance.
    void gaussianEditorKeepsTheFinerSpinValue()
    {
        EditorFixture f("gaussianblur");
        f.editor->setTransformation(f.transformation.get());
        auto* slider = f.child<QSlider>("mSliderRadius");
        auto* spin = f.child<QDoubleSpinBox>("mSpinRadius");
        QCOMPARE(slider->value(), 300);
        QCOMPARE(spin->value(), 3.0);
        f.widget->show();

        typeInto(spin, "2.57");
        QCOMPARE(slider->value(), 257);
        QCOMPARE(f.block(), words({12, 1, floatBits(2.57f)}));
        // Rounded, not truncated: 0.29 * 100 is 28.999... in doubles.
        typeInto(spin, "0.29");
        QCOMPARE(slider->value(), 29);
        QCOMPARE(f.block(), words({12, 1, floatBits(0.29f)}));
        // The slider's move to 250 must not disturb the number just typed: the spin box still
        // reads 2.5 and the block holds exactly that.
        typeInto(spin, "2.5");
        QCOMPARE(slider->value(), 250);
        QCOMPARE(spin->value(), 2.5);
        QCOMPARE(f.block(), words({12, 1, floatBits(2.5f)}));

        f.spy.clear();
        slider->setValue(1200);
        // The expected text comes from the spin box's own locale, because the decimal separator
        // may be a point or a comma. The two decimals show 12 as 12.00 or 12,00.
        QCOMPARE(spin->text(), spin->locale().toString(12.0, 'f', 2));
        QCOMPARE(f.block(), words({12, 1, floatBits(12.0f)}));
        // Only a lower bound, so this test does not fix how many reports a slider move makes in
        // this pair.
        QVERIFY(f.spy.count() >= 1);

        // Attaching shows a stored radius through the spin box.
        auto other = createTransformation("gaussianblur");
        // 7.25 has an exact binary form and is a whole number of hundredths, 725, so neither
        // control has to round it and the block must come back bit for bit.
        loadBlock(other.get(), words({12, 1, floatBits(7.25f)}));
        f.editor->setTransformation(other.get());
        QCOMPARE(spin->value(), 7.25);
        QCOMPARE(slider->value(), 725);
        QCOMPARE(savedBlock(other.get()), words({12, 1, floatBits(7.25f)}));
    }

    // Both editors keep one whole number in the third word of the block and show it unscaled, so
    // slider, spin box and stored word must be equal at each step.
    void integerPairsMirrorAndStore_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("spin");
        QTest::newRow("boxblur") << "boxblur" << "mSliderRadius" << "mSpinRadius";
        QTest::newRow("alphathreshold") << "alphathreshold" << "mSliderAlphaThreshold" << "mSpinAlphaThreshold";
    }
    void integerPairsMirrorAndStore()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, slider);
        QFETCH(QString, spin);
        EditorFixture f(suffix);
        loadBlock(f.transformation.get(), words({12, 1, 9}));
        f.editor->setTransformation(f.transformation.get());
        auto* sliderControl = f.widget->findChild<QSlider*>(slider);
        auto* spinControl = f.widget->findChild<QSpinBox*>(spin);
        QCOMPARE(sliderControl->value(), 9);
        QCOMPARE(spinControl->value(), 9);
        // Loading moves both controls, and whatever they write back on the way must leave the
        // stored 9 in place.
        QCOMPARE(f.block(), words({12, 1, 9}));

        f.spy.clear();
        // Setting the slider also moves the spin box, so two controls change their value. The
        // count of one shows that the partner's move is not reported as a second edit.
        sliderControl->setValue(17);
        QCOMPARE(spinControl->value(), 17);
        QCOMPARE(f.block(), words({12, 1, 17}));
        QCOMPARE(f.spy.count(), 1);
        f.widget->show();
        // Now the other direction: the typed number has to reach the slider as well as the block.
        typeInto(spinControl, "200");
        QCOMPARE(sliderControl->value(), 200);
        QCOMPARE(f.block(), words({12, 1, 200}));
    }

    void invertEditorStoresTheCheckedChannels()
    {
        EditorFixture f("invert");
        f.editor->setTransformation(f.transformation.get());
        auto* red = f.child<QCheckBox>("checkRed");
        auto* green = f.child<QCheckBox>("checkGreen");
        auto* blue = f.child<QCheckBox>("checkBlue");
        QVERIFY(red->isChecked() && green->isChecked() && blue->isChecked());
        f.widget->show();

        // The channels are bits of one word. All three checked give 7, and clearing green leaves
        // 5, so green is the bit worth 2. The second click has to set that bit again.
        QTest::mouseClick(green, Qt::LeftButton);
        QCOMPARE(f.block(), words({12, 1, 5}));
        QCOMPARE(f.spy.count(), 1);
        QTest::mouseClick(green, Qt::LeftButton);
        QCOMPARE(f.block(), words({12, 1, 7}));

        auto other = createTransformation("invert");
        // The value 2 is green alone. Green is checked before and after attaching, so of the three
        // boxes only red and blue have to change.
        loadBlock(other.get(), words({12, 1, 2}));
        f.spy.clear();
        f.editor->setTransformation(other.get());
        QVERIFY(!red->isChecked() && green->isChecked() && !blue->isChecked());
        QCOMPARE(savedBlock(other.get()), words({12, 1, 2}));
        QCOMPARE(f.spy.count(), 2); // red and blue changed
    }

    void opacityEditorShowsPercentAndAttachesSilently()
    {
        EditorFixture f("opacity");
        auto* spin = f.child<QSpinBox>("mSpinOpacity");
        auto* combo = f.child<QComboBox>("mComboBlendMode");
        QVERIFY(spin && combo);
        QCOMPARE(spin->value(), 100);
        // This editor offers the opacity but no blend mode. isHidden is asked because the form is
        // not shown yet.
        QVERIFY(combo->isHidden());

        loadBlock(f.transformation.get(), words({12, 1, 64}));
        f.editor->setTransformation(f.transformation.get());
        QCOMPARE(f.spy.count(), 0);
        QCOMPARE(spin->value(), 25); // round(64 * 100 / 255)
        // Percent is coarser than the stored value: 65 would also show as 25, and 25 converts back
        // to 64. Attaching therefore has to leave the stored number as it was, whatever rounded
        // figure the spin box shows.
        QCOMPARE(f.block(), words({12, 1, 64}));

        f.widget->show();
        typeInto(spin, "50");
        // 50 percent of 255 is 127.5, so the expected 128 also pins down that halves round up.
        QCOMPARE(f.block(), words({12, 1, 128})); // round(50 * 255 / 100)
        QVERIFY(f.spy.count() >= 1);
    }

    void histogramEditorHasNothingToSet()
    {
        EditorFixture f("histogramequalization");
        auto* label = f.child<QLabel>("label");
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("This transformation has no options."));
        f.editor->setTransformation(f.transformation.get());
        QCOMPARE(f.spy.count(), 0);
        // An editor without settings still has to accept its transformation and hand it back.
        QCOMPARE(f.editor->transformation(), f.transformation.get());
    }

    // Rows for the three glow tests. The inner and outer glow forms differ in the source choice,
    // which only the inner one has, so the tests branch on the suffix there.
    void glowEditors_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("innerglow") << "innerglow";
        QTest::newRow("outerglow") << "outerglow";
    }

    void glowEditorsShowTheirControls_data() { glowEditors_data(); }
    void glowEditorsShowTheirControls()
    {
        QFETCH(QString, suffix);
        EditorFixture f(suffix);
        const bool inner = suffix == "innerglow";
        const QStringList captions = {"Technique:", "Spread:", "Size:", "Fill Type:"};
        // The captions are looked up by text among all labels of the form, so the check does not
        // depend on the labels' object names.
        QStringList labels;
        for (QLabel* label : f.widget->findChildren<QLabel*>())
            labels << label->text();
        for (const QString& caption : captions)
            QVERIFY2(labels.contains(caption), qPrintable(caption));
        QCOMPARE(labels.contains("Source:"), inner);
        QCOMPARE(f.child<QGroupBox>("groupBox")->title(), QStringLiteral("Fill Options"));
        // Each entry is an object name and the button's text with a colon between them; section()
        // splits it, field 0 being the name and field 1 the text.
        const QStringList radios
            = {"mRadioTechniqueSofter:Softer",    "mRadioTechniquePrecise:Precise", "mRadioFillTypeColor:Color",
               "mRadioFillTypeGradient:Gradient", "mRadioSourceEdge:Edge",          "mRadioSourceCenter:Center"};
        for (const QString& radio : radios) {
            auto* button = f.child<QRadioButton>(qPrintable(radio.section(':', 0, 0)));
            // The outer glow form must not contain the source buttons at all, so a null result is
            // the expected one here and the text checks are skipped.
            if (radio.startsWith("mRadioSource") && !inner) {
                QVERIFY(!button);
                continue;
            }
            QVERIFY2(button, qPrintable(radio));
            QCOMPARE(button->text(), radio.section(':', 1));
            // The first choice of each pair is the default: Softer, Color and Edge. The search
            // runs over the whole entry, and these words occur in no other one.
            QCOMPARE(button->isChecked(),
                     radio.contains("Softer") || radio.contains("Color") || radio.contains("Edge"));
        }
        auto* spreadSlider = f.child<QSlider>("mSliderSpread");
        auto* spreadSpin = f.child<QSpinBox>("mSpinSpread");
        auto* sizeSlider = f.child<QSlider>("mSliderSize");
        auto* sizeSpin = f.child<QSpinBox>("mSpinSize");
        // A QPoint carries minimum and maximum as a pair, so one comparison covers both ends and
        // prints both if it fails.
        QCOMPARE(QPoint(spreadSlider->minimum(), spreadSlider->maximum()), QPoint(0, 100));
        QCOMPARE(QPoint(spreadSpin->minimum(), spreadSpin->maximum()), QPoint(0, 100));
        QCOMPARE(QPoint(sizeSlider->minimum(), sizeSlider->maximum()), QPoint(0, 250));
        QCOMPARE(QPoint(sizeSpin->minimum(), sizeSpin->maximum()), QPoint(0, 250));
        QCOMPARE(spreadSpin->suffix(), QStringLiteral("%"));
        QCOMPARE(sizeSpin->suffix(), QStringLiteral("px"));
        QCOMPARE(spreadSpin->minimumWidth(), 50);
        QCOMPARE(sizeSpin->value(), 2);
        QCOMPARE(sizeSlider->value(), 2);
        QCOMPARE(f.child<QLabel>("mLabelFill")->text(), QStringLiteral("Fill Color:"));
        auto* colour = f.child<ColorButton>("mButtonColor");
        auto* gradient = f.child<GradientButton>("mButtonGradient");
        auto* blending = f.child<BlendingOptionsWidget>("mWidgetBlendingOptions");
        QVERIFY(colour && gradient && blending);
        QCOMPARE(colour->color(), QColor(0, 0, 0));
        // With the colour fill as default, the colour button is offered and the gradient button is
        // hidden, although the latter already holds its black to white stops.
        QVERIFY(!colour->isHidden());
        QVERIFY(gradient->isHidden());
        QVERIFY(!gradient->displayGeometry());
        QCOMPARE(gradient->gradientStops(), QGradientStops({{0.0, QColor(0, 0, 0)}, {1.0, QColor(255, 255, 255)}}));
        QVERIFY(!blending->areBlendModeWidgetsVisible());
        QCOMPARE(blending->opacityUnits(), BlendingOptionsWidget::OpacityPercent);
        QCOMPARE(blending->findChild<QSpinBox*>("mSpinOpacity")->value(), 100);
    }

    void glowEditorsLoadAttachedValues_data() { glowEditors_data(); }
    void glowEditorsLoadAttachedValues()
    {
        QFETCH(QString, suffix);
        const bool inner = suffix == "innerglow";
        EditorFixture f(suffix);
        // A default transformation changes no control: nothing to report.
        f.editor->setTransformation(f.transformation.get());
        QCOMPARE(f.spy.count(), 0);

        // The inner flag is passed on because the expected block depends on the kind of glow. The
        // fields differ from the defaults, so the controls really have to move when this block is
        // attached.
        const QByteArray block = glowBlock(otherGlowFields(), inner);
        auto other = createTransformation(suffix);
        loadBlock(other.get(), block);
        f.editor->setTransformation(other.get());
        // The controls that moved wrote the same values back: no change.
        QCOMPARE(f.spy.count(), 0);
        // Comparing the whole block catches a control that writes while the others still show the
        // previous transformation's values.
        QCOMPARE(savedBlock(other.get()), block);
        QVERIFY(f.child<QRadioButton>("mRadioFillTypeGradient")->isChecked());
        QCOMPARE(f.child<QLabel>("mLabelFill")->text(), QStringLiteral("Fill Gradient:"));
        QVERIFY(f.child<ColorButton>("mButtonColor")->isHidden());
        QVERIFY(!f.child<GradientButton>("mButtonGradient")->isHidden());
        QCOMPARE(f.child<ColorButton>("mButtonColor")->color(), QColor(10, 200, 30));
        QCOMPARE(f.child<GradientButton>("mButtonGradient")->gradientStops().size(), 3);
        QCOMPARE(f.child<BlendingOptionsWidget>("mWidgetBlendingOptions")->opacity(), 77);
        QVERIFY(f.child<QRadioButton>("mRadioTechniquePrecise")->isChecked());
        if (inner)
            QVERIFY(f.child<QRadioButton>("mRadioSourceCenter")->isChecked());
        QCOMPARE(f.child<QSpinBox>("mSpinSpread")->value(), 35);
        QCOMPARE(f.child<QSlider>("mSliderSize")->value(), 12);
        QCOMPARE(f.child<QSpinBox>("mSpinSize")->value(), 12);

        // Back to the default one, the same.
        f.spy.clear();
        // The controls now move back while the first transformation is attached. Its block must
        // still be the default one, so none of the values shown for the other may leak into it.
        f.editor->setTransformation(f.transformation.get());
        QCOMPARE(f.spy.count(), 0);
        QCOMPARE(f.block(), glowBlock({}, inner));
        QCOMPARE(f.child<QLabel>("mLabelFill")->text(), QStringLiteral("Fill Color:"));
    }

    void glowEditorsStoreEdits_data() { glowEditors_data(); }
    void glowEditorsStoreEdits()
    {
        QFETCH(QString, suffix);
        const bool inner = suffix == "innerglow";
        EditorFixture f(suffix);
        f.editor->setTransformation(f.transformation.get());
        f.widget->show();
        // Mirrors what the block should hold. Each step changes only the fields it edits, and the
        // block is rebuilt from all of them, so a comparison also covers the fields left alone.
        GlowFields expected;

        f.spy.clear();
        clickIndicator(f.child<QRadioButton>("mRadioFillTypeGradient"));
        QCOMPARE(f.spy.count(), 1);
        expected.fillType = 1;
        QCOMPARE(f.block(), glowBlock(expected, inner));
        QCOMPARE(f.child<QLabel>("mLabelFill")->text(), QStringLiteral("Fill Gradient:"));
        QVERIFY(f.child<GradientButton>("mButtonGradient")->isVisible());
        QVERIFY(!f.child<ColorButton>("mButtonColor")->isVisible());

        f.spy.clear();
        // Switching back restores the colour button. The stored fill type is compared with the
        // next block check, after the colour and stops have changed too.
        clickIndicator(f.child<QRadioButton>("mRadioFillTypeColor"));
        QCOMPARE(f.spy.count(), 1);
        expected.fillType = 0;
        QVERIFY(f.child<ColorButton>("mButtonColor")->isVisible());

        f.spy.clear();
        f.child<ColorButton>("mButtonColor")->setColor(QColor(200, 100, 50));
        // The gradient button is hidden at this point, since the fill is a colour again, yet its
        // stops must still be stored and reported: two edits, two reports.
        f.child<GradientButton>("mButtonGradient")->setGradientStops({{0.0, Qt::red}, {1.0, Qt::blue}});
        QCOMPARE(f.spy.count(), 2);
        expected.red = 200;
        expected.green = 100;
        expected.blue = 50;
        // Stops are stored as a float position and a colour with alpha in the top byte, then red,
        // green and blue, so opaque red is 0xFFFF0000.
        expected.stops = {{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}};
        QCOMPARE(f.block(), glowBlock(expected, inner));

        f.spy.clear();
        clickIndicator(f.child<QRadioButton>("mRadioTechniquePrecise"));
        QCOMPARE(f.spy.count(), 1);
        expected.technique = 1;
        if (inner) {
            clickIndicator(f.child<QRadioButton>("mRadioSourceCenter"));
            // The spy was not cleared in between, so 2 counts the technique click and the source
            // click together.
            QCOMPARE(f.spy.count(), 2);
            expected.source = 1;
        }
        QCOMPARE(f.block(), glowBlock(expected, inner));

        // A mirrored pair: one edit moves the partner and reports once.
        f.spy.clear();
        f.child<QSlider>("mSliderSpread")->setValue(30);
        QCOMPARE(f.child<QSpinBox>("mSpinSpread")->value(), 30);
        QCOMPARE(f.spy.count(), 1);
        typeInto(f.child<QSpinBox>("mSpinSize"), "17");
        QCOMPARE(f.child<QSlider>("mSliderSize")->value(), 17);
        // The opacity spin box belongs to the nested blending widget, so it is searched for inside
        // that widget.
        typeInto(f.child<BlendingOptionsWidget>("mWidgetBlendingOptions")->findChild<QSpinBox*>("mSpinOpacity"), "50");
        expected.spread = 30;
        expected.size = 17;
        expected.opacity = 128; // round(50 * 255 / 100)
        QCOMPARE(f.block(), glowBlock(expected, inner));

        // Detached, an edit changes nothing and reports nothing.
        f.editor->setTransformation(nullptr);
        f.spy.clear();
        f.child<QSlider>("mSliderSize")->setValue(3);
        QCOMPARE(f.spy.count(), 0);
        // The detached transformation must keep size 17 from the last edit, although the slider
        // now stands at 3.
        QCOMPARE(f.block(), glowBlock(expected, inner));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it for the slots to be found and the program to link.
KORVA_TEST_MAIN(FilterPluginEditorsTest)
#include "tst_filterplugineditors.moc"
