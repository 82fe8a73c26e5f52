/*
 * Connects the inner glow form to the shared glow editor. Values flow one way through
 * loadControls, from the transformation into the controls, and back through slots that forward to
 * inherited methods. The source choice is the part handled here: sourceToggled writes it with
 * store.
 */
#include "innerglowtransformationwidget.h"

#include "ui_innerglowtransformationwidget.h"

InnerGlowTransformationWidget::InnerGlowTransformationWidget(QWidget* parent) : QWidget(parent)
{
    // The pointer is inherited, as this class declares no ui member of its own.
    ui = new Ui::InnerGlowTransformationWidget;
    ui->setupUi(this);
    // Called after setupUi, when the widgets of the form exist.
    createFillControls(this);
}

// Defaulted in this file, where the Ui class is complete; the header only forward declares it.
InnerGlowTransformationWidget::~InnerGlowTransformationWidget() = default;

// A source other than 1 is shown as the edge, so the centre button is chosen for exactly one
// value.
void InnerGlowTransformationWidget::loadControls()
{
    loadFillAndTechnique();
    (mTransformation->source() == 1 ? ui->mRadioSourceCenter : ui->mRadioSourceEdge)->setChecked(true);
    loadSpreadAndSize();
}

void InnerGlowTransformationWidget::sourceToggled(int source, bool checked)
{
    // When exclusive radio buttons switch, one reports false and the other true. Only the true
    // report stores, so going from edge to centre writes 1 once and never writes 0.
    if (checked)
        store([source](InnerGlowTransformation& t) { t.setSource(source); });
}

void InnerGlowTransformationWidget::on_mRadioFillTypeColor_toggled(bool checked)
{
    // The index names the fill, 0 for a colour and 1 for a gradient, and has to agree with the
    // gradient slot.
    fillTypeToggled(0, checked);
}

void InnerGlowTransformationWidget::on_mRadioFillTypeGradient_toggled(bool checked)
{
    fillTypeToggled(1, checked);
}

void InnerGlowTransformationWidget::On_mButtonColor_colorChanged(QColor color)
{
    colorChanged(color);
}

void InnerGlowTransformationWidget::On_mButtonGradient_gradientStopsChanged(QGradientStops stops)
{
    gradientStopsChanged(stops);
}

void InnerGlowTransformationWidget::On_mWidgetBlendingOptions_opacityChanged(int opacity)
{
    opacityChanged(opacity);
}

void InnerGlowTransformationWidget::on_mRadioTechniqueSofter_toggled(bool checked)
{
    techniqueToggled(0, checked);
}

void InnerGlowTransformationWidget::on_mRadioTechniquePrecise_toggled(bool checked)
{
    techniqueToggled(1, checked);
}

void InnerGlowTransformationWidget::on_mRadioSourceEdge_toggled(bool checked)
{
    sourceToggled(0, checked);
}

void InnerGlowTransformationWidget::on_mRadioSourceCenter_toggled(bool checked)
{
    sourceToggled(1, checked);
}

void InnerGlowTransformationWidget::on_mSliderSpread_valueChanged(int value)
{
    // Slider and spin box end in the same inherited method, with the value unchanged.
    spreadChanged(value);
}

void InnerGlowTransformationWidget::on_mSpinSpread_valueChanged(int value)
{
    spreadChanged(value);
}

void InnerGlowTransformationWidget::on_mSliderSize_valueChanged(int value)
{
    sizeChanged(value);
}

void InnerGlowTransformationWidget::on_mSpinSize_valueChanged(int value)
{
    sizeChanged(value);
}
