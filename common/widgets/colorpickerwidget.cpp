/*
 * Keeps a colour wheel, channel strips, spin boxes and a hexadecimal field in step while the user
 * edits any of them. A colour edit goes to the wheel, and the wheel's change signal runs
 * on_mColorWheel_colorChanged, which refreshes the other controls and emits colorChanged; a spin
 * box gets there through its strip. While that refresh runs, mAcceptEdits is false, so that strips
 * being set are not mistaken for user edits. Alpha bypasses the wheel and lives in its own strip.
 * The on_object_signal slots are connected by name in setupUi.
 */
#include "widgets/colorpickerwidget.h"

#include "ui_colorpickerwidget.h"

#include <QRegExpValidator>
#include <QSignalBlocker>

namespace korvadesk {
namespace common {
namespace widgets {

ColorPickerWidget::ColorPickerWidget(QWidget* parent)
    : QWidget(parent), mUi(new Ui_ColorPickerWidget), mReferenceColor(255, 0, 0, 255), mAcceptEdits(true)
{
    mUi->setupUi(this);
    // Partial input of one to six digits has to be allowed while typing; on_mEditHex_textChanged
    // decides which lengths count as a colour.
    mUi->mEditHex->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9a-fA-F]{1,6}"), Qt::CaseSensitive, QRegExp::RegExp), this));

    // A row is a colour model and a column is a channel. The column number is cast to
    // ColorSliderWidget::Channel below, so the strips must stand in the channel order of their
    // model.
    ColorSliderWidget* const strips[3][3] = {{mUi->mSliderRed, mUi->mSliderGreen, mUi->mSliderBlue},
                                             {mUi->mSliderHue, mUi->mSliderSaturation, mUi->mSliderValue},
                                             {mUi->mSliderHue2, mUi->mSliderSaturation2, mUi->mSliderLightness}};
    const ColorSliderWidget::ColorModel models[3]
        = {ColorSliderWidget::RgbModel, ColorSliderWidget::HsvModel, ColorSliderWidget::HslModel};
    for (int row = 0; row < 3; ++row) {
        for (int channel = 0; channel < 3; ++channel) {
            strips[row][channel]->setColorModel(models[row]);
            strips[row][channel]->setDisplayChannel(ColorSliderWidget::Channel(channel));
        }
    }
    // The alpha strip uses the RGB model because its first three channels hold a copy of the
    // current RGB colour, which setWheelExactly reads back.
    mUi->mSliderAlpha->setColorModel(ColorSliderWidget::RgbModel);
    mUi->mSliderAlpha->setDisplayChannel(ColorSliderWidget::AlphaChannel);
    // Must come before the refresh below, which takes the alpha of the reported colour from this
    // strip.
    mUi->mSliderAlpha->setValue(255);

    // Called directly to fill the controls with the starting colour, without depending on a signal
    // from the wheel.
    on_mColorWheel_colorChanged(QColor(255, 0, 0, 255));

    // Set by hand to match the initial mReferenceColor: setReferenceColor would return early for
    // that same colour and leave the button unstyled.
    mUi->mButtonReferenceColor->setStyleSheet(QStringLiteral("QPushButton {border:0px; background-color: #FF0000;}"));
    mUi->mWidgetNewColor->setStyleSheet(QStringLiteral("background-color: #FF0000;"));

