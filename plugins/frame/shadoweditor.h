#ifndef KORVA_PLUGINS_SHADOWEDITOR_H
#define KORVA_PLUGINS_SHADOWEDITOR_H

// The editor of the inner and the drop shadow, which differ only in their
// class name and their form's height: one form, the colour button, the
// opacity, the angle dial and every handler live here. Each plug-in's editor
// class derives from it (QWidget side first) and from TransformationEditor:
//
//   class XWidget : public ShadowEditor, public TransformationEditor<XWidget, X>
//   {
//       Q_OBJECT
//       Q_INTERFACES(ITransformationWidget)
//   public:
//       explicit XWidget(QWidget* parent = nullptr) : ShadowEditor(parent, staticMetaObject, QSize(400, h)) {}
//       void loadControls() { showParameters(*mTransformation); }
//   private:
//       void storeEdit(const Edit& write) override { store(write); }
//   };

#include "shadowparameters.h"

#include <QColor>
#include <QSize>
#include <QWidget>

#include <functional>

namespace Ui {
class ShadowTransformationWidget;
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

namespace transformationframe {

class ShadowEditor : public QWidget
{
    Q_OBJECT

public:
    ~ShadowEditor() override;

signals:
    void parametersChanged();

public slots:
    void On_mButtonColor_colorChanged(QColor color);
    void On_mWidgetBlendingOptions_opacityChanged(int opacity);
    void On_mWidgetAngle_angleChanged(double angle);

private slots:
    void on_mSpinAngle_valueChanged(double angle);
    void on_mSliderDistance_valueChanged(int distance);
    void on_mSpinDistance_valueChanged(int distance);
    void on_mSliderSpread_valueChanged(int spread);
    void on_mSpinSpread_valueChanged(int spread);
    void on_mSliderSize_valueChanged(int size);
    void on_mSpinSize_valueChanged(int size);

protected:
    using Edit = std::function<void(ShadowParameters&)>;

    // Sets up the form (which connects the on_ slots by name), makes the
    // shared library's widgets and connects them to the On_ slots. The
    // shared form carries its own name and size; the editor takes the name
    // of its class and its own form's size.
    ShadowEditor(QWidget* parent, const QMetaObject& editorClass, const QSize& size);

    // Sets the controls from the parameters: colour, opacity, angle, then
    // the distance, spread and size sliders. The handlers this triggers run
    // as for the user's edits: they write the values back, which reports only
    // what a control could not show as it was.
    void showParameters(const ShadowParameters& parameters);

    // The derived editor's store().
    virtual void storeEdit(const Edit& write) = 0;

private:
    Ui::ShadowTransformationWidget* mForm;
    korvadesk::common::widgets::ColorButton* mButtonColor;
    korvadesk::common::widgets::BlendingOptionsWidget* mWidgetBlendingOptions;
    korvadesk::common::widgets::RotationWidget* mWidgetAngle;
};

} // namespace transformationframe

#endif
