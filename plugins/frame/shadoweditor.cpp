#include "shadoweditor.h"

#include "controllinks.h"
#include "ui_shadowtransformationwidget.h"

#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/rotationwidget.h"
#include "widgets/widgetfactory.h"

using namespace korvadesk::common;
using widgets::BlendingOptionsWidget;
using widgets::ColorButton;

namespace transformationframe {

ShadowControls::ShadowControls(QWidget* editor) : mForm(new Ui::ShadowTransformationWidget)
{
    mForm->setupUi(editor);
    mButtonColor = createColorButton(editor);
    mButtonColor->setObjectName(QStringLiteral("mButtonColor"));
    mWidgetBlendingOptions = createBlendingOptionsWidget(editor);
    mWidgetBlendingOptions->setObjectName(QStringLiteral("mWidgetBlendingOptions"));
    mWidgetAngle = createRotationWidget(editor);
    mWidgetAngle->setObjectName(QStringLiteral("mWidgetAngle"));

    mButtonColor->setColor(QColor(0, 0, 0));
    mWidgetBlendingOptions->hideBlendModeWidgets();
    mWidgetBlendingOptions->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
    mWidgetAngle->setAngle(135.0);
    mWidgetAngle->setFocusPolicy(Qt::StrongFocus);

    mForm->mLayoutColor->insertWidget(0, mButtonColor);
    mForm->mLayoutOpacity->insertWidget(0, mWidgetBlendingOptions);
    mForm->mLayoutAngle->insertWidget(0, mWidgetAngle);
}

ShadowControls::~ShadowControls()
{
    delete mForm;
}

void ShadowControls::show(const ShadowParameters& parameters)
{
    mButtonColor->setColor(parameters.color());
    mWidgetBlendingOptions->setOpacity(parameters.opacity());
    mWidgetAngle->setAngle(double(parameters.angle()));
    mForm->mSliderDistance->setValue(parameters.distance());
    mForm->mSliderSpread->setValue(parameters.spread());
    mForm->mSliderSize->setValue(parameters.size());
}

void ShadowControls::showDistance(int distance)
{
    showInPair(mForm->mSliderDistance, mForm->mSpinDistance, distance);
}

void ShadowControls::showSpread(int spread)
{
    showInPair(mForm->mSliderSpread, mForm->mSpinSpread, spread);
}

void ShadowControls::showSize(int size)
{
    showInPair(mForm->mSliderSize, mForm->mSpinSize, size);
}

void ShadowControls::showDialAngle(double angle)
{
    mForm->mSpinAngle->setValue(angle);
}

void ShadowControls::showTypedAngle(double angle)
{
    showAngleQuietly(mWidgetAngle, angle);
}

} // namespace transformationframe
