/*
 * Shows the radius in a slider and a spin box and stores what either one reports.
 */
#include "boxblurtransformationwidget.h"

#include "ui_boxblurtransformationwidget.h"

BoxBlurTransformationWidget::BoxBlurTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::BoxBlurTransformationWidget)
{
    ui->setupUi(this);
}

BoxBlurTransformationWidget::~BoxBlurTransformationWidget()
{
    delete ui;
}

void BoxBlurTransformationWidget::loadControls()
{
    // Only the spin box is set; when its value changes, its handler updates the slider and stores
    // the radius.
    ui->mSpinRadius->setValue(mTransformation->radius());
}

void BoxBlurTransformationWidget::on_mSliderRadius_valueChanged(int value)
{
    transformationframe::showInPair(ui->mSliderRadius, ui->mSpinRadius, value);
    store([value](BoxBlurTransformation& t) { t.setRadius(value); });
}

void BoxBlurTransformationWidget::on_mSpinRadius_valueChanged(int value)
{
    // Both controls are brought into line before the value is stored.
    transformationframe::showInPair(ui->mSliderRadius, ui->mSpinRadius, value);
    store([value](BoxBlurTransformation& t) { t.setRadius(value); });
}
