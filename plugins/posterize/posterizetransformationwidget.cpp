/*
 * Sets up the posterize form and hands its radio buttons, containers, sliders and spin boxes to
 * the shared levels editor.
 */
#include "posterizetransformationwidget.h"

#include "ui_posterizetransformationwidget.h"

PosterizeTransformationWidget::PosterizeTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::PosterizeTransformationWidget)
{
    ui->setupUi(this);
    // Sliders and spin boxes go in the same order: the shared count, then red, green, blue.
    attachControls(
        {ui->mRadioRGB,
         ui->mRadioSeparatedChannels,
         ui->mContainerRGB,
         ui->mContainerSeparatedChannels,
         {ui->mSliderRGBPosterize, ui->mSliderRedPosterize, ui->mSliderGreenPosterize, ui->mSliderBluePosterize},
         {ui->mSpinRGBPosterize, ui->mSpinRedPosterize, ui->mSpinGreenPosterize, ui->mSpinBluePosterize}});
}

PosterizeTransformationWidget::~PosterizeTransformationWidget()
{
    delete ui;
}
