#ifndef SATINTRANSFORMATIONWIDGET_H
#define SATINTRANSFORMATIONWIDGET_H

#include "satintransformation.h"

#include "imageproc/pixelblender.h"

#include <QWidget>

namespace Ui {
class SatinTransformationWidget;
}

namespace korvadesk {
namespace common {
namespace widgets {
class BlendingOptionsWidget;
class ColorButton;
class RotationWidget;
} // namespace widgets
} // namespace common
} // namespace korvadesk

class SatinTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<SatinTransformationWidget, SatinTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit SatinTransformationWidget(QWidget* parent = nullptr);
    ~SatinTransformationWidget() override;

    // Colour, opacity and blend mode, angle, distance, size, invert; the
    // handlers this triggers write the values back, which reports only what
    // a control could not show as it was.
    void loadControls();

signals:
    void parametersChanged();

private slots:
    void On_mButtonColor_colorChanged(QColor color);
    void On_mWidgetBlendingOptions_opacityChanged(int opacity);
    void On_mWidgetBlendingOptions_blendModeChanged(korvadesk::common::imageproc::BlendModeEnum mode);
    void On_mWidgetAngle_angleChanged(double angle);
    void on_mSpinAngle_valueChanged(double angle);
    void on_mSliderDistance_valueChanged(int value);
    void on_mSpinDistance_valueChanged(int value);
    void on_mSliderSize_valueChanged(int value);
    void on_mSpinSize_valueChanged(int value);
    void on_mCheckInvert_toggled(bool checked);

private:
    void storeAngle(double angle);
    void distanceChanged(int distance);
    void sizeChanged(int size);

    Ui::SatinTransformationWidget* ui;
    korvadesk::common::widgets::ColorButton* mButtonColor;
    korvadesk::common::widgets::BlendingOptionsWidget* mWidgetBlendingOptions;
    korvadesk::common::widgets::RotationWidget* mWidgetAngle;
};

#endif