    const QPair<QSpinBox*, ColorSliderWidget*> pairs[] = {{mUi->mSpinRed, mUi->mSliderRed},
                                                          {mUi->mSpinGreen, mUi->mSliderGreen},
                                                          {mUi->mSpinBlue, mUi->mSliderBlue},
                                                          {mUi->mSpinHue, mUi->mSliderHue},
                                                          {mUi->mSpinSaturation, mUi->mSliderSaturation},
                                                          {mUi->mSpinValue, mUi->mSliderValue},
                                                          {mUi->mSpinHue2, mUi->mSliderHue2},
                                                          {mUi->mSpinSaturation2, mUi->mSliderSaturation2},
                                                          {mUi->mSpinLightness, mUi->mSliderLightness},
                                                          {mUi->mSpinAlpha, mUi->mSliderAlpha}};
    // This link runs one way, from spin box to strip. The way back is done by hand with the spin
    // box's signals blocked.
    for (const auto& pair : pairs)
        connect(pair.first, qOverload<int>(&QSpinBox::valueChanged), pair.second, &ColorSliderWidget::setValue);
}

ColorPickerWidget::~ColorPickerWidget()
{
    delete mUi;
}

// The colour as last reported: the RGB strips hold it exactly, where the
// wheel's integer HSL would round some colours by a step.
QColor ColorPickerWidget::color() const
{
    return QColor(mUi->mSliderRed->value(), mUi->mSliderGreen->value(), mUi->mSliderBlue->value(),
                  mUi->mSliderAlpha->value());
}

QColor ColorPickerWidget::referenceColor() const
{
    return mReferenceColor;
}
// One label stands for the whole group, since setRgbVisible switches its nine widgets together.
// QWidget::isVisible is also false while a parent is hidden, so before the picker is first shown
// this returns false even for a group that was not hidden. The other visibility getters behave
// alike.
bool ColorPickerWidget::isRgbVisible() const
{
    return mUi->mLabelRed->isVisible();
}
bool ColorPickerWidget::isHsvVisible() const
{
    return mUi->mLabelHue->isVisible();
}
bool ColorPickerWidget::isHslVisible() const
{
    return mUi->mLabelHue2->isVisible();
}
bool ColorPickerWidget::isAlphaVisible() const
{
    return mUi->mLabelAlpha->isVisible();
}
bool ColorPickerWidget::isHexVisible() const
{
    return mUi->mLabelHex->isVisible();
}
bool ColorPickerWidget::isReferenceColorVisible() const
{
    return mUi->mContainerReferenceColor->isVisible();
}
bool ColorPickerWidget::isColorWheelVisible() const
{
    return mUi->mColorWheel->isVisible();
}

// A change of alpha alone is reported too: whoever follows the picker (a
// colour button, a gradient stop) must end up holding what the picker shows.
void ColorPickerWidget::setColor(QColor color)
{
    if (!color.isValid())
        return;
    // Has to be read before the strip changes, to tell below whether the alpha moved.
    const int alphaBefore = mUi->mSliderAlpha->value();
    // Otherwise the strip's signal would reach on_mSliderAlpha_valueChanged and report the new
    // alpha with the old RGB values.
    mAcceptEdits = false;
    mUi->mSliderAlpha->setValue(color.alpha());
    {
        const QSignalBlocker blocker(mUi->mSpinAlpha);
        mUi->mSpinAlpha->setValue(mUi->mSliderAlpha->value());
    }
    mAcceptEdits = true;
    // The left side must run first: if it reports the colour, that report already carries the new
    // alpha and a second one would be a duplicate. From (255, 0, 0, 255) to (255, 0, 0, 128) the
    // RGB part is unchanged, so it returns false, and the differing alpha causes the one signal.
    if (!setWheelExactly(color) && mUi->mSliderAlpha->value() != alphaBefore)
        emit colorChanged(this->color());
}

// Hands an exact colour to the wheel; true when the controls were updated and
// the colour reported. Colours one step apart in RGB may share the wheel's
// integer HSL; the wheel then stays silent, so the update runs here, lest the
// controls and the reported colour keep the old value.
bool ColorPickerWidget::setWheelExactly(const QColor& color)
{
    // The last reported colour is taken from the alpha strip's copy, because an RGB strip being
    // edited already holds its new value.
    const QColor reported(mUi->mSliderAlpha->channel(ColorSliderWidget::FirstChannel),
                          mUi->mSliderAlpha->channel(ColorSliderWidget::SecondChannel),
                          mUi->mSliderAlpha->channel(ColorSliderWidget::ThirdChannel));
    ColorWheelWidget* wheel = mUi->mColorWheel;
    const int h = wheel->hue(), s = wheel->saturation(), l = wheel->lightness();
    wheel->setColor(color);
    // Equal components before and after are taken to mean that the wheel sent no signal. Otherwise
    // its signal has already run on_mColorWheel_colorChanged by the time setColor returns.
    const bool wheelSilent = h == wheel->hue() && s == wheel->saturation() && l == wheel->lightness();
    if (!wheelSilent)
        return true;
    // rgb() leaves alpha out, so this compares the colour alone. Going from (220, 20, 20) to (220,
    // 21, 20) turns the hue by 0.3 of a degree, still 0 in whole degrees, and keeps the largest
    // and smallest component, hence saturation and lightness. The wheel stays silent, the RGB
    // values differ, and the update is run below.
    if (color.rgb() == reported.rgb())
        return false;
    on_mColorWheel_colorChanged(color);
    return true;
}

void ColorPickerWidget::setReferenceColor(QColor color)
{
    if (!color.isValid() || color == mReferenceColor)
        return;
    // name() has the form #rrggbb without alpha, so the button shows an opaque colour, while
    // mReferenceColor and the signal keep the alpha.
    mReferenceColor = color;
    mUi->mButtonReferenceColor->setStyleSheet(QStringLiteral("QPushButton {border:0px; background-color: ")
                                              + color.name() + QStringLiteral(";}"));
    emit referenceColorChanged(color);
}

void ColorPickerWidget::setRgbVisible(bool visible)
{
    // The casts give the braced list a single element type, which the range-based loop needs for
    // labels, strips and spin boxes together.
    for (QWidget* w : {static_cast<QWidget*>(mUi->mLabelRed), static_cast<QWidget*>(mUi->mLabelGreen),
                       static_cast<QWidget*>(mUi->mLabelBlue), static_cast<QWidget*>(mUi->mSliderRed),
                       static_cast<QWidget*>(mUi->mSliderGreen), static_cast<QWidget*>(mUi->mSliderBlue),
                       static_cast<QWidget*>(mUi->mSpinRed), static_cast<QWidget*>(mUi->mSpinGreen),
                       static_cast<QWidget*>(mUi->mSpinBlue)})
        w->setVisible(visible);
}

void ColorPickerWidget::setHsvVisible(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(mUi->mLabelHue), static_cast<QWidget*>(mUi->mLabelSaturation),
                       static_cast<QWidget*>(mUi->mLabelValue), static_cast<QWidget*>(mUi->mSliderHue),
                       static_cast<QWidget*>(mUi->mSliderSaturation), static_cast<QWidget*>(mUi->mSliderValue),
                       static_cast<QWidget*>(mUi->mSpinHue), static_cast<QWidget*>(mUi->mSpinSaturation),
                       static_cast<QWidget*>(mUi->mSpinValue)})
        w->setVisible(visible);
}

