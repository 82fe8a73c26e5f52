/*
 * Shows a channel mask as three check boxes and turns the boxes back into a mask. Each box's slot
 * leads to On_parameterChanged, which stores the result.
 */
#include "inverttransformationwidget.h"

#include "ui_inverttransformationwidget.h"

InvertTransformationWidget::InvertTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::InvertTransformationWidget)
{
    ui->setupUi(this);
}

InvertTransformationWidget::~InvertTransformationWidget()
{
    delete ui;
}

void InvertTransformationWidget::loadControls()
{
    // Copied before a box changes, since setChecked emits toggled when the state alters and can
    // store a half loaded mask meanwhile.
    const int channels = mTransformation->channels();
    ui->checkRed->setChecked(channels & 1);
    ui->checkGreen->setChecked(channels & 2);
    ui->checkBlue->setChecked(channels & 4);
}

void InvertTransformationWidget::on_checkRed_toggled(bool)
{
    On_parameterChanged();
}

void InvertTransformationWidget::on_checkGreen_toggled(bool)
{
    On_parameterChanged();
}

void InvertTransformationWidget::on_checkBlue_toggled(bool)
{
    On_parameterChanged();
}

void InvertTransformationWidget::On_parameterChanged()
{
    // Rebuilt from the three boxes: red and blue checked give 1 | 4 = 5, none gives 0.
    const int channels = (ui->checkRed->isChecked() ? 1 : 0) | (ui->checkGreen->isChecked() ? 2 : 0)
        | (ui->checkBlue->isChecked() ? 4 : 0);
    store([channels](InvertTransformation& t) { t.setChannels(channels); });
}
