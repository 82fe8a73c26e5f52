/*
 * Drives the settings forms of the two shadow plugins and the satin plugin from outside, finding
 * the controls by object name. The helpers check what the forms have in common; the test slots
 * attach a transformation to the editor, change controls and compare the block saved from that
 * transformation. An EditorFixture made from the plugin's suffix supplies widget, editor,
 * transformation and a count of change reports. Reading that count starts it afresh, so a bare
 * call to emitted() discards reports the next check must not see.
 */
#include "editorfixture.h"

#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/rotationwidget.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

using namespace filterplugintest;
using korvadesk::common::widgets::BlendingOptionsWidget;
using korvadesk::common::widgets::BlendModeEnum;
using korvadesk::common::widgets::ColorButton;
using korvadesk::common::widgets::RotationWidget;

namespace {

// One row of the form. The key is both the tail of the object names and the caption: "Size" stands
// for mSliderSize, mSpinSize and labelSize, whose text is "Size:". Maximum and value hold for
// slider and spin box alike; the suffix is the unit in the spin box.
struct Pair
{
    const char* key;
    int maximum;
    int value;
    const char* suffix;
};

// The slider, spin box and label of each integer row.
void checkPairs(EditorFixture& e, std::initializer_list<Pair> pairs)
{
    for (const Pair& pair : pairs) {
        const QString key = QLatin1String(pair.key);
        auto* slider = e.child<QSlider>("mSlider" + key);
        auto* spin = e.child<QSpinBox>("mSpin" + key);
        // The pointers are tested before the comparisons dereference them. A failed check returns
        // from this helper alone, and the calling test goes on with its next statement.
        QVERIFY(slider && spin);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), pair.maximum);
        QCOMPARE(slider->value(), pair.value);
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), pair.maximum);
        QCOMPARE(spin->value(), pair.value);
        QCOMPARE(spin->suffix(), QLatin1String(pair.suffix));
        QCOMPARE(e.child<QLabel>("label" + key)->text(), key + ":");
    }
}

// The angle dial beside its spin box, which shows degrees with two
// decimals and the ordinal indicator U+00BA.
void checkAngle(EditorFixture& e, const QString& caption)
{
    auto* spin = e.child<QDoubleSpinBox>("mSpinAngle");
    auto* dial = e.child<RotationWidget>("mWidgetAngle");
    QVERIFY(spin && dial);
    QCOMPARE(e.child<QLabel>("labelAngle")->text(), caption);
    QCOMPARE(spin->suffix(), QString(QChar(0x00BA)));
    QCOMPARE(spin->minimum(), 0.0);
    QCOMPARE(spin->maximum(), 360.0);
    QCOMPARE(spin->decimals(), 2);
    QCOMPARE(spin->singleStep(), 1.0);
    // The form tests call this with nothing attached yet, so 135 is the form's own starting value,
    // shown by both controls.
    QCOMPARE(spin->value(), 135.0);
    QCOMPARE(spin->minimumWidth(), 64);
    QCOMPARE(dial->angle(), 135.0);
    QCOMPARE(dial->focusPolicy(), Qt::StrongFocus);
    QVERIFY(e.placed("mLayoutAngle", 0, dial));
    QVERIFY(e.placed("mLayoutAngle", 1, spin));
}

// blendModeShown is false for the shadows, whose block takes no blend mode, and true for the
// satin, whose block does.
void checkFill(EditorFixture& e, bool blendModeShown)
{
    auto* button = e.child<ColorButton>("mButtonColor");
    auto* options = e.child<BlendingOptionsWidget>("mWidgetBlendingOptions");
    QVERIFY(button && options);
    QCOMPARE(button->color(), QColor(0, 0, 0));
    QCOMPARE(e.child<QLabel>("labelColor")->text(), QStringLiteral("Color:"));
    QVERIFY(e.placed("mLayoutColor", 0, button));
    QVERIFY(e.placed("mLayoutOpacity", 0, options));
    // Percent is what the user sees, while opacity() and the block use 0 to 255: the tests below
    // read back 77 and type 50 to store 128.
    QCOMPARE(options->opacityUnits(), BlendingOptionsWidget::OpacityPercent);
    QCOMPARE(options->areBlendModeWidgetsVisible(), blendModeShown);
    QCOMPARE(e.child<QGroupBox>("groupStructure")->title(), QStringLiteral("Structure"));
    QCOMPARE(e.child<QGroupBox>("groupBox")->title(), QStringLiteral("Fill Options"));
}

} // namespace