void ColorPickerWidget::setHslVisible(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(mUi->mLabelHue2), static_cast<QWidget*>(mUi->mLabelSaturation2),
                       static_cast<QWidget*>(mUi->mLabelLightness), static_cast<QWidget*>(mUi->mSliderHue2),
                       static_cast<QWidget*>(mUi->mSliderSaturation2), static_cast<QWidget*>(mUi->mSliderLightness),
                       static_cast<QWidget*>(mUi->mSpinHue2), static_cast<QWidget*>(mUi->mSpinSaturation2),
                       static_cast<QWidget*>(mUi->mSpinLightness)})
        w->setVisible(visible);
}

// Affects the display alone: a hidden strip keeps its value, and color() goes on returning that
// alpha.
void ColorPickerWidget::setAlphaVisible(bool visible)
{
    mUi->mLabelAlpha->setVisible(visible);
    mUi->mSliderAlpha->setVisible(visible);
    mUi->mSpinAlpha->setVisible(visible);
}

void ColorPickerWidget::setHexVisible(bool visible)
{
    mUi->mLabelHex->setVisible(visible);
    mUi->mEditHex->setVisible(visible);
}

void ColorPickerWidget::hideRgb()
{
    setRgbVisible(false);
}
void ColorPickerWidget::hideHsv()
{
    setHsvVisible(false);
}
void ColorPickerWidget::hideHsl()
{
    setHslVisible(false);
}
void ColorPickerWidget::hideAlpha()
{
    setAlphaVisible(false);
}
void ColorPickerWidget::hideHex()
{
    setHexVisible(false);
}
void ColorPickerWidget::hideReferenceColor()
{
    mUi->mContainerReferenceColor->setVisible(false);
}
// The hidden wheel still takes part in colour edits, which continue to pass through it.
void ColorPickerWidget::hideColorWheel()
{
    mUi->mColorWheel->setVisible(false);
}
void ColorPickerWidget::showRgb()
{
    setRgbVisible(true);
}
void ColorPickerWidget::showHsv()
{
    setHsvVisible(true);
}
void ColorPickerWidget::showHsl()
{
    setHslVisible(true);
}
void ColorPickerWidget::showAlpha()
{
    setAlphaVisible(true);
}
void ColorPickerWidget::showHex()
{
    setHexVisible(true);
}
void ColorPickerWidget::showReferenceColor()
{
    mUi->mContainerReferenceColor->setVisible(true);
}
void ColorPickerWidget::showColorWheel()
{
    mUi->mColorWheel->setVisible(true);
}

