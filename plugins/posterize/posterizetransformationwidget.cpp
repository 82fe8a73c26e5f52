#include "posterizetransformationwidget.h"

#include "ui_posterizetransformationwidget.h"

PosterizeTransformationWidget::PosterizeTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::PosterizeTransformationWidget)
{
    ui->setupUi(this);
    ui->mContainerSeparatedChannels->hide();
}

PosterizeTransformationWidget::~PosterizeTransformationWidget()
{
    delete ui;
}

void PosterizeTransformationWidget::loadControls()
{
    const PosterizeTransformation& t = *mTransformation;
    (t.mode() == 1 ? ui->mRadioSeparatedChannels : ui->mRadioRGB)->setChecked(true);
    ui->mSliderRGBPosterize->setValue(t.levels());
    ui->mSliderRedPosterize->setValue(t.redLevels());
    ui->mSliderGreenPosterize->setValue(t.greenLevels());
    ui->mSliderBluePosterize->setValue(t.blueLevels());
}

void PosterizeTransformationWidget::showMode(int mode)
{
    ui->mContainerSeparatedChannels->setVisible(mode == 1);
    ui->mContainerRGB->setVisible(mode != 1);
    store([mode](PosterizeTransformation& t) { t.setMode(mode); });
}

void PosterizeTransformationWidget::on_mRadioRGB_toggled(bool checked)
{
    if (checked)
        showMode(0);
}

void PosterizeTransformationWidget::on_mRadioSeparatedChannels_toggled(bool checked)
{
    if (checked)
        showMode(1);
}

void PosterizeTransformationWidget::on_mSliderRedPosterize_valueChanged(int value)
{
    ui->mSpinRedPosterize->setValue(value);
    store([value](PosterizeTransformation& t) { t.setRedLevels(value); });
}

void PosterizeTransformationWidget::on_mSpinRedPosterize_valueChanged(int value)
{
    ui->mSliderRedPosterize->setValue(value);
    store([value](PosterizeTransformation& t) { t.setRedLevels(value); });
}

void PosterizeTransformationWidget::on_mSliderGreenPosterize_valueChanged(int value)
{
    ui->mSpinGreenPosterize->setValue(value);
    store([value](PosterizeTransformation& t) { t.setGreenLevels(value); });
}

void PosterizeTransformationWidget::on_mSpinGreenPosterize_valueChanged(int value)
{
    ui->mSliderGreenPosterize->setValue(value);
    store([value](PosterizeTransformation& t) { t.setGreenLevels(value); });
}

void PosterizeTransformationWidget::on_mSliderBluePosterize_valueChanged(int value)
{
    ui->mSpinBluePosterize->setValue(value);
    store([value](PosterizeTransformation& t) { t.setBlueLevels(value); });
}

void PosterizeTransformationWidget::on_mSpinBluePosterize_valueChanged(int value)
{
    ui->mSliderBluePosterize->setValue(value);
    store([value](PosterizeTransformation& t) { t.setBlueLevels(value); });
}

void PosterizeTransformationWidget::on_mSliderRGBPosterize_valueChanged(int value)
{
    ui->mSpinRGBPosterize->setValue(value);
    store([value](PosterizeTransformation& t) { t.setLevels(value); });
}

void PosterizeTransformationWidget::on_mSpinRGBPosterize_valueChanged(int value)
{
    ui->mSliderRGBPosterize->setValue(value);
    store([value](PosterizeTransformation& t) { t.setLevels(value); });
}
