/*
 * Edits the colour, blend mode and opacity of a colour overlay. The constructor places two custom
 * controls in layouts of the generated form and connects their change signals to slots, and each
 * slot hands store() a lambda that writes one value into the transformation. loadControls() goes
 * the other way and copies the values of mTransformation into the controls.
 */
#include "coloroverlaytransformationwidget.h"

#include "ui_coloroverlaytransformationwidget.h"

#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/widgetfactory.h"

using namespace korvadesk::common;
using widgets::BlendingOptionsWidget;
using widgets::ColorButton;

ColorOverlayTransformationWidget::ColorOverlayTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::ColorOverlayTransformationWidget)
{
    ui->setupUi(this);

    buttonColor = createColorButton(this);
    buttonColor->setObjectName(QStringLiteral("buttonColor"));
    // Opaque red is set before the connect below, so this first colour does not reach the slot and
    // store().
    buttonColor->setColor(QColor(255, 0, 0, 255));
    buttonColor->hideAlpha();
    connect(buttonColor, &ColorButton::colorChanged, this,
            &ColorOverlayTransformationWidget::On_buttonColor_colorChanged);
    ui->layoutButtonColor->addWidget(buttonColor);

    mBlendingOptionsWidget = createBlendingOptionsWidget(this);
    mBlendingOptionsWidget->setObjectName(QStringLiteral("mBlendingOptionsWidget"));
    // The opacity passes between this control and the transformation unscaled in both directions,
    // so the unit chosen here must be the transformation's own.
    mBlendingOptionsWidget->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
    ui->mLayoutBlendingOptions->addWidget(mBlendingOptionsWidget);
    connect(mBlendingOptionsWidget, &BlendingOptionsWidget::opacityChanged, this,
            &ColorOverlayTransformationWidget::On_mBlendingOptionsWidget_opacityChanged);
    connect(mBlendingOptionsWidget, &BlendingOptionsWidget::blendModeChanged, this,
            &ColorOverlayTransformationWidget::On_mBlendingOptionsWidget_blendModeChanged);
}

ColorOverlayTransformationWidget::~ColorOverlayTransformationWidget()
{
    // The form object is no QObject, so no parent frees it; the widgets it points to are children
    // and go with this one.
    delete ui;
}

void ColorOverlayTransformationWidget::loadControls()
{
    // Dereferenced without a check: a transformation must be set before this is called.
    const ColorOverlayTransformation& t = *mTransformation;
    buttonColor->setColor(t.color());
    mBlendingOptionsWidget->setBlendMode(t.blendMode());
    mBlendingOptionsWidget->setOpacity(t.opacity());
}

void ColorOverlayTransformationWidget::On_buttonColor_colorChanged(const QColor& color)
{
    store([color](ColorOverlayTransformation& t) { t.setColor(color); });
}

void ColorOverlayTransformationWidget::On_mBlendingOptionsWidget_blendModeChanged(imageproc::BlendModeEnum mode)
{
    store([mode](ColorOverlayTransformation& t) { t.setBlendMode(mode); });
}

void ColorOverlayTransformationWidget::On_mBlendingOptionsWidget_opacityChanged(int opacity)
{
    store([opacity](ColorOverlayTransformation& t) { t.setOpacity(opacity); });
}
