/*
 * Declares the settings panel for the hue and saturation transformation. Hue, saturation and
 * lightness each have two slots, one for a slider and one for a spin box, and one store method
 * that takes the plain value. The form class and the frame type are only forward declared, so code
 * that includes this header does not need their definitions.
 */
#ifndef HUESATURATIONTRANSFORMATIONWIDGET_H
#define HUESATURATIONTRANSFORMATIONWIDGET_H

#include "huesaturationtransformation.h"

#include <QWidget>

namespace Ui {
class HueSaturationTransformationWidget;
}

namespace korvadesk {
namespace common {
namespace widgets {
// An incomplete type is enough here because the class holds its two frames by pointer.
class HslFrame;
}
} // namespace common
} // namespace korvadesk

// The hue and saturation controls edit the normal pair while "Colorize" is
// unchecked and the colourise pair while it is checked.
class HueSaturationTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<HueSaturationTransformationWidget, HueSaturationTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit HueSaturationTransformationWidget(QWidget* parent = nullptr);
    ~HueSaturationTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

private slots:
    // Qt's connectSlotsByName matches names of the form on_object_signal as text, so a control and
    // its slot have to be renamed together or the connection is lost at run time.
    void on_mCheckColorize_toggled(bool checked);
    void on_mSliderHue_valueChanged(int value);
    void on_mSpinHue_valueChanged(int value);
    void on_mSliderSaturation_valueChanged(int value);
    void on_mSpinSaturation_valueChanged(int value);
    void on_mSliderLightness_valueChanged(int value);
    void on_mSpinLightness_valueChanged(int value);

private:
    void updateControls();
    void updateHslFrame();
    void storeHue(int value);
    void storeSaturation(int value);
    void storeLightness(int value);

    Ui::HueSaturationTransformationWidget* ui;
    korvadesk::common::widgets::HslFrame* mReferenceFrame;
    korvadesk::common::widgets::HslFrame* mResultFrame;
};

#endif
