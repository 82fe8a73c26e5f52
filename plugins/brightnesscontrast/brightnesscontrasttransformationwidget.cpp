/*
 * Links two pairs of slider and spin box to brightness and contrast. A change in one control is
 * shown in its partner and then passed to the store function of that quantity, so both controls of
 * a pair share one path to the transformation.
 */
#include "brightnesscontrasttransformationwidget.h"

#include "ui_brightnesscontrasttransformationwidget.h"

BrightnessContrastTransformationWidget::BrightnessContrastTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::BrightnessContrastTransformationWidget)
{
    ui->setupUi(this);
}

BrightnessContrastTransformationWidget::~BrightnessContrastTransformationWidget()
{
    // The form object is not a QObject, so Qt's parent ownership does not free it; the controls
    // themselves are children of this widget and go with it.
    delete ui;
}

// Through the handlers, as an edit: values that differ from those shown are
// stored back and reported.
void BrightnessContrastTransformationWidget::loadControls()
{
    // The handler stores brightness alone, so the contrast read next is still the transformation's
    // own.
    ui->mSliderBrightness->setValue(mTransformation->brightness());
    ui->mSliderContrast->setValue(mTransformation->contrast());
}

void BrightnessContrastTransformationWidget::on_mSliderBrightness_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderBrightness, ui->mSpinBrightness, value);
    storeBrightness(value);
}

void BrightnessContrastTransformationWidget::on_mSpinBrightness_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderBrightness, ui->mSpinBrightness, value);
    storeBrightness(value);
}

void BrightnessContrastTransformationWidget::on_mSliderContrast_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderContrast, ui->mSpinContrast, value);
    storeContrast(value);
}

void BrightnessContrastTransformationWidget::on_mSpinContrast_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderContrast, ui->mSpinContrast, value);
    storeContrast(value);
}

void BrightnessContrastTransformationWidget::storeBrightness(int value)
{
    // The setter also rebuilds the transformation's table, so each stored step of the slider costs
    // 256 entries.
    store([value](BrightnessContrastTransformation& t) { t.setBrightness(value); });
}

void BrightnessContrastTransformationWidget::storeContrast(int value)
{
    store([value](BrightnessContrastTransformation& t) { t.setContrast(value); });
}
