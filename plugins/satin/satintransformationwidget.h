#ifndef SATINTRANSFORMATIONWIDGET_H
#define SATINTRANSFORMATIONWIDGET_H

#include "satintransformation.h"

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
    // handlers this triggers write the values back and report them.
    void loadControls();

signals:
    void parametersChanged();

private:
    Ui::SatinTransformationWidget* ui;
    korvadesk::common::widgets::ColorButton* mButtonColor;
    korvadesk::common::widgets::BlendingOptionsWidget* mWidgetBlendingOptions;
    korvadesk::common::widgets::RotationWidget* mWidgetAngle;
};

#endif
