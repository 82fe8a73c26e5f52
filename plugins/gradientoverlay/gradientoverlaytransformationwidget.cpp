/*
 * Edits the gradient overlay with a gradient button, placement controls and a blending widget. The
 * constructor builds and connects them, loadControls() copies the transformation into them, and
 * after that each signal goes to a slot that stores a single parameter. The placement and blending
 * part comes from the OverlayEditor base, so the code here deals mainly with the gradient.
 */
#include "gradientoverlaytransformationwidget.h"

#include "ui_gradientoverlaytransformationwidget.h"

#include "widgets/gradientbutton.h"
#include "widgets/widgetfactory.h"

using namespace korvadesk::common;
using widgets::BlendingOptionsWidget;
using widgets::GradientButton;
using Editor = GradientOverlayTransformationWidget;
using Overlay = GradientOverlayTransformation;

GradientOverlayTransformationWidget::GradientOverlayTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::GradientOverlayTransformationWidget)
{
    ui->setupUi(this);

    // The button is not in the form, so the by-name connections made in setupUi() cannot reach it
    // and each of its signals is connected explicitly.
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

    // Has to run before the connects below: they use mBlendingOptionsWidget, which this
    // constructor does not set itself.
    createOverlayControls(ui->mLayoutTransformations, ui->mLayoutBlendingOptions);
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
    // Needs an attached transformation, as the pointer is used unchecked. t is a reference, so
    // each getter sees the current state and not a snapshot.
    const Overlay& t = *mTransformation;
    mGradientButton->setGradientType(t.gradientType());
    mGradientButton->setGradientSpread(t.gradientSpread());
    mGradientButton->setGradientAngle(double(t.gradientAngle()));
    mGradientButton->setGradientDistance(double(t.gradientDistance()));
    mGradientButton->setGradientFocalDistance(double(t.gradientFocalDistance()));
    mGradientButton->setGradientStops(t.gradientStops());
    showOverlayParameters();
}

void Editor::On_mGradientButton_gradientTypeChanged(int type)
{
    // The lambda borrows the argument by reference, here and in the slots below, so it is usable
    // only until the slot returns.
    store([&type](Overlay& t) { t.setGradientType(type); });
}

void Editor::On_mGradientButton_gradientSpreadChanged(int spread)
{
    store([&spread](Overlay& t) { t.setGradientSpread(spread); });
}

void Editor::On_mGradientButton_gradientAngleChanged(double angle)
{
    // The button reports a double and the setter takes a float, so 0.1 is stored as the nearest
    // float.
    store([&angle](Overlay& t) { t.setGradientAngle(angle); });
}

void Editor::On_mGradientButton_gradientDistanceChanged(double distance)
{
    store([&distance](Overlay& t) { t.setGradientDistance(distance); });
}

void Editor::On_mGradientButton_gradientFocalDistanceChanged(double distance)
{
    store([&distance](Overlay& t) { t.setGradientFocalDistance(distance); });
}

void Editor::On_mGradientButton_gradientStopsChanged(const QGradientStops& stops)
{
    store([&stops](Overlay& t) { t.setGradientStops(stops); });
}
