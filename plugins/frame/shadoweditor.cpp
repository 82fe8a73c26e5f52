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

ShadowControls::ShadowControls(QWidget* editor, Edit edit) : mForm(new Ui::ShadowTransformationWidget)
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

    QObject::connect(mButtonColor, &ColorButton::colorChanged, editor,
                     [edit](const QColor& color) { edit([color](ShadowParameters& p) { p.setColor(color); }); });
    QObject::connect(mWidgetBlendingOptions, &BlendingOptionsWidget::opacityChanged, editor,
                     [edit](int opacity) { edit([opacity](ShadowParameters& p) { p.setOpacity(opacity); }); });
    linkAngleControls(editor, mWidgetAngle, mForm->mSpinAngle,
                      [edit](double angle) { edit([angle](ShadowParameters& p) { p.setAngle(float(angle)); }); });
    linkSliderAndSpinBox(editor, mForm->mSliderDistance, mForm->mSpinDistance,
                         [edit](int distance) { edit([distance](ShadowParameters& p) { p.setDistance(distance); }); });
    linkSliderAndSpinBox(editor, mForm->mSliderSpread, mForm->mSpinSpread,
                         [edit](int spread) { edit([spread](ShadowParameters& p) { p.setSpread(spread); }); });
    linkSliderAndSpinBox(editor, mForm->mSliderSize, mForm->mSpinSize,
                         [edit](int size) { edit([size](ShadowParameters& p) { p.setSize(size); }); });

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

} // namespace transformationframe
