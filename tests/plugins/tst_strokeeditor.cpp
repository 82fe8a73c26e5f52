/*
 * Tests the stroke editor by setting its controls, reading fields out of the saved block at fixed
 * byte offsets and counting the editor's change reports with a signal spy. The offsets after the
 * gradient stops shift with the number of stops and the size of the pattern, so the tests that
 * change either compute their own. Most tests attach a stroke through Fixture::attach(), which
 * ends with a cleared spy; those about the bare form and the detached editor leave that step out.
 */
#include "editorfixture.h"
#include "strokeblock.h"

#include "korva/korvagradient.h"
#include "widgets/affinetransformationswidget.h"
#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/gradientbutton.h"
#include "widgets/imagebutton.h"
#include "testmain.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace filterplugintest;
using namespace korvadesk::common;
using namespace korvadesk::common::widgets;

namespace {

const QString Stroke = QStringLiteral("stroke");

// Offsets of fields in a block with the default gradient and pattern.
constexpr int SizeField = 8;
// The fields here are four bytes each. The position is 1 for center and 2 for inside; the fill
// type is 0 for color, 1 for gradient and 2 for pattern.
constexpr int PositionField = 12;
constexpr int FillTypeField = 16;
constexpr int ColourField = 20;
// 55 fixed bytes, 16 for two gradient stops of 8 bytes and 4 x 13 x 12 = 624 for the pattern's
// pixels put the translation at 695. The geometry takes 32 bytes from there and the opacity one
// more, which makes the 728 bytes of a default block.
constexpr int TranslationField = 55 + 16 + 4 * 13 * 12;

qint32 intAt(const QByteArray& block, int offset)
{
    // Reads byte by byte, so odd offsets such as 31 are fine. The offset itself is not checked
    // against the block's length.
    return qFromLittleEndian<qint32>(block.constData() + offset);
}

float floatAt(const QByteArray& block, int offset)
{
    // The bits are fetched as an integer to settle the byte order, then copied into the float,
    // since reinterpreting the pointer would break the aliasing rules.
    const quint32 bits = qFromLittleEndian<quint32>(block.constData() + offset);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A stroke editor with a stroke of its own, attached without the reports
// that attaching makes.
struct Fixture : EditorFixture
{
    Fixture() : EditorFixture(Stroke) {}
    void attach()
    {
        // The qualified name reaches the base class; a plain attach() would call this function
        // again without end. The spy is cleared last, so counting starts at zero for the test.
        EditorFixture::attach();
        spy.clear();
    }
};

} // namespace

class StrokeEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void formShowsTheDesign()
    {
        Fixture f;
        QCOMPARE(f.widget->size(), QSize(400, 382));
        QCOMPARE(f.widget->windowTitle(), QStringLiteral("Form"));
        QCOMPARE(f.child<QGroupBox>("groupStructure")->title(), QStringLiteral("Structure"));
        QCOMPARE(f.child<QGroupBox>("groupBox")->title(), QStringLiteral("Fill Options"));
        auto* slider = f.child<QSlider>("mSliderStrokeSize");
        // The slider counts hundredths of a pixel: 25000 is the spin box's 250.00 and 200 is its
        // 2.00. One slider step is therefore a whole pixel, ten times the step of the spin box.
        QCOMPARE(QList<int>(
                     {slider->minimum(), slider->maximum(), slider->singleStep(), slider->pageStep(), slider->value()}),
                 QList<int>({0, 25000, 100, 1000, 200}));
        auto* spin = f.child<QDoubleSpinBox>("mSpinStrokeSize");
        QCOMPARE(spin->minimum(), 0.0);
        QCOMPARE(spin->maximum(), 250.0);
        QCOMPARE(spin->decimals(), 2);
        QCOMPARE(spin->singleStep(), 0.1);
        // The decimal separator follows the locale, so the expected text is built with the spin
        // box's own.
        QCOMPARE(spin->text(), spin->locale().toString(2.0, 'f', 2) + QStringLiteral("px"));
        const QList<QPair<const char*, const char*>> radios
            = {{"mRadioStrokePositionOutside", "Outside"}, {"mRadioStrokePositionCenter", "Center"},
               {"mRadioStrokePositionInside", "Inside"},   {"mRadioFillTypeColor", "Color"},
               {"mRadioFillTypeGradient", "Gradient"},     {"mRadioFillTypePattern", "Pattern"}};
        for (const auto& radio : radios)
            QCOMPARE(f.child<QRadioButton>(radio.first)->text(), QLatin1String(radio.second));
        // Before anything is attached the form's own choices show.
        QVERIFY(f.child<QRadioButton>("mRadioStrokePositionCenter")->isChecked());
        QVERIFY(f.child<QRadioButton>("mRadioFillTypeColor")->isChecked());
        QCOMPARE(f.child<QLabel>("mLabelFill")->text(), QStringLiteral("Fill Color:"));
        // isHidden() is asked because the form itself is not shown yet. isVisible() would be false
        // for every child, whether or not the editor had hidden it.
        QVERIFY(f.child<GradientButton>()->isHidden());
        QVERIFY(f.child<ImageButton>()->isHidden());
        QVERIFY(!f.child<ColorButton>()->isHidden());
        QVERIFY(f.child<QWidget>("mContainerTransformations")->isHidden());
        QVERIFY(f.child<QComboBox>("mComboBlendMode")->isHidden());
        QCOMPARE(f.child<BlendingOptionsWidget>()->opacityUnits(), BlendingOptionsWidget::OpacityPercent);
        QCOMPARE(f.spy.count(), 0);
    }

