#include "thresholdtransformationwidget.h"

#include "ui_thresholdtransformationwidget.h"

ThresholdTransformationWidget::ThresholdTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::ThresholdTransformationWidget)
{
    ui->setupUi(this);
    ui->mContainerColorThreshold->hide();
}

ThresholdTransformationWidget::~ThresholdTransformationWidget()
{
    delete ui;
}

void ThresholdTransformationWidget::loadControls()
{
    const ThresholdTransformation& t = *mTransformation;
    (t.mode() == 1 ? ui->mRadioColor : ui->mRadioBlackWhite)->setChecked(true);
    ui->mSliderGrayThreshold->setValue(t.grayThreshold());
    ui->mSliderRedThreshold->setValue(t.redThreshold());
    ui->mSliderGreenThreshold->setValue(t.greenThreshold());
    ui->mSliderBlueThreshold->setValue(t.blueThreshold());
}

void ThresholdTransformationWidget::showMode(int mode)
{
    ui->mContainerColorThreshold->setVisible(mode == 1);
    ui->mContainerBlackWhiteThreshold->setVisible(mode != 1);
    store([mode](ThresholdTransformation& t) { t.setMode(mode); });
}

void ThresholdTransformationWidget::on_mRadioBlackWhite_toggled(bool checked)
{
    if (checked)
        showMode(0);
}

void ThresholdTransformationWidget::on_mRadioColor_toggled(bool checked)
{
    if (checked)
        showMode(1);
}

void ThresholdTransformationWidget::on_mSliderRedThreshold_valueChanged(int value)
{
    ui->mSpinRedThreshold->setValue(value);
    store([value](ThresholdTransformation& t) { t.setRedThreshold(value); });
}

void ThresholdTransformationWidget::on_mSpinRedThreshold_valueChanged(int value)
{
    ui->mSliderRedThreshold->setValue(value);
    store([value](ThresholdTransformation& t) { t.setRedThreshold(value); });
}

void ThresholdTransformationWidget::on_mSliderGreenThreshold_valueChanged(int value)
{
    ui->mSpinGreenThreshold->setValue(value);
    store([value](ThresholdTransformation& t) { t.setGreenThreshold(value); });
}

void ThresholdTransformationWidget::on_mSpinGreenThreshold_valueChanged(int value)
{
    ui->mSliderGreenThreshold->setValue(value);
    store([value](ThresholdTransformation& t) { t.setGreenThreshold(value); });
}

void ThresholdTransformationWidget::on_mSliderBlueThreshold_valueChanged(int value)
{
    ui->mSpinBlueThreshold->setValue(value);
    store([value](ThresholdTransformation& t) { t.setBlueThreshold(value); });
}

void ThresholdTransformationWidget::on_mSpinBlueThreshold_valueChanged(int value)
{
    ui->mSliderBlueThreshold->setValue(value);
    store([value](ThresholdTransformation& t) { t.setBlueThreshold(value); });
}

void ThresholdTransformationWidget::on_mSliderGrayThreshold_valueChanged(int value)
{
    ui->mSpinGrayThreshold->setValue(value);
    store([value](ThresholdTransformation& t) { t.setGrayThreshold(value); });
}

void ThresholdTransformationWidget::on_mSpinGrayThreshold_valueChanged(int value)
{
    ui->mSliderGrayThreshold->setValue(value);
    store([value](ThresholdTransformation& t) { t.setGrayThreshold(value); });
}
