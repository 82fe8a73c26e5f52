/*
 * Connects the outer glow form to the shared glow editor. The slots add no logic of their own:
 * they pass on a value, or a fixed index with the checked state, to inherited methods.
 * loadControls works the other way and fills the controls in two steps.
 */
#include "outerglowtransformationwidget.h"

#include "ui_outerglowtransformationwidget.h"

OuterGlowTransformationWidget::OuterGlowTransformationWidget(QWidget* parent) : QWidget(parent)
{
    // Assigned to an inherited pointer; the editor template receives this Ui class as an argument.
    ui = new Ui::OuterGlowTransformationWidget;
    ui->setupUi(this);
    // Has to follow setupUi, before which the form's widgets do not exist.
    createFillControls(this);
}

// Placed where the Ui class is a complete type.
OuterGlowTransformationWidget::~OuterGlowTransformationWidget() = default;

void OuterGlowTransformationWidget::loadControls()
{
    loadFillAndTechnique();
    loadSpreadAndSize();
}

void OuterGlowTransformationWidget::on_mRadioFillTypeColor_toggled(bool checked)
{
    // Both fill buttons report a switch, so checked goes along to tell the chosen one from the one
    // released.
    fillTypeToggled(0, checked);
}

void OuterGlowTransformationWidget::on_mRadioFillTypeGradient_toggled(bool checked)
{
    fillTypeToggled(1, checked);
}

void OuterGlowTransformationWidget::On_mButtonColor_colorChanged(QColor color)
{
    colorChanged(color);
}

void OuterGlowTransformationWidget::On_mButtonGradient_gradientStopsChanged(QGradientStops stops)
{
    gradientStopsChanged(stops);
}

void OuterGlowTransformationWidget::On_mWidgetBlendingOptions_opacityChanged(int opacity)
{
    opacityChanged(opacity);
}

void OuterGlowTransformationWidget::on_mRadioTechniqueSofter_toggled(bool checked)
{
    // Softer is index 0 and precise is 1; the two slots must keep different numbers.
    techniqueToggled(0, checked);
}

void OuterGlowTransformationWidget::on_mRadioTechniquePrecise_toggled(bool checked)
{
    techniqueToggled(1, checked);
}

void OuterGlowTransformationWidget::on_mSliderSpread_valueChanged(int value)
{
    spreadChanged(value);
}

void OuterGlowTransformationWidget::on_mSpinSpread_valueChanged(int value)
{
    spreadChanged(value);
}

void OuterGlowTransformationWidget::on_mSliderSize_valueChanged(int value)
{
    // The slider and the spin box for size share this path.
    sizeChanged(value);
}

void OuterGlowTransformationWidget::on_mSpinSize_valueChanged(int value)
{
    sizeChanged(value);
}