void ColorPickerWidget::on_mColorWheel_colorChanged(QColor color)
{
    // Setting the strips below makes them signal; without this, their handlers would send
    // half-updated colours back to the wheel.
    mAcceptEdits = false;
    // Reported as 8-bit RGB: receivers compare colours, and QColor counts the
    // same colour held as HSL, or with finer components, as a different one.
    const QColor out(color.red(), color.green(), color.blue(), mUi->mSliderAlpha->value());

    // Each strip gets the full triple, not just its own channel, because the RGB slider handlers
    // take the complete colour from the one strip that moved.
    for (ColorSliderWidget* strip : {mUi->mSliderRed, mUi->mSliderGreen, mUi->mSliderBlue})
        strip->setChannels(color.red(), color.green(), color.blue(), 255);

    // HSV from the colour itself, not from the wheel's 8-bit HSL, which would
    // shift it by a step: a colour typed as HSV keeps the values typed, any
    // other shows those of the RGB colour reported.
    const ColorWheelWidget* wheel = mUi->mColorWheel;
    // Such a colour comes from setWheelFromHsv by way of the wheel or of setWheelExactly.
    const bool typedAsHsv = color.spec() == QColor::Hsv;
    const QColor hsv = typedAsHsv ? color : QColor(out.rgb()).toHsv();
    // Hue means the same angle in HSV and HSL, so the wheel's value can serve here. It also covers
    // greys, for which QColor may report a hue of -1.
    const int hsvHue = typedAsHsv && hsv.hsvHue() >= 0 ? hsv.hsvHue() : wheel->hue();
    for (ColorSliderWidget* strip : {mUi->mSliderHue, mUi->mSliderSaturation, mUi->mSliderValue})
        strip->setChannels(hsvHue, hsv.hsvSaturation(), hsv.value(), 255);
    // These three mirror the wheel's own components, so they need no conversion.
    for (ColorSliderWidget* strip : {mUi->mSliderHue2, mUi->mSliderSaturation2, mUi->mSliderLightness})
        strip->setChannels(wheel->hue(), wheel->saturation(), wheel->lightness(), 255);

    // Must follow the update of the RGB strips, since it copies from the red one. It is this copy
    // that setWheelExactly later treats as the last reported colour.
    for (int channel = 0; channel < 3; ++channel)
        mUi->mSliderAlpha->setChannel(ColorSliderWidget::Channel(channel),
                                      mUi->mSliderRed->channel(ColorSliderWidget::Channel(channel)));

    // The alpha spin box is absent because setColor and on_mSliderAlpha_valueChanged keep it in
    // step.
    const QPair<QSpinBox*, ColorSliderWidget*> pairs[] = {{mUi->mSpinRed, mUi->mSliderRed},
                                                          {mUi->mSpinGreen, mUi->mSliderGreen},
                                                          {mUi->mSpinBlue, mUi->mSliderBlue},
                                                          {mUi->mSpinHue, mUi->mSliderHue},
                                                          {mUi->mSpinSaturation, mUi->mSliderSaturation},
                                                          {mUi->mSpinValue, mUi->mSliderValue},
                                                          {mUi->mSpinHue2, mUi->mSliderHue2},
                                                          {mUi->mSpinSaturation2, mUi->mSliderSaturation2},
                                                          {mUi->mSpinLightness, mUi->mSliderLightness}};
    for (const auto& pair : pairs) {
        // The strip already holds the value: no echo back to it.
        const QSignalBlocker blocker(pair.first);
        pair.first->setValue(pair.second->value());
    }

    // The field is left alone while it has the focus: typing F00 gives the colour FF0000, and
    // writing that back would replace the text under the cursor.
    if (!mUi->mEditHex->hasFocus()) {
        const QSignalBlocker blocker(mUi->mEditHex);
        mUi->mEditHex->setText(color.name().mid(1).toUpper());
    }
    mUi->mWidgetNewColor->setStyleSheet(QStringLiteral("background-color: ") + color.name() + QStringLiteral(";"));

    // Sent after the controls have been updated, so a receiver that calls color() gets the same
    // colour as in the signal.
    emit colorChanged(out);
    mAcceptEdits = true;
}

