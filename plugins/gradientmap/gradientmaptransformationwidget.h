/*
 * Declares the editor for the gradient stops, joining QWidget with the TransformationEditor
 * template that supplies mTransformation and store().
 */
#ifndef GRADIENTMAPTRANSFORMATIONWIDGET_H
#define GRADIENTMAPTRANSFORMATIONWIDGET_H

#include "gradientmaptransformation.h"

#include <QWidget>

namespace Ui {
class GradientMapTransformationWidget;
}

namespace korvadesk {
namespace common {
namespace widgets {
class GradientButton;
}
} // namespace common
} // namespace korvadesk

// QWidget has to be the first base, as moc expects the QObject side there.
class GradientMapTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<GradientMapTransformationWidget, GradientMapTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit GradientMapTransformationWidget(QWidget* parent = nullptr);
    ~GradientMapTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

private slots:
    void On_mGradientButton_gradientStopsChanged(const QGradientStops& stops);

private:
    Ui::GradientMapTransformationWidget* ui;
    // Created in the constructor and not part of the form, so ui has no member for it.
    korvadesk::common::widgets::GradientButton* mGradientButton;
};

#endif