// The shadow and satin editors driven as a user drives them: every edit
// lands in the attached transformation (read back through its block) and is
// reported as often as the linked controls report it.
class ShadowPluginEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this pair once around the whole set of tests. Fixtures and transformations are
    // locals of the slots, so they are gone before the plugins are unloaded.
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    // Qt Test takes no slot ending in _data for a test, so this one can serve as the shared table.
    // The _data slots below forward to it because data is looked up by the name of the test.
    void shadowEditors_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("height");
        QTest::newRow("innershadow") << "innershadow" << 349;
        QTest::newRow("dropshadow") << "dropshadow" << 378;
    }

    void shadowFormHasItsControls_data() { shadowEditors_data(); }
    void shadowFormHasItsControls()
    {
        QFETCH(QString, suffix);
        QFETCH(int, height);
        EditorFixture e(suffix);
        QCOMPARE(e.widget->size(), QSize(400, height));
        QCOMPARE(e.widget->objectName(), QLatin1String(e.widget->metaObject()->className()));
        QVERIFY(!e.widget->parent());
        checkAngle(e, QStringLiteral("Light Angle:"));
        checkPairs(e, {{"Distance", 500, 2, "px"}, {"Spread", 100, 0, "%"}, {"Size", 250, 2, "px"}});
        checkFill(e, false);
        QCOMPARE(e.emitted(), 0);
    }

    void shadowEditorShowsAndKeepsTheAttachedValues_data() { shadowEditors_data(); }
    void shadowEditorShowsAndKeepsTheAttachedValues()
    {
        QFETCH(QString, suffix);
        EditorFixture e(suffix);
        e.editor->setTransformation(e.transformation.get());
        QCOMPARE(e.emitted(), 0);
        // Attaching leaves the transformation at its defaults: opaque black, opacity 192, 135
        // degrees, distance 2, spread 0, size 2.
        QCOMPARE(e.block(), shadowBlock(0xFF000000u, 192, 135.0f, 2, 0, 2));

        // A stored distance beyond the slider loads as 500, so showing it
        // rewrites nothing.
        auto other = createTransformation(suffix);
        QCOMPARE(loadBlock(other.get(), shadowBlock(0xFF102030u, 77, 40.5f, 30000, 30, 250)), 28);
        const QByteArray stored = shadowBlock(0xFF102030u, 77, 40.5f, 500, 30, 250);
        // The block is saved once before attaching, which shows that loading did the clamping from
        // 30000 to 500. The same comparison after attaching then speaks for the editor alone.
        QCOMPARE(savedBlock(other.get()), stored);
        e.editor->setTransformation(other.get());
        QCOMPARE(savedBlock(other.get()), stored);
        // Every control stores what it shows, which is what it was given.
        QCOMPARE(e.emitted(), 0);
        QCOMPARE(e.child<ColorButton>("mButtonColor")->color(), QColor(0x10, 0x20, 0x30));
        QCOMPARE(e.child<BlendingOptionsWidget>("mWidgetBlendingOptions")->opacity(), 77);
        // 40.5 is exact in a float and fits the two decimals of the spin box, so it survives the
        // way from block to control unrounded. The other fractional angles here, 270.25 and
        // 200.25, share that property.
        QCOMPARE(e.child<RotationWidget>("mWidgetAngle")->angle(), 40.5);
        QCOMPARE(e.child<QDoubleSpinBox>("mSpinAngle")->value(), 40.5);
        QCOMPARE(e.child<QSpinBox>("mSpinDistance")->value(), 500);
        QCOMPARE(e.child<QSpinBox>("mSpinSpread")->value(), 30);
        QCOMPARE(e.child<QSlider>("mSliderSize")->value(), 250);

        // Detaching leaves the last values on show. It also comes before the end of the slot,
        // where `other`, declared after the fixture, is destroyed first.
        e.editor->setTransformation(nullptr);
        QVERIFY(!e.editor->transformation());
        QCOMPARE(e.child<QSpinBox>("mSpinDistance")->value(), 500);
        QCOMPARE(e.emitted(), 0);
    }

    void shadowEditorStoresEdits_data() { shadowEditors_data(); }
    void shadowEditorStoresEdits()
    {
        QFETCH(QString, suffix);
        EditorFixture e(suffix);
        e.editor->setTransformation(e.transformation.get());
        e.widget->show();
        auto* dial = e.child<RotationWidget>("mWidgetAngle");
        auto* angle = e.child<QDoubleSpinBox>("mSpinAngle");

        // The dial wraps a full turn, 400 - 360 = 40. Had 400 reached the spin box unwrapped, its
        // range would have cut it to 360.
        dial->setAngle(400.0);
        QCOMPARE(angle->value(), 40.0);
        QCOMPARE(e.block(), shadowBlock(0xFF000000u, 192, 40.0f, 2, 0, 2));
        QCOMPARE(e.emitted(), 1);
        typeInto(angle, "270.25");
        QCOMPARE(dial->angle(), 270.25);
        QCOMPARE(e.block(), shadowBlock(0xFF000000u, 192, 270.25f, 2, 0, 2));
        // Typing can pass through several values on the way to 270.25, so the number of reports is
        // dropped instead of compared.
        e.emitted();

        // The slider moves the spin box, and that echo must not come back as a second report.
        e.child<QSlider>("mSliderDistance")->setValue(17);
        QCOMPARE(e.child<QSpinBox>("mSpinDistance")->value(), 17);
        QCOMPARE(e.emitted(), 1);
        typeInto(e.child<QSpinBox>("mSpinSpread"), "55");
        QCOMPARE(e.child<QSlider>("mSliderSpread")->value(), 55);
        e.child<QSlider>("mSliderSize")->setValue(200);
        QCOMPARE(e.child<QSpinBox>("mSpinSize")->value(), 200);
        QCOMPARE(e.block(), shadowBlock(0xFF000000u, 192, 270.25f, 17, 55, 200));
        e.emitted();

        // 200, 100, 50 are C8, 64, 32 in the block compared below.
        e.child<ColorButton>("mButtonColor")->setColor(QColor(200, 100, 50));
        QCOMPARE(e.emitted(), 1);
        typeInto(e.child<BlendingOptionsWidget>("mWidgetBlendingOptions")->findChild<QSpinBox*>("mSpinOpacity"), "50");
        QCOMPARE(e.block(), shadowBlock(0xFFC86432u, 128, 270.25f, 17, 55, 200)); // round(50 x 255 / 100)

        // Detached, the controls still follow each other; nothing changes.
        e.editor->setTransformation(nullptr);
        e.emitted();
        e.child<QSlider>("mSliderDistance")->setValue(3);
        QCOMPARE(e.child<QSpinBox>("mSpinDistance")->value(), 3);
        QCOMPARE(e.emitted(), 0);
        // The fixture still owns the transformation after detaching, so its block can be read to
        // show that the distance stayed 17.
        QCOMPARE(e.block(), shadowBlock(0xFFC86432u, 128, 270.25f, 17, 55, 200));
    }

    void satinFormHasItsControls()
    {
        EditorFixture e("satin");
        QCOMPARE(e.widget->size(), QSize(400, 378));
        checkAngle(e, QStringLiteral("Angle:"));
        checkPairs(e, {{"Distance", 500, 2, "px"}, {"Size", 250, 2, "px"}});
        checkFill(e, true);
        QCOMPARE(e.child<QSpinBox>("mSpinSize")->minimumWidth(), 50);
        QCOMPARE(e.child<QLabel>("labelOptions")->text(), QStringLiteral("Other Options:"));
        QCOMPARE(e.child<QCheckBox>("mCheckInvert")->text(), QStringLiteral("Invert"));
        QVERIFY(!e.child<QCheckBox>("mCheckInvert")->isChecked());
    }

    void satinEditorShowsAndStoresValues()
    {
        EditorFixture e("satin");
        e.editor->setTransformation(e.transformation.get());
        QCOMPARE(e.emitted(), 0);
        // The values differ from the satin's defaults in every field, so a control left unfilled
        // would show up below.
        const QByteArray stored = satinBlock(5, 0xFF405060u, 100, 200.25f, 17, 9, 1);
        auto other = createTransformation("satin");
        QCOMPARE(loadBlock(other.get(), stored), 32);
        e.editor->setTransformation(other.get());
        QCOMPARE(savedBlock(other.get()), stored);
        // Every control stores what it shows, which is what it was given.
        QCOMPARE(e.emitted(), 0);
        QCOMPARE(e.child<BlendingOptionsWidget>("mWidgetBlendingOptions")->blendMode(), BlendModeEnum(5));
        QVERIFY(e.child<QCheckBox>("mCheckInvert")->isChecked());
        QCOMPARE(e.child<QDoubleSpinBox>("mSpinAngle")->value(), 200.25);

        // Back to the fixture's own satin, which still has its defaults. The final block proves
        // it: black and 192 return instead of the colour and opacity of `other`, and one click
        // turns invert from 0 to 1.
        e.editor->setTransformation(e.transformation.get());
        e.widget->show();
        e.emitted();
        e.child<QSlider>("mSliderSize")->setValue(200);
        QCOMPARE(e.child<QSpinBox>("mSpinSize")->value(), 200);
        QCOMPARE(e.emitted(), 1);
        QTest::mouseClick(e.child<QCheckBox>("mCheckInvert"), Qt::LeftButton);
        QCOMPARE(e.emitted(), 1);
        auto* combo = e.child<QComboBox>("mComboBlendMode");
        // The entry is looked up by the mode number kept as item data, so the test does not depend
        // on the order of the list.
        combo->setCurrentIndex(combo->findData(2));
        QCOMPARE(e.emitted(), 1);
        // Negative angles wrap as well: -30 + 360 = 330.
        e.child<RotationWidget>("mWidgetAngle")->setAngle(-30.0);
        QCOMPARE(e.child<QDoubleSpinBox>("mSpinAngle")->value(), 330.0);
        typeInto(e.child<QSpinBox>("mSpinDistance"), "480");
        QCOMPARE(e.child<QSlider>("mSliderDistance")->value(), 480);
        QCOMPARE(e.block(), satinBlock(2, 0xFF000000u, 192, 330.0f, 480, 200, 1));
    }
};

KORVA_TEST_MAIN(ShadowPluginEditorsTest)
#include "tst_shadowplugineditors.moc"