    void attachingShowsAndWritesBack()
    {
        Fixture f;
        // Taken before attaching, so that a control writing back a changed default would be
        // noticed.
        const QByteArray before = f.block();
        f.editor->setTransformation(f.transformation.get());
        QCOMPARE(f.spy.count(), 0);
        QCOMPARE(f.block(), before);
        // The bare form shows Center, so Outside here must come from the attached stroke.
        QVERIFY(f.child<QRadioButton>("mRadioStrokePositionOutside")->isChecked());
        QVERIFY(f.child<QRadioButton>("mRadioFillTypeColor")->isChecked());

        // A size with more decimals than the spin box shows comes back as
        // the spin box shows it.
        StrokeBlock block;
        block.strokeSize = 2.345f;
        block.position = 2;
        block.fillType = 2;
        block.pattern = QImage(2, 2, QImage::Format_ARGB32);
        block.pattern.fill(0xFF00FF00u);
        block.opacity = 64;
        auto other = createTransformation(Stroke);
        loadBlock(other.get(), block.bytes());
        f.editor->setTransformation(other.get());
        // The editor stores what the spin box made of the value, so attaching can change a stroke:
        // 2.345 is saved as 2.35, and the slider stands at 235.
        QCOMPARE(floatAt(savedBlock(other.get()), SizeField), 2.35f);
        QCOMPARE(f.child<QSlider>("mSliderStrokeSize")->value(), 235);
        QVERIFY(f.child<QRadioButton>("mRadioStrokePositionInside")->isChecked());
        QCOMPARE(f.child<QLabel>("mLabelFill")->text(), QStringLiteral("Fill Pattern:"));
        QCOMPARE(f.child<BlendingOptionsWidget>()->opacity(), 64);
    }

    void sizePairKeepsTheFinerValue()
    {
        Fixture f;
        f.attach();
        auto* slider = f.child<QSlider>("mSliderStrokeSize");
        auto* spin = f.child<QDoubleSpinBox>("mSpinStrokeSize");
        f.widget->show();

        // Typing: every new value the spin box takes is stored and reported
        // once; the slider follows without reporting.
        const double start = spin->value();
        // The string form of the signal picks the overload that carries a double.
        QSignalSpy spinChanges(spin, SIGNAL(valueChanged(double)));
        typeInto(spin, QStringLiteral("12.5"));
        QCOMPARE(slider->value(), 1250);
        QCOMPARE(floatAt(f.block(), SizeField), 12.5f);
        int newValues = 0;
        double last = start;
        for (const QList<QVariant>& change : spinChanges) {
            // The size is stored as a float, so two doubles that are equal as floats count as one
            // value. Counting this way avoids a fixed number, which would depend on how the spin
            // box takes the keystrokes.
            newValues += float(change.first().toDouble()) != float(last) ? 1 : 0;
            last = change.first().toDouble();
        }
        // Without this, no changes and no reports would also compare equal.
        QVERIFY(newValues > 0);
        QCOMPARE(f.spy.count(), newValues);

        f.spy.clear();
        // 0.29 x 100 comes out just below 29 in a double, so cutting off the fraction would give
        // 28. The block must keep 0.29 itself, not a value fed back from the slider.
        spin->setValue(0.29);
        QCOMPARE(slider->value(), 29); // rounded, not 28
        QCOMPARE(f.spy.count(), 1);
        QCOMPARE(floatAt(f.block(), SizeField), 0.29f);

        // Dragging the slider shows the value in the spin box: one report.
        f.spy.clear();
        slider->setValue(1500);
        QCOMPARE(spin->text(), spin->locale().toString(15.0, 'f', 2) + QStringLiteral("px"));
        QCOMPARE(floatAt(f.block(), SizeField), 15.0f);
        QCOMPARE(f.spy.count(), 1);
    }

