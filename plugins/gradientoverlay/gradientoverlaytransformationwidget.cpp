#include "gradientoverlaytransformationwidget.h"

#include "ui_gradientoverlaytransformationwidget.h"

#include "overlayeditor.h"

#include "widgets/gradientbutton.h"
#include "widgets/widgetfactory.h"

using namespace korvadesk::common;
using widgets::AffineTransformationsWidget;
using widgets::BlendingOptionsWidget;
using widgets::GradientButton;
using Editor = GradientOverlayTransformationWidget;
using Overlay = GradientOverlayTransformation;

GradientOverlayTransformationWidget::GradientOverlayTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::GradientOverlayTransformationWidget)
{
    ui->setupUi(this);

    mGradientButton = createGradientButton(this);
    mGradientButton->setObjectName(QStringLiteral("mGradientButton"));
    ui->mLayoutGradient->addWidget(mGradientButton);
    connect(mGradientButton, &GradientButton::gradientTypeChanged, this,
            &Editor::On_mGradientButton_gradientTypeChanged);
    connect(mGradientButton, &GradientButton::gradientSpreadChanged, this,
            &Editor::On_mGradientButton_gradientSpreadChanged);
    connect(mGradientButton, &GradientButton::gradientAngleChanged, this,
            &Editor::On_mGradientButton_gradientAngleChanged);
    connect(mGradientButton, &GradientButton::gradientDistanceChanged, this,
            &Editor::On_mGradientButton_gradientDistanceChanged);
    connect(mGradientButton, &GradientButton::gradientFocalDistanceChanged, this,
            &Editor::On_mGradientButton_gradientFocalDistanceChanged);
    connect(mGradientButton, &GradientButton::gradientStopsChanged, this,
            &Editor::On_mGradientButton_gradientStopsChanged);

    mTransformationsWidget = createAffineTransformationsWidget(this);
    ui->mLayoutTransformations->addWidget(mTransformationsWidget);
    connect(mTransformationsWidget, &AffineTransformationsWidget::translationChanged, this,
            &Editor::On_Translation_Changed);
    connect(mTransformationsWidget, &AffineTransformationsWidget::scaleChanged, this, &Editor::On_Scale_Changed);
    connect(mTransformationsWidget, &AffineTransformationsWidget::shearChanged, this, &Editor::On_Shear_Changed);
    connect(mTransformationsWidget, &AffineTransformationsWidget::rotationChanged, this, &Editor::On_Rotation_Changed);
    connect(mTransformationsWidget, &AffineTransformationsWidget::transformationsOrderChanged, this,
            &Editor::On_TransformationsOrder_Changed);

    mBlendingOptionsWidget = createBlendingOptionsWidget(this);
    mBlendingOptionsWidget->setObjectName(QStringLiteral("mBlendingOptionsWidget"));
    mBlendingOptionsWidget->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
    ui->mLayoutBlendingOptions->addWidget(mBlendingOptionsWidget);
    connect(mBlendingOptionsWidget, &BlendingOptionsWidget::blendModeChanged, this,
            &Editor::On_mBlendingOptionsWidget_blendModeChanged);
    connect(mBlendingOptionsWidget, &BlendingOptionsWidget::opacityChanged, this,
            &Editor::On_mBlendingOptionsWidget_opacityChanged);
}

GradientOverlayTransformationWidget::~GradientOverlayTransformationWidget()
{
    delete ui;
}

void GradientOverlayTransformationWidget::loadControls()
{
    const Overlay& t = *mTransformation;
    mGradientButton->setGradientType(t.gradientType());
    mGradientButton->setGradientSpread(t.gradientSpread());
    mGradientButton->setGradientAngle(double(t.gradientAngle()));
    mGradientButton->setGradientDistance(double(t.gradientDistance()));
    mGradientButton->setGradientFocalDistance(double(t.gradientFocalDistance()));
    mGradientButton->setGradientStops(t.gradientStops());
    transformationframe::showOverlayParameters(t, mTransformationsWidget, mBlendingOptionsWidget);
}

void Editor::On_mGradientButton_gradientTypeChanged(int type)
{
    storeIfChanged(type, std::mem_fn(&Overlay::gradientType), std::mem_fn(&Overlay::setGradientType));
}

void Editor::On_mGradientButton_gradientSpreadChanged(int spread)
{
    storeIfChanged(spread, std::mem_fn(&Overlay::gradientSpread), std::mem_fn(&Overlay::setGradientSpread));
}

void Editor::On_mGradientButton_gradientAngleChanged(double angle)
{
    storeIfChanged(angle, std::mem_fn(&Overlay::gradientAngle), std::mem_fn(&Overlay::setGradientAngle));
}

void Editor::On_mGradientButton_gradientDistanceChanged(double distance)
{
    storeIfChanged(distance, std::mem_fn(&Overlay::gradientDistance), std::mem_fn(&Overlay::setGradientDistance));
}

void Editor::On_mGradientButton_gradientFocalDistanceChanged(double distance)
{
    storeIfChanged(distance, std::mem_fn(&Overlay::gradientFocalDistance),
                   std::mem_fn(&Overlay::setGradientFocalDistance));
}

void Editor::On_mGradientButton_gradientStopsChanged(const QGradientStops& stops)
{
    storeIfChanged(stops, std::mem_fn(&Overlay::gradientStops), std::mem_fn(&Overlay::setGradientStops));
}

void Editor::On_Translation_Changed(const QPointF& translation)
{
    storeTranslation(translation);
}

void Editor::On_Scale_Changed(const QPointF& scale)
{
    storeScale(scale);
}

void Editor::On_Shear_Changed(const QPointF& shear)
{
    storeShear(shear);
}

void Editor::On_Rotation_Changed(double rotation)
{
    storeRotation(rotation);
}

void Editor::On_TransformationsOrder_Changed(int order)
{
    storeTransformationsOrder(order);
}

void Editor::On_mBlendingOptionsWidget_blendModeChanged(imageproc::BlendModeEnum mode)
{
    storeBlendMode(mode);
}

void Editor::On_mBlendingOptionsWidget_opacityChanged(int opacity)
{
    storeOpacity(opacity);
}
