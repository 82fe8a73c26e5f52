/*
 * Editor widget for brightness and contrast, with four slots for the controls that meet in two
 * store functions.
 */
#ifndef BRIGHTNESSCONTRASTTRANSFORMATIONWIDGET_H
#define BRIGHTNESSCONTRASTTRANSFORMATIONWIDGET_H

#include "brightnesscontrasttransformation.h"

#include <QWidget>

namespace Ui {
class BrightnessContrastTransformationWidget;
}

class BrightnessContrastTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<BrightnessContrastTransformationWidget,
                                                       BrightnessContrastTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit BrightnessContrastTransformationWidget(QWidget* parent = nullptr);
    ~BrightnessContrastTransformationWidget() override;

    /* Reads both values through mTransformation, which therefore has to be set before the call. */
    void loadControls();

signals:
    void parametersChanged();

private slots:
    void on_mSliderBrightness_valueChanged(int value);
    void on_mSpinBrightness_valueChanged(int value);
    void on_mSliderContrast_valueChanged(int value);
    void on_mSpinContrast_valueChanged(int value);

private:
    /* Called by the slider's and the spin box's slot alike, so a change in how brightness is
       stored is made once. */
    void storeBrightness(int value);
    void storeContrast(int value);

    Ui::BrightnessContrastTransformationWidget* ui;
};

#endif
