#ifndef KORVA_PLUGINS_OVERLAYEDITOR_H
#define KORVA_PLUGINS_OVERLAYEDITOR_H

// The editor side of a fill's placement (the stroke's pattern and gradient
// fills, the gradient and pattern overlays) and of the overlays' blending.

#include "overlaytransformation.h"

#include "widgets/affinetransformationswidget.h"
#include "widgets/blendingoptionswidget.h"
#include "widgets/widgetfactory.h"

#include <QLayout>

namespace transformationframe {

// Transformation offers translation, scale, shear, rotation and
// transformationsOrder with their setters.
template <class Editor, class Transformation>
class PlacementEditor : public TransformationEditor<Editor, Transformation>
{
protected:
    using T = Transformation;

    void storeTranslation(const QPointF& value)
    {
        this->store([&value](T& t) { t.setTranslation(value); });
    }
    void storeScale(const QPointF& value)
    {
        this->store([&value](T& t) { t.setScale(value); });
    }
    void storeShear(const QPointF& value)
    {
        this->store([&value](T& t) { t.setShear(value); });
    }
    void storeRotation(double value)
    {
        this->store([&value](T& t) { t.setRotation(value); });
    }
    void storeTransformationsOrder(int value)
    {
        this->store([&value](T& t) { t.setTransformationsOrder(value); });
    }

    // The control takes the attached transformation's placement.
    void showPlacement(korvadesk::common::widgets::AffineTransformationsWidget* control)
    {
        const T& t = *this->mTransformation;
        control->setTranslation(t.translation());
        control->setScale(t.scale());
        control->setShear(t.shear());
        control->setRotation(double(t.rotation()));
        control->setTransformationsOrder(t.transformationsOrder());
    }
};

// The overlays' geometry and blending controls. Editor offers the slots
// On_Translation_Changed, On_Scale_Changed, On_Shear_Changed,
// On_Rotation_Changed and On_TransformationsOrder_Changed; its blend-mode
// and opacity slots have names of its own, so it connects those itself.
template <class Editor, class Overlay>
class OverlayEditor : public PlacementEditor<Editor, Overlay>
{
protected:
    using BlendModeEnum = korvadesk::common::imageproc::BlendModeEnum;
    using AffineTransformationsWidget = korvadesk::common::widgets::AffineTransformationsWidget;
    using BlendingOptionsWidget = korvadesk::common::widgets::BlendingOptionsWidget;

    // Creates both controls into their layouts (opacity in per cent) and
    // connects the geometry control to the editor's slots.
    void createOverlayControls(QLayout* geometryLayout, QLayout* blendingLayout)
    {
        auto* editor = static_cast<Editor*>(this);
        mTransformationsWidget = korvadesk::common::createAffineTransformationsWidget(editor);
        geometryLayout->addWidget(mTransformationsWidget);
        QObject::connect(mTransformationsWidget, &AffineTransformationsWidget::translationChanged, editor,
                         &Editor::On_Translation_Changed);
        QObject::connect(mTransformationsWidget, &AffineTransformationsWidget::scaleChanged, editor,
                         &Editor::On_Scale_Changed);
        QObject::connect(mTransformationsWidget, &AffineTransformationsWidget::shearChanged, editor,
                         &Editor::On_Shear_Changed);
        QObject::connect(mTransformationsWidget, &AffineTransformationsWidget::rotationChanged, editor,
                         &Editor::On_Rotation_Changed);
        QObject::connect(mTransformationsWidget, &AffineTransformationsWidget::transformationsOrderChanged, editor,
                         &Editor::On_TransformationsOrder_Changed);

        mBlendingOptionsWidget = korvadesk::common::createBlendingOptionsWidget(editor);
        mBlendingOptionsWidget->setObjectName(QStringLiteral("mBlendingOptionsWidget"));
        mBlendingOptionsWidget->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
        blendingLayout->addWidget(mBlendingOptionsWidget);
    }

    // The controls take the attached transformation's placement and blending.
    void showOverlayParameters()
    {
        this->showPlacement(mTransformationsWidget);
        const Overlay& t = *this->mTransformation;
        mBlendingOptionsWidget->setBlendMode(t.blendMode());
        mBlendingOptionsWidget->setOpacity(t.opacity());
    }

    void storeBlendMode(BlendModeEnum value)
    {
        this->store([&value](Overlay& t) { t.setBlendMode(value); });
    }
    void storeOpacity(int value)
    {
        this->store([&value](Overlay& t) { t.setOpacity(value); });
    }

    AffineTransformationsWidget* mTransformationsWidget = nullptr;
    BlendingOptionsWidget* mBlendingOptionsWidget = nullptr;
};

} // namespace transformationframe

#endif
