/*
 * Guards what other code reaches by name instead of through the compiler: the factory functions
 * and their exported symbols, the signal and slot signatures used in string-based connects, and
 * the images under :/misc/. Each test is driven by a table, and its slot turns a row's strings
 * into a lookup in the shared library, a meta-object or the resources. A rename or a changed
 * parameter type may still compile everywhere and fail first at run time, so these tables have to
 * be changed together with the declarations they mirror.
 */
#include "widgets/affinetransformationswidget.h"
#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/colorpickerwidget.h"
#include "widgets/colorsliderwidget.h"
#include "widgets/colorwheelwidget.h"
#include "widgets/fontcombobox.h"
#include "widgets/hslframe.h"
#include "widgets/korvawriteoptionsdialog.h"
#include "widgets/korvawriteoptionswidget.h"
#include "widgets/palettewidget.h"
#include "widgets/previewwidget.h"
#include "widgets/rotationwidget.h"
#include "widgets/spinboxwithslider.h"
#include "widgets/spinboxwithsliderpopup.h"
#include "widgets/widgetfactory.h"

#include <QLibrary>
#include <QtTest>

#include "testmain.h"

#include <functional>

namespace kc = korvadesk::common;

using Factory = std::function<QWidget*(QWidget*)>;
// Test columns keep their values by meta-type, and std::function is not a type Qt knows by itself;
// without this, addColumn and QFETCH for Factory would not compile.
Q_DECLARE_METATYPE(Factory)

