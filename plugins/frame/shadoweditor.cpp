/*
 * Builds the shadow controls and turns each change of a control into an edit of a ShadowParameters
 * object. A handler first brings the partner control to the new value where there is one, then
 * passes a small function to storeEdit, which the derived editor applies to its transformation.
 * showParameters goes the other way and lets the same handlers update the partner controls.
 */
#include "shadoweditor.h"

#include "controllinks.h"
#include "transformationframe.h"
#include "ui_shadowtransformationwidget.h"

#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/rotationwidget.h"
#include "widgets/widgetfactory.h"

using namespace korvadesk::common;
using widgets::BlendingOptionsWidget;
using widgets::ColorButton;
using widgets::RotationWidget;

namespace transformationframe {

ShadowEditor::ShadowEditor(QWidget* parent, const QMetaObject& editorClass, const QSize& size)
    : QWidget(parent), mForm(new Ui::ShadowTransformationWidget)
{
    // Before the form: Tab goes through the widgets in the order they were
    // made (setTabOrder does not move the form's spin boxes), and the dial
    // stands first in the angle's row.
    mWidgetAngle = createRotationWidget(this);
    mForm->setupUi(this);
    setObjectName(QLatin1String(editorClass.className()));
    // After setupUi, which gives the widget the form's own size.
    resize(size);
    mButtonColor = createColorButton(this);
    mButtonColor->setObjectName(QStringLiteral("mButtonColor"));
    mWidgetBlendingOptions = createBlendingOptionsWidget(this);
    mWidgetBlendingOptions->setObjectName(QStringLiteral("mWidgetBlendingOptions"));
    mWidgetAngle->setObjectName(QStringLiteral("mWidgetAngle"));

    // Starting values are set before the connections below: a change signalled now would end in
    // storeEdit, which is pure virtual while this constructor runs.
    mButtonColor->setColor(QColor(0, 0, 0));
    // ShadowParameters has no blend mode to edit.
    mWidgetBlendingOptions->hideBlendModeWidgets();
    mWidgetBlendingOptions->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
    mWidgetAngle->setAngle(135.0);
    mWidgetAngle->setFocusPolicy(Qt::StrongFocus);

    // Connected explicitly, because setupUi matched slots to names before these widgets were
    // named, and it looks for on_, not On_.
    connect(mButtonColor, &ColorButton::colorChanged, this, &ShadowEditor::On_mButtonColor_colorChanged);
    connect(mWidgetBlendingOptions, &BlendingOptionsWidget::opacityChanged, this,
            &ShadowEditor::On_mWidgetBlendingOptions_opacityChanged);
    connect(mWidgetAngle, &RotationWidget::angleChanged, this, &ShadowEditor::On_mWidgetAngle_angleChanged);

    mForm->mLayoutColor->insertWidget(0, mButtonColor);
    mForm->mLayoutOpacity->insertWidget(0, mWidgetBlendingOptions);
    mForm->mLayoutAngle->insertWidget(0, mWidgetAngle);
}

ShadowEditor::~ShadowEditor()
{
    // Only the struct of pointers is freed here; the widgets are children of this one and go with
    // it.
    delete mForm;
}

void ShadowEditor::showParameters(const ShadowParameters& parameters)
{
    mButtonColor->setColor(parameters.color());
    mWidgetBlendingOptions->setOpacity(parameters.opacity());
    // The angle's spin box follows through the dial's handler.
    mWidgetAngle->setAngle(double(parameters.angle()));
    mForm->mSliderDistance->setValue(parameters.distance());
    mForm->mSliderSpread->setValue(parameters.spread());
    mForm->mSliderSize->setValue(parameters.size());
}

void ShadowEditor::On_mButtonColor_colorChanged(QColor color)
{
    storeEdit([color](ShadowParameters& p) { p.setColor(color); });
}

void ShadowEditor::On_mWidgetBlendingOptions_opacityChanged(int opacity)
{
    storeEdit([opacity](ShadowParameters& p) { p.setOpacity(opacity); });
}

void ShadowEditor::On_mWidgetAngle_angleChanged(double angle)
{
    showQuietly(mForm->mSpinAngle, angle);
    // Controls work in double, the parameters in float: 135.5 is kept exactly, 0.1 becomes about
    // 0.100000001.
    storeEdit([angle](ShadowParameters& p) { p.setAngle(float(angle)); });
}

void ShadowEditor::on_mSpinAngle_valueChanged(double angle)
{
    showAngleQuietly(mWidgetAngle, angle);
    storeEdit([angle](ShadowParameters& p) { p.setAngle(float(angle)); });
}

void ShadowEditor::on_mSliderDistance_valueChanged(int distance)
{
    // Both controls are passed because the call may come from either: typing 40 in the spin box
    // arrives here through its own slot, and the distance is stored as 40.
    showInPair(mForm->mSliderDistance, mForm->mSpinDistance, distance);
    storeEdit([distance](ShadowParameters& p) { p.setDistance(distance); });
}

// Each spin box does what its slider does.
void ShadowEditor::on_mSpinDistance_valueChanged(int distance)
{
    on_mSliderDistance_valueChanged(distance);
}

void ShadowEditor::on_mSliderSpread_valueChanged(int spread)
{
    showInPair(mForm->mSliderSpread, mForm->mSpinSpread, spread);
    storeEdit([spread](ShadowParameters& p) { p.setSpread(spread); });
}

void ShadowEditor::on_mSpinSpread_valueChanged(int spread)
{
    on_mSliderSpread_valueChanged(spread);
}

void ShadowEditor::on_mSliderSize_valueChanged(int size)
{
    showInPair(mForm->mSliderSize, mForm->mSpinSize, size);
    // Stored as given; ShadowParameters::shadow() limits it when the shadow is computed.
    storeEdit([size](ShadowParameters& p) { p.setSize(size); });
}

void ShadowEditor::on_mSpinSize_valueChanged(int size)
{
    on_mSliderSize_valueChanged(size);
}

} // namespace transformationframe
