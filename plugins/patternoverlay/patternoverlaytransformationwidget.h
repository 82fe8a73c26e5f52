/*
 * Declares the editor widget that joins a QWidget to the overlay editor base. The base takes this
 * class as a template argument and holds the transformation, while the slots here turn control
 * signals into its store calls. parametersChanged() has to be declared here, as a class template
 * cannot carry Q_OBJECT.
 */
#ifndef PATTERNOVERLAYTRANSFORMATIONWIDGET_H
#define PATTERNOVERLAYTRANSFORMATIONWIDGET_H

#include "overlayeditor.h"
#include "patternoverlaytransformation.h"

#include <QWidget>

namespace Ui {
class PatternOverlayTransformationWidget;
}

namespace korvadesk {
namespace common {
namespace widgets {
class ImageButton;
}
} // namespace common
} // namespace korvadesk

class PatternOverlayTransformationWidget
    : public QWidget,
      public transformationframe::OverlayEditor<PatternOverlayTransformationWidget, PatternOverlayTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit PatternOverlayTransformationWidget(QWidget* parent = nullptr);
    ~PatternOverlayTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

public slots:
    // Qt's connection by name looks for a lower-case on_, so slots spelled On_ need an explicit
    // connect.
    void On_Translation_Changed(const QPointF& translation) { storeTranslation(translation); }
    void On_Scale_Changed(const QPointF& scale) { storeScale(scale); }
    void On_Shear_Changed(const QPointF& shear) { storeShear(shear); }
    void On_Rotation_Changed(double rotation) { storeRotation(rotation); }
    void On_TransformationsOrder_Changed(int order) { storeTransformationsOrder(order); }
    void On_BlendMode_Changed(BlendModeEnum mode) { storeBlendMode(mode); }
    void On_Opacity_Changed(int opacity) { storeOpacity(opacity); }

private slots:
    void On_mButtonPattern_imageChanged(const QImage& image);

private:
    // Owned: made in the constructor and deleted in the destructor.
    Ui::PatternOverlayTransformationWidget* ui;
    korvadesk::common::widgets::ImageButton* mButtonPattern;
};

#endif
