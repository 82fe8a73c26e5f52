#include "patternoverlaytransformationwidget.h"

#include "ui_patternoverlaytransformationwidget.h"

#include "widgets/imagebutton.h"
#include "widgets/widgetfactory.h"

using namespace korvadesk::common;
using widgets::AffineTransformationsWidget;
using widgets::BlendingOptionsWidget;
using widgets::ImageButton;
using Editor = PatternOverlayTransformationWidget;

PatternOverlayTransformationWidget::PatternOverlayTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::PatternOverlayTransformationWidget)
{
    ui->setupUi(this);

    mButtonPattern = createImageButton(this);
    mButtonPattern->setObjectName(QStringLiteral("mButtonPattern"));
    mButtonPattern->setFixedHeight(50);
    mButtonPattern->setFitIn(true);
    mButtonPattern->setTiled(true);
    // Only what a parameter block stores and reads back.
    mButtonPattern->setImageLimits(transformationframe::LargestPatternSide, transformationframe::LargestPatternPixels);
    ui->mLayoutPattern->insertWidget(0, mButtonPattern);
    connect(mButtonPattern, &ImageButton::imageChanged, this, &Editor::On_mButtonPattern_imageChanged);

    mTransformationsWidget = createAffineTransformationsWidget(this);
    ui->mLayoutTransformationsOrder->addWidget(mTransformationsWidget);
    connect(mTransformationsWidget, &AffineTransformationsWidget::translationChanged, this,
            &Editor::On_Translation_Changed);
    connect(mTransformationsWidget, &AffineTransformationsWidget::scaleChanged, this, &Editor::On_Scale_Changed);
    connect(mTransformationsWidget, &AffineTransformationsWidget::shearChanged, this, &Editor::On_Shear_Changed);
    connect(mTransformationsWidget, &AffineTransformationsWidget::rotationChanged, this, &Editor::On_Rotation_Changed);
    connect(mTransformationsWidget, &AffineTransformationsWidget::transformationsOrderChanged, this,
            &Editor::On_TransformationsOrder_Changed);

    mBlendingOptionsWidget = createBlendingOptionsWidget(this);
    mBlendingOptionsWidget->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
    ui->mLayoutBlendingOptions->addWidget(mBlendingOptionsWidget);
    connect(mBlendingOptionsWidget, &BlendingOptionsWidget::opacityChanged, this, &Editor::On_Opacity_Changed);
    connect(mBlendingOptionsWidget, &BlendingOptionsWidget::blendModeChanged, this, &Editor::On_BlendMode_Changed);
}

PatternOverlayTransformationWidget::~PatternOverlayTransformationWidget()
{
    delete ui;
}

void PatternOverlayTransformationWidget::loadControls()
{
    // The button announces every image it gets, so this stores the
    // transformation's own pattern once more and reports it.
    mButtonPattern->setImage(mTransformation->pattern());
    transformationframe::showOverlayParameters(*mTransformation, mTransformationsWidget, mBlendingOptionsWidget);
}

void Editor::On_mButtonPattern_imageChanged(const QImage& image)
{
    if (!mTransformation)
        return;
    mTransformation->setPattern(image);
    emit parametersChanged();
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

void Editor::On_BlendMode_Changed(imageproc::BlendModeEnum mode)
{
    storeBlendMode(mode);
}

void Editor::On_Opacity_Changed(int opacity)
{
    storeOpacity(opacity);
}
