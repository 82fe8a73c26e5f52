/*
 * Edits hue, saturation and lightness through three slider and spin box pairs, of which hue and
 * saturation serve two modes chosen by a check box. A moved control updates its partner, stores
 * the value in the parameter of the current mode and then has the result frame redrawn from the
 * transformation. Switching the mode sets new ranges and values without storing them. Once loaded,
 * the check box and not the stored flag decides the mode.
 */
#include "huesaturationtransformationwidget.h"

#include "ui_huesaturationtransformationwidget.h"

#include "widgets/hslframe.h"
#include "widgets/widgetfactory.h"

#include <QSignalBlocker>

using korvadesk::common::widgets::HslFrame;

HueSaturationTransformationWidget::HueSaturationTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::HueSaturationTransformationWidget)
{
    ui->setupUi(this);
    mReferenceFrame = korvadesk::common::createHslFrame(this);
    mReferenceFrame->setObjectName(QStringLiteral("mReferenceFrame"));
    mReferenceFrame->setFixedHeight(10);
    ui->mLayoutHslFrames->addWidget(mReferenceFrame);
    // Set once and not changed later: these are the values updateHslFrame() gives the result frame
    // when hue, saturation and lightness are all 0 and colorize is off, so the two can be
    // compared.
    mReferenceFrame->setHsl(0, 255, 128);
    mResultFrame = korvadesk::common::createHslFrame(this);
    mResultFrame->setObjectName(QStringLiteral("mResultFrame"));
    mResultFrame->setFixedHeight(10);
    ui->mLayoutHslFrames->addWidget(mResultFrame);
}

HueSaturationTransformationWidget::~HueSaturationTransformationWidget()
{
    delete ui;
}

// Attaching shows the transformation and changes nothing in it: the controls
// are set quietly, so that neither a range switch nor a value outside a
// control's range is written back.
void HueSaturationTransformationWidget::loadControls()
{
    {
        const QSignalBlocker blockCheck(ui->mCheckColorize);
        // With toggled blocked its handler does not run, so the two updates below are called
        // directly.
        ui->mCheckColorize->setChecked(mTransformation->colorize() == 1);
    }
    updateControls();
    updateHslFrame();
}

// The controls of the selected mode, set with their handlers quiet: a range
// switch clamps the values shown, and that clamp must not be stored into the
// other mode's parameters.
void HueSaturationTransformationWidget::updateControls()
{
    // They last to the end of the function, the early return included.
    const QSignalBlocker blockers[] = {QSignalBlocker(ui->mSliderHue),        QSignalBlocker(ui->mSpinHue),
                                       QSignalBlocker(ui->mSliderSaturation), QSignalBlocker(ui->mSpinSaturation),
                                       QSignalBlocker(ui->mSliderLightness),  QSignalBlocker(ui->mSpinLightness)};
    // Taken from the check box because on_mCheckColorize_toggled() comes here before it stores the
    // new mode.
    const bool colorize = ui->mCheckColorize->isChecked();
    const int hueLimit = colorize ? 0 : -180;
    const int hueMaximum = colorize ? 360 : 180;
    const int saturationLimit = colorize ? 0 : -100;
    // Ranges go first: a colorizeHue of 300 set while the range still ends at 180 would show as
    // 180.
    ui->mSliderHue->setRange(hueLimit, hueMaximum);
    ui->mSpinHue->setRange(hueLimit, hueMaximum);
    ui->mSliderSaturation->setRange(saturationLimit, 100);
    ui->mSpinSaturation->setRange(saturationLimit, 100);
    ui->mSliderSaturation->setTickInterval(colorize ? 50 : 100);
    if (!mTransformation)
        return;
    const int hue = colorize ? mTransformation->colorizeHue() : mTransformation->hue();
    const int saturation = colorize ? mTransformation->colorizeSaturation() : mTransformation->saturation();
    ui->mSliderHue->setValue(hue);
    ui->mSpinHue->setValue(hue);
    ui->mSliderSaturation->setValue(saturation);
    ui->mSpinSaturation->setValue(saturation);
    // Both modes share one lightness, so there is no choice to make and its range is left alone.
    ui->mSliderLightness->setValue(mTransformation->lightness());
    ui->mSpinLightness->setValue(mTransformation->lightness());
}

void HueSaturationTransformationWidget::updateHslFrame()
{
    if (!mTransformation)
        return;
    // Maps percent onto a scale centred at 128, in integers: -50 gives 64, 0 gives 128 and 33
    // gives 170.
    const int lightness = mTransformation->lightness() * 128 / 100 + 128;
    if (ui->mCheckColorize->isChecked()) {
        mResultFrame->setMode(HslFrame::SolidColor);
        // Saturation goes from percent to a share of 255: 25 becomes 63.
        mResultFrame->setHsl(mTransformation->colorizeHue(), mTransformation->colorizeSaturation() * 255 / 100,
                             lightness);
    } else {
        mResultFrame->setMode(HslFrame::HueSpectrum);
        // Saturation is an offset from full here, so -40 gives -102 + 255 = 153 and 0 keeps 255.
        mResultFrame->setHsl(-mTransformation->hue(), mTransformation->saturation() * 255 / 100 + 255, lightness);
    }
}

void HueSaturationTransformationWidget::on_mCheckColorize_toggled(bool checked)
{
    updateControls();
    updateHslFrame();
    // Only the flag is written; the hue and saturation of the mode being left keep their stored
    // values.
    store([checked](HueSaturationTransformation& t) { t.setColorize(checked ? 1 : 0); });
}

void HueSaturationTransformationWidget::on_mSliderHue_valueChanged(int value)
{
    // Both handlers of a pair take the same two steps, so it makes no difference which control was
    // moved.
    transformationframe::showInPair(ui->mSliderHue, ui->mSpinHue, value);
    storeHue(value);
}

void HueSaturationTransformationWidget::on_mSpinHue_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderHue, ui->mSpinHue, value);
    storeHue(value);
}

void HueSaturationTransformationWidget::on_mSliderSaturation_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderSaturation, ui->mSpinSaturation, value);
    storeSaturation(value);
}

void HueSaturationTransformationWidget::on_mSpinSaturation_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderSaturation, ui->mSpinSaturation, value);
    storeSaturation(value);
}

void HueSaturationTransformationWidget::on_mSliderLightness_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderLightness, ui->mSpinLightness, value);
    storeLightness(value);
}

void HueSaturationTransformationWidget::on_mSpinLightness_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderLightness, ui->mSpinLightness, value);
    storeLightness(value);
}

void HueSaturationTransformationWidget::storeHue(int value)
{
    // Each mode has its own hue: 40 entered while colorizing goes to mColorizeHue and leaves mHue
    // as it was.
    const bool colorize = ui->mCheckColorize->isChecked();
    store([colorize, value](HueSaturationTransformation& t) { colorize ? t.setColorizeHue(value) : t.setHue(value); });
    // Comes after the store, since the frame is drawn from the transformation and not from the
    // sliders.
    updateHslFrame();
}

void HueSaturationTransformationWidget::storeSaturation(int value)
{
    const bool colorize = ui->mCheckColorize->isChecked();
    store([colorize, value](HueSaturationTransformation& t) {
        colorize ? t.setColorizeSaturation(value) : t.setSaturation(value);
    });
    updateHslFrame();
}

void HueSaturationTransformationWidget::storeLightness(int value)
{
    store([value](HueSaturationTransformation& t) { t.setLightness(value); });
    updateHslFrame();
}
