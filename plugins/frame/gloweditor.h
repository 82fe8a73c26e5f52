#ifndef KORVA_PLUGINS_GLOWEDITOR_H
#define KORVA_PLUGINS_GLOWEDITOR_H

// The editor side that the inner and outer glow share: the fill buttons and
// the opacity control of the shared library, and the bodies of the handlers
// of the controls both forms have. Each editor keeps its own slots (the form
// connects them by name) and forwards them here.

#include "transformationframe.h"

#include "korva/korvagradient.h"
#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/gradientbutton.h"
#include "widgets/widgetfactory.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

namespace transformationframe {

// Form is the editor's designer class; both forms name their shared
// controls alike. Editor offers the slots On_mButtonColor_colorChanged,
// On_mButtonGradient_gradientStopsChanged and
// On_mWidgetBlendingOptions_opacityChanged for the shared library's widgets.
template <class Editor, class Transformation, class Form>
class GlowEditor : public TransformationEditor<Editor, Transformation>
{
protected:
    using ColorButton = korvadesk::common::widgets::ColorButton;
    using GradientButton = korvadesk::common::widgets::GradientButton;
    using BlendingOptionsWidget = korvadesk::common::widgets::BlendingOptionsWidget;

    ~GlowEditor() { delete ui; }

    // After the form is set up: the fill buttons (black, and the default
    // stops drawn flat, hidden) and the opacity control in per cent, placed
    // in the form's layouts and connected to the editor's slots.
    void createFillControls(Editor* editor)
    {
        using namespace korvadesk::common;
        mButtonColor = createColorButton(editor);
        mButtonGradient = createGradientButton(editor);
        mWidgetBlendingOptions = createBlendingOptionsWidget(editor);
        mButtonColor->setObjectName(QStringLiteral("mButtonColor"));
        mButtonGradient->setObjectName(QStringLiteral("mButtonGradient"));
        mWidgetBlendingOptions->setObjectName(QStringLiteral("mWidgetBlendingOptions"));
        mButtonColor->setColor(QColor(0, 0, 0));
        mButtonGradient->setGradientStops(getDefaultGradientStops());
        mButtonGradient->setDisplayGeometry(false);
        mButtonGradient->hide();
        mWidgetBlendingOptions->hideBlendModeWidgets();
        mWidgetBlendingOptions->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
        ui->mLayoutFill->insertWidget(0, mButtonColor);
        ui->mLayoutFill->insertWidget(0, mButtonGradient);
        ui->mLayoutOpacity->insertWidget(0, mWidgetBlendingOptions);
        QObject::connect(mButtonColor, &ColorButton::colorChanged, editor, &Editor::On_mButtonColor_colorChanged);
        QObject::connect(mButtonGradient, &GradientButton::gradientStopsChanged, editor,
                         &Editor::On_mButtonGradient_gradientStopsChanged);
        QObject::connect(mWidgetBlendingOptions, &BlendingOptionsWidget::opacityChanged, editor,
                         &Editor::On_mWidgetBlendingOptions_opacityChanged);
    }

    // The controls before the inner glow's source: fill type, colour,
    // stops, opacity, technique. The handlers they set off store the same
    // values again, as a user's edit would.
    void loadFillAndTechnique()
    {
        const Transformation& t = *this->mTransformation;
        const int fillType = t.fillType() == 1 ? 1 : 0;
        (fillType == 1 ? ui->mRadioFillTypeGradient : ui->mRadioFillTypeColor)->setChecked(true);
        showFillType(fillType);
        mButtonColor->setColor(t.color());
        mButtonGradient->setGradientStops(t.gradientStops());
        mWidgetBlendingOptions->setOpacity(t.opacity());
        (t.technique() == 1 ? ui->mRadioTechniquePrecise : ui->mRadioTechniqueSofter)->setChecked(true);
    }

    // The controls after it; each slider's handler brings its spin box.
    void loadSpreadAndSize()
    {
        const Transformation& t = *this->mTransformation;
        ui->mSliderSpread->setValue(t.spread());
        ui->mSliderSize->setValue(t.size());
    }

    void fillTypeToggled(int fillType, bool checked)
    {
        if (!checked)
            return;
        showFillType(fillType);
        this->store([fillType](Transformation& t) { t.setFillType(fillType); });
    }
    void colorChanged(const QColor& color)
    {
        this->store([&color](Transformation& t) { t.setColor(color); });
    }
    void gradientStopsChanged(const QGradientStops& stops)
    {
        this->store([&stops](Transformation& t) { t.setGradientStops(stops); });
    }
    void opacityChanged(int opacity)
    {
        this->store([opacity](Transformation& t) { t.setOpacity(opacity); });
    }
    void techniqueToggled(int technique, bool checked)
    {
        if (checked)
            this->store([technique](Transformation& t) { t.setTechnique(technique); });
    }
    // Spread and size are shown twice (showInPair), then stored.
    void spreadChanged(int spread)
    {
        showInPair(ui->mSliderSpread, ui->mSpinSpread, spread);
        this->store([spread](Transformation& t) { t.setSpread(spread); });
    }
    void sizeChanged(int size)
    {
        showInPair(ui->mSliderSize, ui->mSpinSize, size);
        this->store([size](Transformation& t) { t.setSize(size); });
    }

    Form* ui = nullptr;
    ColorButton* mButtonColor = nullptr;
    GradientButton* mButtonGradient = nullptr;
    BlendingOptionsWidget* mWidgetBlendingOptions = nullptr;

private:
    void showFillType(int fillType)
    {
        const char* context = Editor::staticMetaObject.className();
        ui->mLabelFill->setText(fillType == 1 ? QCoreApplication::translate(context, "Fill Gradient:")
                                              : QCoreApplication::translate(context, "Fill Color:"));
        mButtonColor->setVisible(fillType != 1);
        mButtonGradient->setVisible(fillType == 1);
    }
};

} // namespace transformationframe

#endif
