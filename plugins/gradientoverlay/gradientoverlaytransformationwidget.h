/*
 * Declares the overlay editor, whose slots pass each changed value on to be stored in the
 * transformation. Those for placement and blending are one-line wrappers around the OverlayEditor
 * base; those for the gradient are written in the source file.
 */
#ifndef GRADIENTOVERLAYTRANSFORMATIONWIDGET_H
#define GRADIENTOVERLAYTRANSFORMATIONWIDGET_H

#include "gradientoverlaytransformation.h"
#include "overlayeditor.h"

#include <QWidget>

namespace Ui {
class GradientOverlayTransformationWidget;
}

namespace korvadesk {
namespace common {
namespace widgets {
class GradientButton;
} // namespace widgets
} // namespace common
} // namespace korvadesk

class GradientOverlayTransformationWidget
    : public QWidget,
      public transformationframe::OverlayEditor<GradientOverlayTransformationWidget, GradientOverlayTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit GradientOverlayTransformationWidget(QWidget* parent = nullptr);
    ~GradientOverlayTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

public slots:
    // These stay in the concrete class because moc does not process class templates, so
    // OverlayEditor itself cannot declare slots.
    void On_Translation_Changed(const QPointF& translation) { storeTranslation(translation); }
    void On_Scale_Changed(const QPointF& scale) { storeScale(scale); }
    void On_Shear_Changed(const QPointF& shear) { storeShear(shear); }
    void On_Rotation_Changed(double rotation) { storeRotation(rotation); }
    void On_TransformationsOrder_Changed(int order) { storeTransformationsOrder(order); }
    void On_mBlendingOptionsWidget_blendModeChanged(BlendModeEnum mode) { storeBlendMode(mode); }
    void On_mBlendingOptionsWidget_opacityChanged(int opacity) { storeOpacity(opacity); }

private slots:
    // The capital O keeps these out of the by-name connection, which looks for on_, so the
    // constructor has to connect each one.
    void On_mGradientButton_gradientTypeChanged(int type);
    void On_mGradientButton_gradientSpreadChanged(int spread);
    void On_mGradientButton_gradientAngleChanged(double angle);
    void On_mGradientButton_gradientDistanceChanged(double distance);
    void On_mGradientButton_gradientFocalDistanceChanged(double distance);
    void On_mGradientButton_gradientStopsChanged(const QGradientStops& stops);

private:
    // Owned here and deleted in the destructor.
    Ui::GradientOverlayTransformationWidget* ui;
    korvadesk::common::widgets::GradientButton* mGradientButton;
};

#endif