    void radiosChooseAndShow()
    {
        Fixture f;
        f.attach();
        f.widget->show();
        QTest::mouseClick(f.child<QRadioButton>("mRadioStrokePositionInside"), Qt::LeftButton);
        QCOMPARE(intAt(f.block(), PositionField), 2);
        QCOMPARE(f.spy.count(), 1); // the button switched off stays quiet
        QTest::mouseClick(f.child<QRadioButton>("mRadioStrokePositionCenter"), Qt::LeftButton);
        QCOMPARE(intAt(f.block(), PositionField), 1);

        auto* container = f.child<QWidget>("mContainerTransformations");
        auto* label = f.child<QLabel>("mLabelFill");
        struct Choice
        {
            const char* radio;
            int fillType;
            const char* label;
        };
        // Color is selected after attaching and clicking it would change nothing, so the round
        // starts with Gradient and comes back to Color at the end. Each click then switches the
        // fill and gives one report.
        for (const Choice& choice :
             {Choice{"mRadioFillTypeGradient", 1, "Fill Gradient:"},
              Choice{"mRadioFillTypePattern", 2, "Fill Pattern:"}, Choice{"mRadioFillTypeColor", 0, "Fill Color:"}}) {
            f.spy.clear();
            QTest::mouseClick(f.child<QRadioButton>(choice.radio), Qt::LeftButton);
            QCOMPARE(f.spy.count(), 1);
            QCOMPARE(intAt(f.block(), FillTypeField), choice.fillType);
            QCOMPARE(label->text(), QLatin1String(choice.label));
            // The form is on show by now, so isVisible() tells what the user sees. Gradient and
            // pattern share the container of transformation controls, which a plain color does
            // without.
            QCOMPARE(f.child<ColorButton>()->isVisible(), choice.fillType == 0);
            QCOMPARE(f.child<GradientButton>()->isVisible(), choice.fillType == 1);
            QCOMPARE(f.child<ImageButton>()->isVisible(), choice.fillType == 2);
            QCOMPARE(container->isVisible(), choice.fillType != 0);
        }
    }

    void fillControlsStore()
    {
        Fixture f;
        f.attach();
        f.child<ColorButton>()->setColor(QColor(10, 20, 30, 40));
        // Red, green and blue lie in this order from offset 20. The alpha of 40 is left out of the
        // comparison.
        QCOMPARE(f.block().mid(ColourField, 3), QByteArray("\x0A\x14\x1E", 3));
        QCOMPARE(f.spy.count(), 1);

        std::unique_ptr<korva::KorvaGradient> gradient(createKorvaGradient());
        gradient->setAngle(60.0);
        gradient->setStops({{0.0, Qt::red}, {0.5, Qt::green}, {1.0, Qt::blue}});
        // The button gets a plain pointer while the unique_ptr keeps ownership, so the gradient is
        // deleted at the end of the test.
        f.child<GradientButton>()->setGradient(gradient.get());
        const QByteArray withGradient = f.block();
        // Three stops instead of two make the block 8 bytes longer. The count is at 31, the stops
        // follow from 35, and 3 x 8 bytes later comes the angle.
        QCOMPARE(withGradient.size(), 728 + 8);
        QCOMPARE(intAt(withGradient, 31), 3);
        QCOMPARE(floatAt(withGradient, 35 + 24), 60.0f);

        QImage pattern(2, 1, QImage::Format_RGB32);
        pattern.fill(Qt::yellow);
        f.spy.clear();
        f.child<ImageButton>()->setImage(pattern);
        QCOMPARE(f.spy.count(), 1);
        const QByteArray withPattern = f.block();
        // The 88 bytes are the 55 before and the 33 after the variable parts; to these come 24 for
        // three stops and 8 for two pixels.
        QCOMPARE(withPattern.size(), 88 + 24 + 8);
        QCOMPARE(quint32(intAt(withPattern, 55 + 24)), 0xFFFFFF00u); // held as ARGB32

        auto* opacitySpin = f.child<QSpinBox>("mSpinOpacity");
        opacitySpin->setValue(50);
        // The opacity is the last byte of the block: 50 percent of 255 is 127.5, rounded up to
        // 128.
        QCOMPARE(quint8(f.block().back()), quint8(128));
    }

