/*
 * Edits the opacity with a blending options widget whose blend mode part is hidden. The
 * constructor creates that widget and places it in the form, loadControls fills it, and its signal
 * leads back to store.
 */
#include "opacitytransformationwidget.h"

#include "ui_opacitytransformationwidget.h"

#include "widgets/blendingoptionswidget.h"
#include "widgets/widgetfactory.h"

using korvadesk::common::widgets::BlendingOptionsWidget;

OpacityTransformationWidget::OpacityTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::OpacityTransformationWidget)
{
    ui->setupUi(this);
    mBlendingOptionsWidget = korvadesk::common::createBlendingOptionsWidget(this);
    mBlendingOptionsWidget->setObjectName(QStringLiteral("mBlendingOptionsWidget"));
    ui->mLayoutOpacity->addWidget(mBlendingOptionsWidget);
    // Connected by hand, since a slot starting with "On_" is not found by automatic connection.
    connect(mBlendingOptionsWidget, &BlendingOptionsWidget::opacityChanged, this,
            &OpacityTransformationWidget::On_mBlendingOptionsWidget_opacityChanged);
    mBlendingOptionsWidget->hideBlendModeWidgets();
    mBlendingOptionsWidget->hideLabels();
    // Only the display is in percent; the value passes in both directions without conversion here.
    mBlendingOptionsWidget->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
}

OpacityTransformationWidget::~OpacityTransformationWidget()
{
    // Deletes the form description only; the blending widget belongs to the Qt parent it got from
    // the layout.
    delete ui;
}

void OpacityTransformationWidget::loadControls()
{
    // Silent by design: attaching this editor stores and reports nothing.
    mBlendingOptionsWidget->setOpacity(mTransformation->opacity());
}

void OpacityTransformationWidget::On_mBlendingOptionsWidget_opacityChanged(int opacity)
{
    store([opacity](OpacityTransformation& t) { t.setOpacity(opacity); });
}
