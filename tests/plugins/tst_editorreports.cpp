#include "editorfixture.h"
#include "testsupport.h"
#include "widgets/gradientbutton.h"
#include "widgets/imagebutton.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QtTest>

using namespace filterplugintest;

namespace {
// NewStops and NewPattern give the shared library's gradient and image
// buttons a value the transformation does not hold, as their dialogs do.
enum class Edit { Click, StepUp, StepDown, NewStops, NewPattern };
}
Q_DECLARE_METATYPE(Edit)

namespace {

// The control at `path`: an object name, or "parent/child" for a control
// inside one of the shared library's widgets.
QWidget* control(EditorFixture& f, const QString& path)
{
    QWidget* found = f.widget;
    for (const QString& name : path.split(QLatin1Char('/')))
        found = found ? found->findChild<QWidget*>(name) : nullptr;
    return found;
}

// What the control shows, to check that the edit changed something.
QVariant shown(QWidget* widget)
{
    using korvadesk::common::widgets::GradientButton;
    using korvadesk::common::widgets::ImageButton;
    if (auto* button = qobject_cast<ImageButton*>(widget)) {
        const QImage image = button->image();
        return QVariantList{image.size(),
                            QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()))};
    }
    if (auto* button = qobject_cast<GradientButton*>(widget)) {
        QVariantList stops;
        for (const QGradientStop& stop : button->gradientStops())
            stops << stop.first << stop.second;
        return stops;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->isChecked();
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget))
        return slider->value();
    if (auto* spin = qobject_cast<QSpinBox*>(widget))
        return spin->value();
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
        return spin->value();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentIndex();
    return QVariant();
}

// One edit as the user makes it: a click, or one step of the arrow keys.
void edit(QWidget* widget, Edit how)
{
    using korvadesk::common::widgets::GradientButton;
    using korvadesk::common::widgets::ImageButton;
    switch (how) {
    case Edit::Click:
        qobject_cast<QAbstractButton*>(widget)->click();
        return;
    case Edit::StepUp:
    case Edit::StepDown:
        QTest::keyClick(widget, how == Edit::StepUp ? Qt::Key_Up : Qt::Key_Down);
        return;
    case Edit::NewStops:
        qobject_cast<GradientButton*>(widget)->setGradientStops({{0.0, QColor(1, 2, 3)}, {1.0, QColor(4, 5, 6)}});
        return;
    case Edit::NewPattern: {
        QImage pattern(3, 2, QImage::Format_ARGB32);
        pattern.fill(0x80102030u);
        qobject_cast<ImageButton*>(widget)->setImage(pattern);
        return;
    }
    }
}

// A pattern of `size` whose pixels all differ from each other.
QImage varied(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | quint32(y) << 8 | quint32(x));
    return image;
}

} // namespace

