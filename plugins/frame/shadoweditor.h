#ifndef KORVA_PLUGINS_SHADOWEDITOR_H
#define KORVA_PLUGINS_SHADOWEDITOR_H

// The editor that the inner and the drop shadow share: one form, the colour
// button, the opacity and the angle dial, built into each plug-in's own
// editor class. moc takes no templates, so the shared part is a mixin
// without QObject; the editor class adds Q_OBJECT and parametersChanged().

#include "shadowparameters.h"
#include "transformationframe.h"

#include <QSize>

#include <functional>
#include <memory>

class QWidget;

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

// The form and the shared-library widgets of a shadow editor. Every edit
// goes through `edit`, which writes it into the attached parameters, if
// any, and reports it.
class ShadowControls
{
public:
    using Write = std::function<void(ShadowParameters&)>;
    using Edit = std::function<void(const Write&)>;

    ShadowControls(QWidget* editor, Edit edit);
    ~ShadowControls();
    ShadowControls(const ShadowControls&) = delete;
    ShadowControls& operator=(const ShadowControls&) = delete;

    // Sets the controls from the parameters: colour, opacity, angle, then
    // the distance, spread and size sliders. The handlers this triggers run
    // as for the user's edits: they write the values back and report them.
    void show(const ShadowParameters& parameters);

private:
    Ui::ShadowTransformationWidget* mForm;
    korvadesk::common::widgets::ColorButton* mButtonColor;
    korvadesk::common::widgets::BlendingOptionsWidget* mWidgetBlendingOptions;
    korvadesk::common::widgets::RotationWidget* mWidgetAngle;
};

//   class XWidget : public QWidget, public ShadowEditor<XWidget, XTransformation>
// whose constructor calls buildControls() with the form's size.
template <class Editor, class Transformation>
class ShadowEditor : public TransformationEditor<Editor, Transformation>
{
public:
    void loadControls() { mControls->show(*this->mTransformation); }

protected:
    void buildControls(const QSize& size)
    {
        auto* editor = static_cast<Editor*>(this);
        mControls = std::make_unique<ShadowControls>(editor, [this](const ShadowControls::Write& write) {
            this->store([&write](Transformation& transformation) { write(transformation); });
        });
        // The shared form carries its own name and size; each plug-in's
        // editor shows its class name and its form's size.
        editor->setObjectName(QLatin1String(editor->metaObject()->className()));
        editor->resize(size);
    }

private:
    std::unique_ptr<ShadowControls> mControls;
};

} // namespace transformationframe

#endif