    void geometryHandlersCompareFirst()
    {
        Fixture f;
        f.attach();
        auto* geometry = f.child<AffineTransformationsWidget>();
        geometry->setTranslation(QPointF(3.5, -2.25));
        QCOMPARE(f.spy.count(), 1);
        QCOMPARE(floatAt(f.block(), TranslationField), 3.5f);
        QCOMPARE(floatAt(f.block(), TranslationField + 4), -2.25f);
        // The same point again, straight from the widget's signal: nothing.
        f.spy.clear();
        // Emitting the signals directly goes past any comparison the widget makes itself, so the
        // editor's handlers have to notice that point, rotation 0 and order 0 are already stored.
        emit geometry->translationChanged(QPointF(3.5, -2.25));
        emit geometry->rotationChanged(0.0);
        emit geometry->transformationsOrderChanged(0);
        QCOMPARE(f.spy.count(), 0);

        // The spy is not cleared from here on, so the expected counts add up, one for each setter.
        geometry->setRotation(45.0);
        QCOMPARE(f.spy.count(), 1);
        geometry->setScale(QPointF(120, 80));
        QCOMPARE(f.spy.count(), 2);
        geometry->setShear(QPointF(10, 0));
        QCOMPARE(f.spy.count(), 3);
        geometry->setTransformationsOrder(5);
        const QByteArray block = f.block();
        // Fields of four bytes follow the translation: rotation at 8, scale at 12 and 16, shear at
        // 20 and 24, order at 28.
        QCOMPARE(floatAt(block, TranslationField + 8), 45.0f);
        QCOMPARE(floatAt(block, TranslationField + 12), 120.0f);
        QCOMPARE(floatAt(block, TranslationField + 16), 80.0f);
        QCOMPARE(floatAt(block, TranslationField + 20), 10.0f);
        QCOMPARE(intAt(block, TranslationField + 28), 5);
        QCOMPARE(f.spy.count(), 4);
    }

    // Detached: an edit changes nothing and reports nothing.
    void detachedEditorReportsNothing()
    {
        // attach() is left out on purpose, so the editor has no transformation.
        Fixture f;
        auto* geometry = f.child<AffineTransformationsWidget>();
        geometry->setTranslation(QPointF(1, 1));
        geometry->setTransformationsOrder(3);
        QCOMPARE(f.spy.count(), 0);
        f.child<QDoubleSpinBox>("mSpinStrokeSize")->setValue(4.0);
        // The link between spin box and slider belongs to the form and works without a stroke: 4.0
        // becomes 400.
        QCOMPARE(f.child<QSlider>("mSliderStrokeSize")->value(), 400);
        f.child<QRadioButton>("mRadioFillTypeGradient")->setChecked(true);
        f.child<ColorButton>()->setColor(Qt::blue);
        f.child<ImageButton>()->setImage(QImage(1, 1, QImage::Format_ARGB32));
        f.child<QSpinBox>("mSpinOpacity")->setValue(10);
        QCOMPARE(f.spy.count(), 0);
    }
};

KORVA_TEST_MAIN(StrokeEditorTest)
#include "tst_strokeeditor.moc"
