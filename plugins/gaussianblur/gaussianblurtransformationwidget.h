/*
 * Declares the radius editor: a QWidget that gets its transformation handling from the
 * TransformationEditor template, while signal and slots stay here because moc does not process
 * class templates.
 */
#ifndef GAUSSIANBLURTRANSFORMATIONWIDGET_H
#define GAUSSIANBLURTRANSFORMATIONWIDGET_H

#include "gaussianblurtransformation.h"

#include <QWidget>

namespace Ui {
class GaussianBlurTransformationWidget;
}

class GaussianBlurTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<GaussianBlurTransformationWidget, GaussianBlurTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit GaussianBlurTransformationWidget(QWidget* parent = nullptr);
    ~GaussianBlurTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

private slots:
    /* The on_ names matter: setupUi() connects these slots by object and signal name. */
    void on_mSliderRadius_valueChanged(int value);
    void on_mSpinRadius_valueChanged(double value);

private:
    Ui::GaussianBlurTransformationWidget* ui;
};

#endif
