#include "editorfixture.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QtTest>

using namespace filterplugintest;

namespace {
enum class Edit { Click, StepUp, StepDown };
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
    if (how == Edit::Click)
        qobject_cast<QAbstractButton*>(widget)->click();
    else
        QTest::keyClick(widget, how == Edit::StepUp ? Qt::Key_Up : Qt::Key_Down);
}

} // namespace

// How often each editor reports one user edit, with a transformation
// attached and without one, and that showing a transformation again, whose
// values every control already shows, reports nothing.
class EditorReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void oneEdit_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Edit>("how");
        QTest::addColumn<int>("attached");
        QTest::addColumn<int>("detached");

        // A mirrored slider and spin box: both handlers store and report.
        // A scaled pair: the spin box moves its slider quietly; the slider
        // moves its spin box, whose handler runs too. Handlers that compare
        // first (the overlays', the fill placement's) report nothing with no
        // transformation attached; the others report in any case.
        const struct
        {
            const char* suffix;
            const char* path;
            Edit how;
            int attached;
            int detached;
        } rows[] = {
            {"stroke", "mSpinStrokeSize", Edit::StepUp, 1, 1},
            {"stroke", "mSliderStrokeSize", Edit::StepUp, 2, 2},
            {"stroke", "mRadioFillTypeGradient", Edit::Click, 1, 1},
            {"stroke", "mSpinOpacity", Edit::StepDown, 1, 1},
            {"stroke", "mSpinTranslationX", Edit::StepUp, 1, 0},
            {"satin", "mSliderDistance", Edit::StepUp, 2, 2},
            {"satin", "mCheckInvert", Edit::Click, 1, 1},
            {"satin", "mWidgetBlendingOptions/mComboBlendMode", Edit::StepDown, 1, 1},
            {"innerglow", "mRadioSourceCenter", Edit::Click, 1, 1},
            {"innerglow", "mSliderSize", Edit::StepUp, 2, 2},
            {"outerglow", "mRadioTechniquePrecise", Edit::Click, 1, 1},
            {"outerglow", "mWidgetBlendingOptions/mSpinOpacity", Edit::StepDown, 1, 1},
            {"innershadow", "mSpinDistance", Edit::StepUp, 2, 2},
            {"innershadow", "mSpinAngle", Edit::StepUp, 1, 1},
            {"dropshadow", "mSliderSpread", Edit::StepUp, 2, 2},
            {"dropshadow", "mWidgetBlendingOptions/mSpinOpacity", Edit::StepDown, 1, 1},
            {"curves", "mRadioLinear", Edit::Click, 1, 1},
            {"curves", "mRadioR", Edit::Click, 0, 0},
            {"alphacurves", "mRadioFlat", Edit::Click, 1, 1},
            {"levels", "mWidgetInputLevels/mSpinBlackPoint", Edit::StepUp, 1, 1},
            {"levels", "mRadioG", Edit::Click, 0, 0},
            {"alphalevels", "mWidgetOutputLevels/mSpinWhitePoint", Edit::StepDown, 1, 1},
            {"brightnesscontrast", "mSliderBrightness", Edit::StepUp, 2, 2},
            {"huesaturation", "mCheckColorize", Edit::Click, 1, 1},
            {"huesaturation", "mSpinHue", Edit::StepUp, 2, 2},
            {"posterize", "mRadioSeparatedChannels", Edit::Click, 1, 1},
            {"posterize", "mSliderRGBPosterize", Edit::StepUp, 2, 2},
            {"threshold", "mRadioColor", Edit::Click, 1, 1},
            {"threshold", "mSpinGrayThreshold", Edit::StepUp, 2, 2},
            {"gaussianblur", "mSpinRadius", Edit::StepUp, 1, 1},
            {"gaussianblur", "mSliderRadius", Edit::StepUp, 2, 2},
            {"boxblur", "mSpinRadius", Edit::StepUp, 2, 2},
            {"invert", "checkGreen", Edit::Click, 1, 1},
            {"alphathreshold", "mSliderAlphaThreshold", Edit::StepUp, 2, 2},
            {"opacity", "mBlendingOptionsWidget/mSpinOpacity", Edit::StepDown, 1, 1},
            {"coloroverlay", "mBlendingOptionsWidget/mComboBlendMode", Edit::StepDown, 1, 1},
            {"gradientoverlay", "mBlendingOptionsWidget/mSpinOpacity", Edit::StepDown, 1, 0},
            {"gradientoverlay", "mSpinTranslationY", Edit::StepUp, 1, 0},
            {"patternoverlay", "mBlendingOptionsWidget/mComboBlendMode", Edit::StepDown, 1, 0},
            {"patternoverlay", "mSpinRotation", Edit::StepUp, 1, 0},
        };
        for (const auto& row : rows)
            QTest::addRow("%s %s", row.suffix, row.path)
                << QString::fromLatin1(row.suffix) << QString::fromLatin1(row.path) << row.how << row.attached
                << row.detached;
    }

    void oneEdit()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        QFETCH(Edit, how);
        QFETCH(int, attached);
        QFETCH(int, detached);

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
            QVERIFY2(shown(target) != before, "the edit changed nothing");
            QCOMPARE(f.emitted(), attach ? attached : detached);
            // Choosing what to show (a channel) is no edit of a parameter.
            if (attach)
                QCOMPARE(f.block() != block, attached > 0);
            else
                QCOMPARE(f.block(), block);
        }
    }

    void showingAgainReportsNothing_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("reports");
        const QStringList all = QStringLiteral("stroke satin innerglow outerglow innershadow dropshadow curves "
                                               "alphacurves levels alphalevels brightnesscontrast huesaturation "
                                               "posterize threshold gaussianblur boxblur invert alphathreshold "
                                               "opacity histogramequalization coloroverlay gradientoverlay "
                                               "patternoverlay gradientmap")
                                    .split(QLatin1Char(' '));
        for (const QString& suffix : all) {
            // The image buttons announce every image they are given, and
            // their handlers store it without comparing.
            const int reports = suffix == QLatin1String("stroke") || suffix == QLatin1String("patternoverlay") ? 1 : 0;
            QTest::newRow(qPrintable(suffix)) << suffix << reports;
        }
    }

    void showingAgainReportsNothing()
    {
        QFETCH(QString, suffix);
        QFETCH(int, reports);
        EditorFixture f(suffix);
        f.attach();
        const QByteArray block = f.block();
        f.emitted();
        f.attach();
        QCOMPARE(f.emitted(), reports);
        QCOMPARE(f.block(), block);
    }
};

QTEST_MAIN(EditorReportsTest)
#include "tst_editorreports.moc"