// The strip's color() joins the new value with the other two channels from the last refresh. It
// goes through setWheelExactly because the wheel may not notice a single step.
void ColorPickerWidget::on_mSliderRed_valueChanged(int)
{
    if (mAcceptEdits)
        setWheelExactly(mUi->mSliderRed->color());
}

void ColorPickerWidget::on_mSliderGreen_valueChanged(int)
{
    if (mAcceptEdits)
        setWheelExactly(mUi->mSliderGreen->color());
}

void ColorPickerWidget::on_mSliderBlue_valueChanged(int)
{
    if (mAcceptEdits)
        setWheelExactly(mUi->mSliderBlue->color());
}

// A grey has no hue of its own to carry the new one: the wheel keeps it.
void ColorPickerWidget::on_mSliderHue_valueChanged(int value)
{
    if (!mAcceptEdits)
        return;
    // With saturation above 0 the hue changes the RGB colour itself, so the full HSV colour is
    // handed over instead.
    if (mUi->mSliderSaturation->value() == 0)
        mUi->mColorWheel->setHue(value);
    else
        setWheelFromHsv(mUi->mSliderSaturation->value(), mUi->mSliderValue->value());
}

// HSV strips hand the wheel the HSV colour itself, which it reports back
// unchanged, so the HSV controls keep exactly what was typed.
void ColorPickerWidget::setWheelFromHsv(int hsvSaturation, int hsvValue)
{
    // The hue is read from its strip, which already holds the new value when the hue was what
    // changed. Hue 120 with saturation and value at 255 gives pure green, (0, 255, 0).
    setWheelExactly(QColor::fromHsv(mUi->mSliderHue->value(), hsvSaturation, hsvValue));
}

void ColorPickerWidget::on_mSliderSaturation_valueChanged(int value)
{
    if (mAcceptEdits)
        setWheelFromHsv(value, mUi->mSliderValue->value());
}

void ColorPickerWidget::on_mSliderValue_valueChanged(int value)
{
    if (mAcceptEdits)
        setWheelFromHsv(mUi->mSliderSaturation->value(), value);
}

// The HSL strips correspond directly to the wheel's components, so their handlers set one
// component and leave the other two to the wheel.
void ColorPickerWidget::on_mSliderHue2_valueChanged(int)
{
    if (mAcceptEdits)
        mUi->mColorWheel->setHue(mUi->mSliderHue2->value());
}

void ColorPickerWidget::on_mSliderSaturation2_valueChanged(int)
{
    if (mAcceptEdits)
        mUi->mColorWheel->setSaturation(mUi->mSliderSaturation2->value());
}

void ColorPickerWidget::on_mSliderLightness_valueChanged(int)
{
    if (mAcceptEdits)
        mUi->mColorWheel->setLightness(mUi->mSliderLightness->value());
}

// The wheel takes no part in an alpha change, so the spin box is updated and the colour reported
// here.
void ColorPickerWidget::on_mSliderAlpha_valueChanged(int value)
{
    if (!mAcceptEdits)
        return;
    QColor out = color();
    out.setAlpha(value);
    {
        // The spin box drives this strip, so its signal is blocked to avoid sending the value
        // back.
        const QSignalBlocker blocker(mUi->mSpinAlpha);
        mUi->mSpinAlpha->setValue(value);
    }
    emit colorChanged(out);
}

// Going through setColor restores the reference colour's alpha too, and reports nothing if the
// picker already shows that colour.
void ColorPickerWidget::on_mButtonReferenceColor_clicked()
{
    setColor(mReferenceColor);
}

void ColorPickerWidget::on_mEditHex_textChanged(QString text)
{
    // Three digits are the short form, with each digit doubled, so F80 means FF8800. On the way to
    // 12AB34 the picker therefore shows 1122AA at the third digit, stays there for the fourth and
    // fifth, and takes the full colour at the sixth.
    if (!mAcceptEdits || (text.size() != 3 && text.size() != 6))
        return;
    QColor color;
    color.setNamedColor(QStringLiteral("#") + text);
    // The alpha strip is not touched, so a typed colour keeps the current alpha.
    if (color.isValid())
        setWheelExactly(color);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