// One rule for every editor: an edit that changes a parameter is stored
// and reported once, with no transformation attached it reports nothing,
// and what changes no parameter (choosing a channel to show, showing a
// transformation again) reports nothing.
class EditorReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void oneEditReportsOnce_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Edit>("how");

        // Mirrored sliders and spin boxes from either side, scaled pairs,
        // dials with their spin boxes, radios, check boxes and the shared
        // library's controls inside an editor.
        const struct
        {
            const char* suffix;
            const char* path;
            Edit how;
        } rows[] = {
            {"stroke", "mSpinStrokeSize", Edit::StepUp},
            {"stroke", "mSliderStrokeSize", Edit::StepUp},
            {"stroke", "mRadioFillTypeGradient", Edit::Click},
            {"stroke", "mSpinOpacity", Edit::StepDown},
            {"stroke", "mSpinTranslationX", Edit::StepUp},
            {"satin", "mSliderDistance", Edit::StepUp},
            {"satin", "mSpinAngle", Edit::StepUp},
            {"satin", "mWidgetAngle", Edit::StepUp},
            {"satin", "mCheckInvert", Edit::Click},
            {"satin", "mWidgetBlendingOptions/mComboBlendMode", Edit::StepDown},
            {"innerglow", "mRadioSourceCenter", Edit::Click},
            {"innerglow", "mSliderSize", Edit::StepUp},
            {"outerglow", "mRadioTechniquePrecise", Edit::Click},
            {"outerglow", "mWidgetBlendingOptions/mSpinOpacity", Edit::StepDown},
            {"innershadow", "mSpinDistance", Edit::StepUp},
            {"innershadow", "mSpinAngle", Edit::StepUp},
            {"innershadow", "mWidgetAngle", Edit::StepUp},
            {"dropshadow", "mSliderSpread", Edit::StepUp},
            {"dropshadow", "mWidgetBlendingOptions/mSpinOpacity", Edit::StepDown},
            {"curves", "mRadioLinear", Edit::Click},
            {"alphacurves", "mRadioFlat", Edit::Click},
            {"levels", "mWidgetInputLevels/mSpinBlackPoint", Edit::StepUp},
            {"alphalevels", "mWidgetOutputLevels/mSpinWhitePoint", Edit::StepDown},
            {"brightnesscontrast", "mSliderBrightness", Edit::StepUp},
            {"brightnesscontrast", "mSpinContrast", Edit::StepDown},
            {"huesaturation", "mCheckColorize", Edit::Click},
            {"huesaturation", "mSpinHue", Edit::StepUp},
            {"huesaturation", "mSliderLightness", Edit::StepUp},
            {"posterize", "mRadioSeparatedChannels", Edit::Click},
            {"posterize", "mSliderRGBPosterize", Edit::StepUp},
            {"threshold", "mRadioColor", Edit::Click},
            {"threshold", "mSpinGrayThreshold", Edit::StepUp},
            {"gaussianblur", "mSpinRadius", Edit::StepUp},
            {"gaussianblur", "mSliderRadius", Edit::StepUp},
            {"boxblur", "mSpinRadius", Edit::StepUp},
            {"boxblur", "mSliderRadius", Edit::StepUp},
            {"invert", "checkGreen", Edit::Click},
            {"alphathreshold", "mSliderAlphaThreshold", Edit::StepUp},
            {"alphathreshold", "mSpinAlphaThreshold", Edit::StepDown},
            {"opacity", "mBlendingOptionsWidget/mSpinOpacity", Edit::StepDown},
            {"coloroverlay", "mBlendingOptionsWidget/mComboBlendMode", Edit::StepDown},
            {"gradientoverlay", "mBlendingOptionsWidget/mSpinOpacity", Edit::StepDown},
            {"gradientoverlay", "mSpinTranslationY", Edit::StepUp},
            {"patternoverlay", "mBlendingOptionsWidget/mComboBlendMode", Edit::StepDown},
            {"patternoverlay", "mSpinRotation", Edit::StepUp},
            {"patternoverlay", "mButtonPattern", Edit::NewPattern},
            {"gradientmap", "mGradientButton", Edit::NewStops},
        };
        for (const auto& row : rows)
            QTest::addRow("%s %s", row.suffix, row.path)
                << QString::fromLatin1(row.suffix) << QString::fromLatin1(row.path) << row.how;
    }

    void oneEditReportsOnce()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        QFETCH(Edit, how);

        for (const bool attach : {true, false}) {
            EditorFixture f(suffix);
            if (attach)
                f.attach();
            QWidget* target = control(f, path);
            QVERIFY2(target, qPrintable(path));
            const QVariant before = shown(target);
            const QByteArray block = f.block();
            f.emitted();
            edit(target, how);
            if (before.isValid())
                QVERIFY2(shown(target) != before, "the edit changed nothing");
            QCOMPARE(f.emitted(), attach ? 1 : 0);
            QCOMPARE(f.block() != block, attach);
        }
    }

    // Choosing which channel to show changes no parameter.
    void choosingAChannelReportsNothing_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::newRow("curves") << "curves"
                                << "mRadioR";
        QTest::newRow("levels") << "levels"
                                << "mRadioG";
    }

    void choosingAChannelReportsNothing()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        EditorFixture f(suffix);
        f.attach();
        QWidget* target = control(f, path);
        QVERIFY2(target, qPrintable(path));
        const QByteArray block = f.block();
        f.emitted();
        edit(target, Edit::Click);
        QVERIFY(shown(target).toBool());
        QCOMPARE(f.emitted(), 0);
        QCOMPARE(f.block(), block);
    }

    // A pattern is compared by its pixels, not by the image that holds
    // them: the same pixels in another image change nothing, one pixel or
    // the size does.
    void patternCountsByItsPixels_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QImage>("next");
        QTest::addColumn<bool>("changes");

        const QImage held = varied(QSize(5, 3));
        QImage pixel = held.copy();
        pixel.setPixel(4, 2, 0x00FFFFFFu);
        for (const char* suffix : {"stroke", "patternoverlay"}) {
            QTest::addRow("%s a copy", suffix) << suffix << held.copy() << false;
            QTest::addRow("%s the same as RGB32", suffix)
                << suffix << held.convertToFormat(QImage::Format_RGB32) << false;
            QTest::addRow("%s one pixel", suffix) << suffix << pixel << true;
            QTest::addRow("%s another size", suffix) << suffix << held.copy(0, 0, 5, 2) << true;
        }
    }

    void patternCountsByItsPixels()
    {
        QFETCH(QString, suffix);
        QFETCH(QImage, next);
        QFETCH(bool, changes);

        EditorFixture f(suffix);
        f.attach();
        auto* button = f.child<korvadesk::common::widgets::ImageButton>();
        QVERIFY(button);
        button->setImage(varied(QSize(5, 3)));
        const QByteArray block = f.block();
        f.emitted();
        button->setImage(next);
        QCOMPARE(f.emitted(), changes ? 1 : 0);
        QCOMPARE(f.block() != block, changes);
    }

    // An edit beside a large pattern costs what it costs beside a small one:
    // the pattern's pixels are neither written nor copied per edit (written
    // out whole, they took about half a second a step at 4000 x 3000). Ten
    // steps, with room for a hundred times what they take.
    void anEditCostsTheSameBesideALargePattern()
    {
        EditorFixture f(QStringLiteral("patternoverlay"));
        f.attach();
        QImage large(4000, 3000, QImage::Format_ARGB32);
        large.fill(0xFF336699u);
        f.child<korvadesk::common::widgets::ImageButton>()->setImage(large);
        auto* slider
            = qobject_cast<QAbstractSlider*>(control(f, QStringLiteral("mBlendingOptionsWidget/mSliderOpacity")));
        QVERIFY(slider);
        f.emitted();
        const qint64 start = korvatest::threadCpuNanoseconds();
        for (int step = 0; step < 10; ++step)
            slider->triggerAction(step % 2 ? QAbstractSlider::SliderSingleStepAdd
                                           : QAbstractSlider::SliderSingleStepSub);
        const qint64 elapsed = korvatest::threadCpuNanoseconds() - start;
        QCOMPARE(f.emitted(), 10);
        QVERIFY2(elapsed < 500 * 1000 * 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed / 1000000)));
    }

    // The image buttons announce every image they are given; storing the
    // pattern held already is no change either.
    void showingAgainReportsNothing_data()
    {
        QTest::addColumn<QString>("suffix");
        const QStringList all = QStringLiteral("stroke satin innerglow outerglow innershadow dropshadow curves "
                                               "alphacurves levels alphalevels brightnesscontrast huesaturation "
                                               "posterize threshold gaussianblur boxblur invert alphathreshold "
                                               "opacity histogramequalization coloroverlay gradientoverlay "
                                               "patternoverlay gradientmap")
                                    .split(QLatin1Char(' '));
        for (const QString& suffix : all)
            QTest::newRow(qPrintable(suffix)) << suffix;
    }

    void showingAgainReportsNothing()
    {
        QFETCH(QString, suffix);
        EditorFixture f(suffix);
        f.attach();
        const QByteArray block = f.block();
        f.emitted();
        f.attach();
        QCOMPARE(f.emitted(), 0);
        QCOMPARE(f.block(), block);
    }
};

QTEST_MAIN(EditorReportsTest)
#include "tst_editorreports.moc"
