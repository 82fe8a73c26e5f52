#ifndef THRESHOLDTRANSFORMATIONWIDGET_H
#define THRESHOLDTRANSFORMATIONWIDGET_H

#include "thresholdtransformation.h"

#include <QWidget>

namespace Ui {
class ThresholdTransformationWidget;
}

class ThresholdTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<ThresholdTransformationWidget, ThresholdTransformation>
{
    Q_OBJECT

public:
    explicit ThresholdTransformationWidget(QWidget* parent = nullptr);
    ~ThresholdTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

private slots:
    void on_mRadioBlackWhite_toggled(bool checked);
    void on_mRadioColor_toggled(bool checked);
    void on_mSliderRedThreshold_valueChanged(int value);
    void on_mSpinRedThreshold_valueChanged(int value);
    void on_mSliderGreenThreshold_valueChanged(int value);
    void on_mSpinGreenThreshold_valueChanged(int value);
    void on_mSliderBlueThreshold_valueChanged(int value);
    void on_mSpinBlueThreshold_valueChanged(int value);
    void on_mSliderGrayThreshold_valueChanged(int value);
    void on_mSpinGrayThreshold_valueChanged(int value);

private:
    void showMode(int mode);

    Ui::ThresholdTransformationWidget* ui;
};

#endif
