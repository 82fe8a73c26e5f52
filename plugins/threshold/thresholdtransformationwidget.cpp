/*
 * Builds the threshold form and hands its controls to the shared channel level editor.
 */
#include "thresholdtransformationwidget.h"

#include "ui_thresholdtransformationwidget.h"

ThresholdTransformationWidget::ThresholdTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::ThresholdTransformationWidget)
{
    ui->setupUi(this);
    // Both lists run grey, red, green, blue. A slider and its spin box must keep the same
    // position, or they would be paired with the wrong partner.
    attachControls(
        {ui->mRadioBlackWhite,
         ui->mRadioColor,
         ui->mContainerBlackWhiteThreshold,
         ui->mContainerColorThreshold,
         {ui->mSliderGrayThreshold, ui->mSliderRedThreshold, ui->mSliderGreenThreshold, ui->mSliderBlueThreshold},
         {ui->mSpinGrayThreshold, ui->mSpinRedThreshold, ui->mSpinGreenThreshold, ui->mSpinBlueThreshold}});
}

ThresholdTransformationWidget::~ThresholdTransformationWidget()
{
    delete ui;
}
