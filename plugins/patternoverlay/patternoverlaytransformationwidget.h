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

private slots:
    void On_mButtonPattern_imageChanged(const QImage& image);
    void On_Translation_Changed(const QPointF& translation);
    void On_Scale_Changed(const QPointF& scale);
    void On_Shear_Changed(const QPointF& shear);
    void On_Rotation_Changed(double rotation);
    void On_TransformationsOrder_Changed(int order);
    void On_BlendMode_Changed(korvadesk::common::imageproc::BlendModeEnum mode);
    void On_Opacity_Changed(int opacity);

private:
    Ui::PatternOverlayTransformationWidget* ui;
    korvadesk::common::widgets::ImageButton* mButtonPattern;
    korvadesk::common::widgets::AffineTransformationsWidget* mTransformationsWidget;
    korvadesk::common::widgets::BlendingOptionsWidget* mBlendingOptionsWidget;
};

#endif