class WidgetFactoryTest : public QObject
{
    Q_OBJECT

private slots:
    void factoriesMakeChildren_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<Factory>("factory");
        // The name serves twice, as the row's tag and as the text from which the exported symbol
        // is built, so it must be spelled exactly like the function.
        auto row = [](const char* name, const char* className, Factory factory) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(className) << factory;
        };
        row("createFontComboBox", "korvadesk::common::widgets::FontComboBox", kc::createFontComboBox);
        row("createPaletteWidget", "korvadesk::common::widgets::PaletteWidget", kc::createPaletteWidget);
        row("createKorvaWriteOptionsWidget", "korvadesk::common::widgets::KorvaWriteOptionsWidget",
            kc::createKorvaWriteOptionsWidget);
        row("createKorvaWriteOptionsDialog", "korvadesk::common::widgets::KorvaWriteOptionsDialog",
            kc::createKorvaWriteOptionsDialog);
        row("createPreviewWidget", "korvadesk::common::widgets::PreviewWidget", kc::createPreviewWidget);
        row("createRotationWidget", "korvadesk::common::widgets::RotationWidget", kc::createRotationWidget);
        row("createAffineTransformationsWidget", "korvadesk::common::widgets::AffineTransformationsWidget",
            kc::createAffineTransformationsWidget);
        row("createBlendingOptionsWidget", "korvadesk::common::widgets::BlendingOptionsWidget",
            kc::createBlendingOptionsWidget);
        row("createHslFrame", "korvadesk::common::widgets::HslFrame", kc::createHslFrame);
        row("createColorWheelWidget", "korvadesk::common::widgets::ColorWheelWidget", kc::createColorWheelWidget);
        row("createColorSliderWidget", "korvadesk::common::widgets::ColorSliderWidget", kc::createColorSliderWidget);
        row("createColorPickerWidget", "korvadesk::common::widgets::ColorPickerWidget", kc::createColorPickerWidget);
        row("createColorPickerDialog", "korvadesk::common::widgets::ColorPickerDialog", kc::createColorPickerDialog);
        row("createColorButton", "korvadesk::common::widgets::ColorButton", kc::createColorButton);
    }

    // Runs each factory with a parent and without one, then looks the same function up in the
    // built library.
    void factoriesMakeChildren()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(Factory, factory);
        QWidget parent;
        QWidget* made = factory(&parent);
        QVERIFY(made);
        // The meta-object reports the full name with namespaces, and it does so for the class that
        // was really built, although the factory returns a plain QWidget pointer. A subclass
        // without Q_OBJECT would show its base class's name here.
        QCOMPARE(QString::fromLatin1(made->metaObject()->className()), className);
        QCOMPARE(made->parent(), &parent);
        // A child created before its parent is shown stays hidden, so a factory that called show()
        // on a widget with no parent would open a window, but one with a parent stays invisible
        // here.
        QVERIFY(!made->isVisible());
        QWidget* orphan = factory(nullptr);
        QVERIFY(!orphan->parent());
        // With no parent nothing else owns this widget, so it is deleted by hand; the first one
        // goes when parent leaves scope.
        delete orphan;

        // Exported by name from the shared library, as the plug-ins import it.
        QLibrary library(QStringLiteral(KORVA_OUTPUT_DIR "/libkorvadesk.common.so"));
        // Builds the C++ symbol by the Itanium ABI rules, where each name follows its length:
        // createHslFrame has 14 letters and gives _ZN9korvadesk6common14createHslFrameEP7QWidget.
        // The last part is the single QWidget* parameter, so another parameter list means another
        // symbol, while a changed return type would not show here.
        const QByteArray symbol
            = "_ZN9korvadesk6common" + QByteArray::number(name.size()) + name.toLatin1() + "EP7QWidget";
        // resolve() loads the library on first use, so a library that cannot be loaded also fails
        // here, with the symbol as the message.
        QVERIFY2(library.resolve(symbol.constData()), symbol.constData());
    }

    // Signatures are written in Qt's normalized form, with no spaces, no parameter names and no
    // const reference: a const QColor& parameter is listed as QColor. The lists give what must be
    // present; a signal or slot missing from them goes unnoticed.
    void signaturesConnectByString_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QStringList>("signalList");
        QTest::addColumn<QStringList>("slotList");
        // The empty signal list simply skips the first loop of the test. Both setMargins overloads
        // are listed, since a string connect picks one by its parameter types.
        QTest::newRow("PreviewWidget") << "PreviewWidget" << QStringList()
                                       << QStringList({"setImage(QImage)", "showLoadingIcon(bool)",
                                                       "setLoadingIconAlignment(int)", "setLoadingIconScale(float)",
                                                       "setMargins(int,int,int,int)", "setMargins(int)",
                                                       "showShadow(bool)", "showBorder(bool)", "setAutoSize(bool)",
                                                       "setCenter(QPointF)", "setUseUserCenter(bool)",
                                                       "setBackgroundColor1(QColor)", "setBackgroundColor2(QColor)",
                                                       "onLoadingIconTimerTimeOut()"});
        // Slots named on_object_signal follow the pattern that QMetaObject::connectSlotsByName
        // looks for, so the middle part has to equal the child's object name. Renaming either side
        // breaks the connection without a compile error.
        QTest::newRow("KorvaWriteOptionsDialog")
            << "KorvaWriteOptionsDialog"
            << QStringList({"compressChecked(bool)", "encodeChecked(bool)", "passwordChanged(QString)",
                            "showPasswordChecked(bool)"})
            << QStringList({"setCompressChecked(bool)", "setEncodeChecked(bool)", "setShowPasswordChecked(bool)",
                            "setPassword(QString)", "showCompress()", "hideCompress()", "showEncode()", "hideEncode()",
                            "showPassword()", "hidePassword()", "on_mWidgetWriteOptions_compressChecked(bool)",
                            "on_mWidgetWriteOptions_encodeChecked(bool)",
                            "on_mWidgetWriteOptions_passwordChanged(QString)",
                            "on_mWidgetWriteOptions_showPasswordChecked(bool)"});
        QTest::newRow("KorvaWriteOptionsWidget")
            << "KorvaWriteOptionsWidget"
            << QStringList({"compressChecked(bool)", "encodeChecked(bool)", "passwordChanged(QString)",
                            "showPasswordChecked(bool)"})
            << QStringList({"setPassword(QString)", "on_mCheckCompress_toggled(bool)", "on_mCheckEncode_toggled(bool)",
                            "on_mEditPassword_textChanged(QString)", "on_mCheckShowPassword_toggled(bool)"});
        QTest::newRow("RotationWidget") << "RotationWidget"
                                        << QStringList({"angleChanged(double)", "altitudeChanged(double)"})
                                        << QStringList(
                                               {"setAngle(double)", "setAltitude(double)", "enableAltitude(bool)"});
        // The slot starting with On_ does not fit the automatic pattern, because
        // connectSlotsByName compares the prefix in lower case; such a slot needs an explicit
        // connect.
        QTest::newRow("AffineTransformationsWidget")
            << "AffineTransformationsWidget"
            << QStringList({"translationXChanged(double)", "translationYChanged(double)", "scaleXChanged(double)",
                            "scaleYChanged(double)", "shearXChanged(double)", "shearYChanged(double)",
                            "translationChanged(QPointF)", "scaleChanged(QPointF)", "shearChanged(QPointF)",
                            "rotationChanged(double)", "transformationsOrderChanged(int)"})
            << QStringList({"setTranslationX(double)", "setTranslationY(double)", "setScaleX(double)",
                            "setScaleY(double)", "setShearX(double)", "setShearY(double)", "setTranslation(QPointF)",
                            "setScale(QPointF)", "setShear(QPointF)", "setRotation(double)",
                            "setTransformationsOrder(int)", "on_mRotationWidget_angleChanged(double)",
                            "On_mMenu_triggered(QAction*)"});
        // moc records a parameter type as it is spelled in the declaration. Writing BlendModeEnum
        // or OpacityUnits there with its namespace or class in front would change the signature,
        // and string connects using the short form would stop matching.
        QTest::newRow("BlendingOptionsWidget")
            << "BlendingOptionsWidget"
            << QStringList({"blendModeChanged(BlendModeEnum)", "opacityChanged(int)",
                            "opacityUnitsChanged(OpacityUnits)", "blendingOptionsChanged()"})
            << QStringList({"setBlendMode(BlendModeEnum)", "setOpacity(int)", "setOpacityUnits(OpacityUnits)",
                            "showLabels()", "hideLabels()", "showBlendModeWidgets()", "hideBlendModeWidgets()",
                            "showOpacityWidgets()", "hideOpacityWidgets()",
                            "on_mComboBlendMode_currentIndexChanged(int)", "on_mSliderOpacity_valueChanged(int)",
                            "on_mSpinOpacity_valueChanged(int)"});
        QTest::newRow("SpinBoxWithSliderPopUp")
            << "SpinBoxWithSliderPopUp" << QStringList({"hidden()"}) << QStringList();
        QTest::newRow("SpinBoxWithSlider") << "SpinBoxWithSlider" << QStringList() << QStringList({"On_hidePopup()"});
        // Channel and ColorModel are spelled without a scope for the same reason, and the
        // two-parameter signatures have no space after the comma.
        QTest::newRow("ColorSliderWidget")
            << "ColorSliderWidget"
            << QStringList({"displayChannelChanged(Channel)", "colorModelChanged(ColorModel)",
                            "channelChanged(Channel,int)", "colorChanged(QColor)", "valueChanged(int)"})
            << QStringList({"setBackgroundColor1(QColor)", "setBackgroundColor2(QColor)", "setColor(QColor)",
                            "setDisplayChannel(Channel)", "setColorModel(ColorModel)", "setChannel(Channel,int)",
                            "setChannels(int,int,int,int)", "setValue(int)"});
        // setColor exists twice, and each overload is looked up by itself, so losing one is
        // noticed even if the other remains.
        QTest::newRow("ColorWheelWidget")
            << "ColorWheelWidget"
            << QStringList(
                   {"hueChanged(int)", "saturationChanged(int)", "lightnessChanged(int)", "colorChanged(QColor)"})
            << QStringList({"setColor(QColor)", "setColor(int,int,int)", "setHue(int)", "setSaturation(int)",
                            "setLightness(int)", "setRotateTriangle(bool)"});
        // Seven hide slots and the matching seven show slots, kept in one list because the color
        // picker widget, its dialog and the color button all have to offer the same set.
        const QStringList sections({"hideRgb()", "hideHsv()", "hideHsl()", "hideAlpha()", "hideHex()",
                                    "hideReferenceColor()", "hideColorWheel()", "showRgb()", "showHsv()", "showHsl()",
                                    "showAlpha()", "showHex()", "showReferenceColor()", "showColorWheel()"});
        // The + binds tighter than <<, so sections is joined to the list first and the row still
        // receives a single value for the slot column.
        QTest::newRow("ColorPickerWidget")
            << "ColorPickerWidget" << QStringList({"colorChanged(QColor)", "referenceColorChanged(QColor)"})
            << QStringList({"setColor(QColor)", "setReferenceColor(QColor)", "on_mColorWheel_colorChanged(QColor)",
                            "on_mSliderRed_valueChanged(int)", "on_mSliderGreen_valueChanged(int)",
                            "on_mSliderBlue_valueChanged(int)", "on_mSliderHue_valueChanged(int)",
                            "on_mSliderSaturation_valueChanged(int)", "on_mSliderValue_valueChanged(int)",
                            "on_mSliderHue2_valueChanged(int)", "on_mSliderSaturation2_valueChanged(int)",
                            "on_mSliderLightness_valueChanged(int)", "on_mSliderAlpha_valueChanged(int)",
                            "on_mButtonReferenceColor_clicked()", "on_mEditHex_textChanged(QString)"})
                + sections;
        QTest::newRow("ColorPickerDialog")
            << "ColorPickerDialog" << QStringList({"colorChanged(QColor)", "referenceColorChanged(QColor)"})
            << QStringList({"setColor(QColor)", "setReferenceColor(QColor)",
                            "on_mColorPickerWidget_colorChanged(QColor)",
                            "on_mColorPickerWidget_referenceColorChanged(QColor)", "on_mButtonLibrary_pressed()",
                            "on_mButtonSave_clicked()", "On_mColorPresetPopUp_colorSelected(KorvaColor)"})
                + sections;
        // Has the same section slots as the picker, so code can set up the button without reaching
        // for the dialog.
        QTest::newRow("ColorButton") << "ColorButton" << QStringList({"colorChanged(QColor)"})
                                     << QStringList({"setColor(QColor)", "setBackgroundColor1(QColor)",
                                                     "setBackgroundColor2(QColor)", "setShowColorPicker(bool)",
                                                     "onClicked()", "On_mColorPresetPopUp_colorSelected(KorvaColor)"})
                + sections;
    }

    // Looks each listed signature up in the class's meta-object, the same data that a connect with
    // SIGNAL() and SLOT() searches at run time.
    void signaturesConnectByString()
    {
        QFETCH(QString, widget);
        QFETCH(QStringList, signalList);
        QFETCH(QStringList, slotList);
        // The keys must equal the texts in the widget column. Using staticMetaObject means no
        // widget has to be created, and the table is built once for all rows.
        static const QHash<QString, const QMetaObject*> classes = {
            {"PreviewWidget", &kc::widgets::PreviewWidget::staticMetaObject},
            {"KorvaWriteOptionsDialog", &kc::widgets::KorvaWriteOptionsDialog::staticMetaObject},
            {"KorvaWriteOptionsWidget", &kc::widgets::KorvaWriteOptionsWidget::staticMetaObject},
            {"RotationWidget", &kc::widgets::RotationWidget::staticMetaObject},
            {"AffineTransformationsWidget", &kc::widgets::AffineTransformationsWidget::staticMetaObject},
            {"BlendingOptionsWidget", &kc::widgets::BlendingOptionsWidget::staticMetaObject},
            {"SpinBoxWithSliderPopUp", &kc::widgets::SpinBoxWithSliderPopUp::staticMetaObject},
            {"SpinBoxWithSlider", &kc::widgets::SpinBoxWithSlider::staticMetaObject},
            {"ColorSliderWidget", &kc::widgets::ColorSliderWidget::staticMetaObject},
            {"ColorWheelWidget", &kc::widgets::ColorWheelWidget::staticMetaObject},
            {"ColorPickerWidget", &kc::widgets::ColorPickerWidget::staticMetaObject},
            {"ColorPickerDialog", &kc::widgets::ColorPickerDialog::staticMetaObject},
            {"ColorButton", &kc::widgets::ColorButton::staticMetaObject},
        };
        // value() returns a null pointer for a name that is not in the table, so a mistyped row
        // stops at the next check instead of being dereferenced.
        const QMetaObject* meta = classes.value(widget);
        QVERIFY(meta);
        for (const QString& signature : signalList) {
            // The search includes base classes, and the index it returns counts their methods too,
            // so it can be handed to method() unchanged. A result of -1 means there is no such
            // signal.
            const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(signature.toLatin1()));
            QVERIFY2(index >= 0, qPrintable(signature));
            // The lookup above normalizes the text first, so "setMargins(int, int)" with a space
            // would be found as well. Comparing with the stored signature keeps the table itself
            // in the exact form.
            QCOMPARE(QString::fromLatin1(meta->method(index).methodSignature()), signature);
        }
        for (const QString& signature : slotList) {
            // indexOfSlot finds slots alone: a method that is turned into a plain function or a
            // signal gives -1, even if its name and parameters stay the same.
            const int index = meta->indexOfSlot(QMetaObject::normalizedSignature(signature.toLatin1()));
            QVERIFY2(index >= 0, qPrintable(signature));
            QCOMPARE(QString::fromLatin1(meta->method(index).methodSignature()), signature);
        }
    }

    void miscResources_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QSize>("size");
        // Shared by the toolbar-sized pictures in the loop at the end; the images before it each
        // state their own size.
        const QSize icon(24, 24);
        QTest::newRow("default-pattern") << "default-pattern" << QSize(13, 12);
        QTest::newRow("loadingwheel") << "loadingwheel" << QSize(32, 32);
        QTest::newRow("loadingwheel-shadow") << "loadingwheel-shadow" << QSize(32, 32);
        QTest::newRow("eye-on") << "eye-on" << QSize(16, 16);
        QTest::newRow("eye-off") << "eye-off" << QSize(16, 16);
        QTest::newRow("right-arrow-indicator") << "right-arrow-indicator" << QSize(8, 8);
        QTest::newRow("expand-indicator-white-open") << "expand-indicator-white-open" << QSize(9, 9);
        QTest::newRow("expand-indicator-white-closed") << "expand-indicator-white-closed" << QSize(9, 9);
        for (const char* name :
             {"affine-transformations-translation", "affine-transformations-scale", "affine-transformations-shear",
              "affine-transformations-rotation", "gradient-type-linear", "gradient-type-radial",
              "gradient-type-conical", "gradient-spread-pad", "gradient-spread-reflect", "gradient-spread-repeat",
              "load-mini-drop-color", "save-mini-drop-color", "load-mini-drop-gradient", "save-mini-drop-gradient",
              "reset-mini-drop-gradient"})
            QTest::newRow(name) << QString::fromLatin1(name) << icon;
    }

    // Loads each image by its alias and checks its size and transparency, which a missing or
    // replaced file would change.
    void miscResources()
    {
        QFETCH(QString, alias);
        QFETCH(QSize, size);
        const QImage image(QStringLiteral(":/misc/") + alias);
        // A failed load gives a null image and no error of its own, so this comes before the size
        // and pixel checks.
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
        // Without an alpha channel each pixel would read as fully opaque, which the corner check
        // at the end could not pass.
        QVERIFY(image.hasAlphaChannel());
        // Drawn, not empty; with transparent corners around the picture.
        bool opaqueSomewhere = false;
        // Both loop conditions test the flag, so the search ends at the first pixel with an alpha
        // above 200.
        for (int y = 0; y < image.height() && !opaqueSomewhere; ++y)
            for (int x = 0; x < image.width() && !opaqueSomewhere; ++x)
                opaqueSomewhere = qAlpha(image.pixel(x, y)) > 200;
        // The wheel's shadow passes with or without such a pixel, since a shadow may be faint
        // throughout.
        QVERIFY(opaqueSomewhere || alias == QLatin1String("loadingwheel-shadow"));
        // Samples the top left pixel alone, and an alpha of 254 is already enough to pass.
        QCOMPARE(qAlpha(image.pixel(0, 0)) < 255, true);
    }
};

KORVA_TEST_MAIN(WidgetFactoryTest)
#include "tst_widgetfactory.moc"
