/*
 * Keeps a slider and a spin box on one threshold and stores it in the transformation. A change in
 * either control is shown in both and then stored.
 */
#include "alphathresholdtransformationwidget.h"

#include "ui_alphathresholdtransformationwidget.h"

AlphaThresholdTransformationWidget::AlphaThresholdTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::AlphaThresholdTransformationWidget)
{
    ui->setupUi(this);
}

AlphaThresholdTransformationWidget::~AlphaThresholdTransformationWidget()
{
    delete ui;
}

void AlphaThresholdTransformationWidget::loadControls()
{
    // Setting the slider is enough: QSlider emits valueChanged when the value differs, and that
    // handler brings the spin box along.
    ui->mSliderAlphaThreshold->setValue(mTransformation->threshold());
}

void AlphaThresholdTransformationWidget::on_mSliderAlphaThreshold_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderAlphaThreshold, ui->mSpinAlphaThreshold, value);
    store([value](AlphaThresholdTransformation& t) { t.setThreshold(value); });
}

void AlphaThresholdTransformationWidget::on_mSpinAlphaThreshold_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderAlphaThreshold, ui->mSpinAlphaThreshold, value);
    store([value](AlphaThresholdTransformation& t) { t.setThreshold(value); });
}
