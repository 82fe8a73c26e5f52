#ifndef KORVA_PLUGINS_SHADOWEDITOR_H
#define KORVA_PLUGINS_SHADOWEDITOR_H

// The editor that the inner and the drop shadow share: one form, the colour
// button, the opacity and the angle dial, built into each plug-in's own
// editor class. moc takes no templates, so the shared part is a mixin
// without QObject; the editor class adds Q_OBJECT, parametersChanged() and
// its slots.

#include "shadowparameters.h"
#include "transformationframe.h"

#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/rotationwidget.h"

#include <QSize>

#include <memory>

class QWidget;

namespace Ui {
class ShadowTransformationWidget;
}

namespace transformationframe {

// The form and the shared-library widgets of a shadow editor. Setting up
// the form connects the editor's on_ slots by name.
class ShadowControls
{
public:
    explicit ShadowControls(QWidget* editor);
    ~ShadowControls();
    ShadowControls(const ShadowControls&) = delete;
    ShadowControls& operator=(const ShadowControls&) = delete;

    korvadesk::common::widgets::ColorButton* colorButton() const { return mButtonColor; }
    korvadesk::common::widgets::BlendingOptionsWidget* blendingOptions() const { return mWidgetBlendingOptions; }
    korvadesk::common::widgets::RotationWidget* angleDial() const { return mWidgetAngle; }

    // Sets the controls from the parameters: colour, opacity, angle, then
    // the distance, spread and size sliders. The handlers this triggers run
    // as for the user's edits: they write the values back and report them.
    void show(const ShadowParameters& parameters);

    // Both controls of a value shown twice take it; the one that already
    // shows it does not signal again.
    void showDistance(int distance);
    void showSpread(int spread);
    void showSize(int size);
    // The angle the dial gave, in the spin box; the angle typed, in the dial
    // without a signal (showAngleQuietly).
    void showDialAngle(double angle);
    void showTypedAngle(double angle);

private:
    Ui::ShadowTransformationWidget* mForm;
    korvadesk::common::widgets::ColorButton* mButtonColor;
    korvadesk::common::widgets::BlendingOptionsWidget* mWidgetBlendingOptions;
    korvadesk::common::widgets::RotationWidget* mWidgetAngle;
};

//   class XWidget : public QWidget, public ShadowEditor<XWidget, XTransformation>
// whose constructor calls buildControls() with the form's size, and whose
// slots forward to the handlers below: the on_ slots of the form's controls
// and On_mButtonColor_colorChanged, On_mWidgetBlendingOptions_opacityChanged
// and On_mWidgetAngle_angleChanged, which buildControls() connects.
template <class Editor, class Transformation>
class ShadowEditor : public TransformationEditor<Editor, Transformation>
{
public:
    void loadControls() { mControls->show(*this->mTransformation); }

protected:
    using T = Transformation;

    void buildControls(const QSize& size)
    {
        auto* editor = static_cast<Editor*>(this);
        mControls = std::make_unique<ShadowControls>(editor);
        QObject::connect(mControls->colorButton(), &korvadesk::common::widgets::ColorButton::colorChanged, editor,
                         &Editor::On_mButtonColor_colorChanged);
        QObject::connect(mControls->blendingOptions(),
                         &korvadesk::common::widgets::BlendingOptionsWidget::opacityChanged, editor,
                         &Editor::On_mWidgetBlendingOptions_opacityChanged);
        QObject::connect(mControls->angleDial(), &korvadesk::common::widgets::RotationWidget::angleChanged, editor,
                         &Editor::On_mWidgetAngle_angleChanged);
        // The shared form carries its own name and size; each plug-in's
        // editor shows its class name and its form's size.
        editor->setObjectName(QLatin1String(editor->metaObject()->className()));
        editor->resize(size);
    }

    void colorChanged(const QColor& color)
    {
        this->store([color](T& t) { t.setColor(color); });
    }
    void opacityChanged(int opacity)
    {
        this->store([opacity](T& t) { t.setOpacity(opacity); });
    }
    void angleTurned(double angle)
    {
        mControls->showDialAngle(angle);
        this->store([angle](T& t) { t.setAngle(float(angle)); });
    }
    void angleTyped(double angle)
    {
        mControls->showTypedAngle(angle);
        this->store([angle](T& t) { t.setAngle(float(angle)); });
    }
    void distanceChanged(int distance)
    {
        mControls->showDistance(distance);
        this->store([distance](T& t) { t.setDistance(distance); });
    }
    void spreadChanged(int spread)
    {
        mControls->showSpread(spread);
        this->store([spread](T& t) { t.setSpread(spread); });
    }
    void sizeChanged(int size)
    {
        mControls->showSize(size);
        this->store([size](T& t) { t.setSize(size); });
    }

private:
    std::unique_ptr<ShadowControls> mControls;
};

} // namespace transformationframe

#endif
