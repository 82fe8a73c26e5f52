#include "filterplugintest.h"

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

namespace {

// An editor of a plug-in with a transformation of the same plug-in; the
// editor is deleted first, as the host's scroll area does.
struct EditorFixture
{
    explicit EditorFixture(const QString& suffix)
        : transformation(createTransformation(suffix)), editor(createEditor(suffix)),
          widget(editor ? editor->widget() : nullptr), spy(widget, SIGNAL(parametersChanged()))
    {
    }
    ~EditorFixture() { delete widget; }

    template <class T>
    T* child(const char* name) const
    {
        return widget->findChild<T*>(QLatin1String(name));
    }
    QByteArray block() const { return savedBlock(transformation.get()); }

    std::unique_ptr<ITransformation> transformation;
    ITransformationWidget* editor;
    QWidget* widget;
    QSignalSpy spy;
};

void typeInto(QAbstractSpinBox* spin, const QString& text)
{
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Enter);
}

} // namespace

// The editors driven as a user drives them: every edit lands in the
// attached transformation (read back through its block) and is reported.
class FilterPluginEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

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
        QTest::newRow("histogramequalization") << "histogramequalization" << 300 << "" << "";
    }
    void formsHaveTheirSizeAndGroup()
    {
        QFETCH(QString, suffix);
        QFETCH(int, height);
        QFETCH(QString, group);
        QFETCH(QString, title);
        EditorFixture f(suffix);
        QVERIFY(f.widget);
        QCOMPARE(f.widget->size(), QSize(400, height));
        if (!group.isEmpty()) {
            auto* box = f.widget->findChild<QGroupBox*>(group);
            QVERIFY(box);
            QCOMPARE(box->title(), title);
        }
        // Attaching another plug-in's transformation attaches nothing.
        auto foreign = createTransformation(suffix == "invert" ? "opacity" : "invert");
        f.editor->setTransformation(foreign.get());
        QVERIFY(!f.editor->transformation());
        f.editor->setTransformation(f.transformation.get());
        QCOMPARE(f.editor->transformation(), f.transformation.get());
        f.editor->setTransformation(nullptr);
        QVERIFY(!f.editor->transformation());
    }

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
        const QByteArray block = words({16, 1, 1, 0x05060708});
        loadBlock(f.transformation.get(), block);
        f.editor->setTransformation(f.transformation.get());
        // The controls write the same values back and report each.
        QVERIFY(f.spy.count() > 0);
        QCOMPARE(f.block(), block);
        QVERIFY(f.widget->findChild<QRadioButton*>(right)->isChecked());
        QVERIFY(!f.widget->findChild<QWidget*>(perChannelBox)->isHidden());
        QVERIFY(f.widget->findChild<QWidget*>(singleBox)->isHidden());
        const QStringList channels = {single, "Red", "Green", "Blue"};
        for (int i = 0; i < 4; ++i) {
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
        const quint32 defaults = suffix == "posterize" ? 0x04040404u : 0x80808080u;
        QCOMPARE(f.block(), words({16, 1, 0, defaults}));
        f.widget->show();

        f.spy.clear();
        QTest::mouseClick(f.widget->findChild<QRadioButton*>(right), Qt::LeftButton);
        QCOMPARE(f.spy.count(), 1);
        QCOMPARE(f.block(), words({16, 1, 1, defaults}));
        QVERIFY(f.widget->findChild<QWidget*>(perChannelBox)->isVisible());
        QVERIFY(!f.widget->findChild<QWidget*>(singleBox)->isVisible());

        // A mirrored pair: one edit moves the partner and reports twice.
        f.spy.clear();
        auto* greenSlider = f.widget->findChild<QSlider*>("mSliderGreen" + prefix);
        greenSlider->setValue(9);
        QCOMPARE(f.widget->findChild<QSpinBox*>("mSpinGreen" + prefix)->value(), 9);
        QCOMPARE(f.spy.count(), 2);
        QCOMPARE(f.block(), words({16, 1, 1, (defaults & 0xFFFF00FFu) | 0x0900u}));

        typeInto(f.widget->findChild<QSpinBox*>("mSpinBlue" + prefix), "12");
        QCOMPARE(f.widget->findChild<QSlider*>("mSliderBlue" + prefix)->value(), 12);
        QCOMPARE(f.block(), words({16, 1, 1, (defaults & 0xFFFF0000u) | 0x090Cu}));

        QTest::mouseClick(f.widget->findChild<QRadioButton*>(left), Qt::LeftButton);
        QVERIFY(f.widget->findChild<QWidget*>(singleBox)->isVisible());
        f.widget->findChild<QSlider*>("mSlider" + single + prefix)->setValue(200);
        QCOMPARE(f.block(), words({16, 1, 0, 200u << 24 | (defaults & 0x00FF0000u) | 0x090Cu}));

        // Detached, edits are still reported.
        f.editor->setTransformation(nullptr);
        f.spy.clear();
        f.widget->findChild<QSlider*>("mSliderRed" + prefix)->setValue(3);
        QCOMPARE(f.spy.count(), 2);
    }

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
        typeInto(spin, "2.5");
        QCOMPARE(slider->value(), 250);
        QCOMPARE(spin->value(), 2.5);
        QCOMPARE(f.block(), words({12, 1, floatBits(2.5f)}));

        f.spy.clear();
        slider->setValue(1200);
        QCOMPARE(spin->text(), QStringLiteral("12.00"));
        QCOMPARE(f.block(), words({12, 1, floatBits(12.0f)}));
        QVERIFY(f.spy.count() >= 1);

        // Attaching shows a stored radius through the spin box.
        auto other = createTransformation("gaussianblur");
        loadBlock(other.get(), words({12, 1, floatBits(7.25f)}));
        f.editor->setTransformation(other.get());
        QCOMPARE(spin->value(), 7.25);
        QCOMPARE(slider->value(), 725);
        QCOMPARE(savedBlock(other.get()), words({12, 1, floatBits(7.25f)}));
    }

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
        QCOMPARE(f.block(), words({12, 1, 9}));

        f.spy.clear();
        sliderControl->setValue(17);
        QCOMPARE(spinControl->value(), 17);
        QCOMPARE(f.block(), words({12, 1, 17}));
        QCOMPARE(f.spy.count(), 2);
        f.widget->show();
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

        QTest::mouseClick(green, Qt::LeftButton);
        QCOMPARE(f.block(), words({12, 1, 5}));
        QCOMPARE(f.spy.count(), 1);
        QTest::mouseClick(green, Qt::LeftButton);
        QCOMPARE(f.block(), words({12, 1, 7}));

        auto other = createTransformation("invert");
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
        QVERIFY(combo->isHidden());

        loadBlock(f.transformation.get(), words({12, 1, 64}));
        f.editor->setTransformation(f.transformation.get());
        QCOMPARE(f.spy.count(), 0);
        QCOMPARE(spin->value(), 25); // round(64 * 100 / 255)
        QCOMPARE(f.block(), words({12, 1, 64}));

        f.widget->show();
        typeInto(spin, "50");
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
        QCOMPARE(f.editor->transformation(), f.transformation.get());
    }
};

QTEST_MAIN(FilterPluginEditorsTest)
#include "tst_filterplugineditors.moc"
