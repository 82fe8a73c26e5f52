/*
 * Declares the colour overlay's editor, a QWidget that gains its access to the transformation from
 * TransformationEditor. Control changes enter through the private slots, and loadControls() shows
 * the transformation's values again.
 */
#ifndef COLOROVERLAYTRANSFORMATIONWIDGET_H
#define COLOROVERLAYTRANSFORMATIONWIDGET_H

#include "coloroverlaytransformation.h"

#include <QWidget>

namespace Ui {
class ColorOverlayTransformationWidget;
}

namespace korvadesk {
namespace common {
namespace widgets {
class BlendingOptionsWidget;
class ColorButton;
} // namespace widgets
} // namespace common
} // namespace korvadesk

// QWidget has to stay the first base, because moc expects the QObject side to lead.
class ColorOverlayTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<ColorOverlayTransformationWidget, ColorOverlayTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit ColorOverlayTransformationWidget(QWidget* parent = nullptr);
    ~ColorOverlayTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

private slots:
    void On_buttonColor_colorChanged(const QColor& color);
    void On_mBlendingOptionsWidget_blendModeChanged(korvadesk::common::imageproc::BlendModeEnum mode);
    void On_mBlendingOptionsWidget_opacityChanged(int opacity);

private:
    // Owned; created in the constructor and deleted in the destructor.
    Ui::ColorOverlayTransformationWidget* ui;
    // This control and the next are not in the form; the constructor makes them and adds them to
    // its layouts.
    korvadesk::common::widgets::ColorButton* buttonColor;
    korvadesk::common::widgets::BlendingOptionsWidget* mBlendingOptionsWidget;
};

#endif
