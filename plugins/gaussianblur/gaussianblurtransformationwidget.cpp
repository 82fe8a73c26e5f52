/*
 * Edits the blur radius through a slider and a spin box that follow each other. The handler of
 * either one updates the partner and then stores the radius in the transformation.
 */
#include "gaussianblurtransformationwidget.h"

#include "ui_gaussianblurtransformationwidget.h"

GaussianBlurTransformationWidget::GaussianBlurTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::GaussianBlurTransformationWidget)
{
    ui->setupUi(this);
}

GaussianBlurTransformationWidget::~GaussianBlurTransformationWidget()
{
    delete ui;
}

void GaussianBlurTransformationWidget::loadControls()
{
    // A changed value fires the spin box handler, which also moves the slider.
    ui->mSpinRadius->setValue(double(mTransformation->radius()));
}

void GaussianBlurTransformationWidget::on_mSliderRadius_valueChanged(int value)
{
    // The slider counts in hundredths, so 250 means a radius of 2.5.
    const float radius = float(value) / 100.0f;
    transformationframe::showQuietly(ui->mSpinRadius, double(radius));
    store([radius](GaussianBlurTransformation& t) { t.setRadius(radius); });
}

void GaussianBlurTransformationWidget::on_mSpinRadius_valueChanged(double value)
{
    followSpinBox(ui->mSliderRadius, value, 100.0);
    store([value](GaussianBlurTransformation& t) { t.setRadius(float(value)); });
}
