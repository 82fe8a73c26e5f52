#ifndef INNERSHADOWTRANSFORMATIONWIDGET_H
#define INNERSHADOWTRANSFORMATIONWIDGET_H

#include "innershadowtransformation.h"
#include "shadoweditor.h"

#include <QWidget>

class InnerShadowTransformationWidget
    : public QWidget,
      public transformationframe::ShadowEditor<InnerShadowTransformationWidget, InnerShadowTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit InnerShadowTransformationWidget(QWidget* parent = nullptr);

signals:
    void parametersChanged();

public slots:
    void On_mButtonColor_colorChanged(QColor color) { colorChanged(color); }
    void On_mWidgetBlendingOptions_opacityChanged(int opacity) { opacityChanged(opacity); }
    void On_mWidgetAngle_angleChanged(double angle) { angleTurned(angle); }

private slots:
    void on_mSpinAngle_valueChanged(double angle) { angleTyped(angle); }
    void on_mSliderDistance_valueChanged(int value) { distanceChanged(value); }
    void on_mSpinDistance_valueChanged(int value) { distanceChanged(value); }
    void on_mSliderSpread_valueChanged(int value) { spreadChanged(value); }
    void on_mSpinSpread_valueChanged(int value) { spreadChanged(value); }
    void on_mSliderSize_valueChanged(int value) { sizeChanged(value); }
    void on_mSpinSize_valueChanged(int value) { sizeChanged(value); }
};

#endif
