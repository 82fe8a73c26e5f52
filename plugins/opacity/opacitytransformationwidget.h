/*
 * Declares the opacity panel, which owns its form object and keeps a pointer to one blending
 * options widget that supplies the value.
 */
#ifndef OPACITYTRANSFORMATIONWIDGET_H
#define OPACITYTRANSFORMATIONWIDGET_H

#include "opacitytransformation.h"

#include <QWidget>

namespace Ui {
class OpacityTransformationWidget;
}

namespace korvadesk {
namespace common {
namespace widgets {
class BlendingOptionsWidget;
}
}
}

class OpacityTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<OpacityTransformationWidget, OpacityTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit OpacityTransformationWidget(QWidget* parent = nullptr);
    ~OpacityTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

private slots:
    /* Receives the level that goes unchanged into setOpacity. */
    void On_mBlendingOptionsWidget_opacityChanged(int opacity);

private:
    Ui::OpacityTransformationWidget* ui;
    korvadesk::common::widgets::BlendingOptionsWidget* mBlendingOptionsWidget;
};

#endif
