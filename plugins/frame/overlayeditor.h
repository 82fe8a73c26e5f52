#ifndef KORVA_PLUGINS_OVERLAYEDITOR_H
#define KORVA_PLUGINS_OVERLAYEDITOR_H

// The editor side of a fill's placement (the stroke's pattern and gradient
// fills, the gradient and pattern overlays) and of the overlays' blending.
// The handlers compare before they store, so showing a transformation
// through the controls' setters writes nothing back unless a control
// changes what it was given.

#include "overlaytransformation.h"

#include "widgets/affinetransformationswidget.h"
#include "widgets/blendingoptionswidget.h"
#include "widgets/widgetfactory.h"

#include <QLayout>

#include <functional>

namespace transformationframe {

// Transformation offers translation, scale, shear, rotation and
// transformationsOrder with their setters. Each store compares with the
// value held first (QPointF within 1e-12, the rotation as its float
// widened).
template <class Editor, class Transformation>
class PlacementEditor : public TransformationEditor<Editor, Transformation>
{
protected:
    using T = Transformation;

    void storeTranslation(const QPointF& value)
    {
        this->storeIfChanged(value, std::mem_fn(&T::translation), std::mem_fn(&T::setTranslation));
    }
    void storeScale(const QPointF& value)
    {
        this->storeIfChanged(value, std::mem_fn(&T::scale), std::mem_fn(&T::setScale));
    }
    void storeShear(const QPointF& value)
    {
        this->storeIfChanged(value, std::mem_fn(&T::shear), std::mem_fn(&T::setShear));
    }
    void storeRotation(double value)
    {
        this->storeIfChanged(value, std::mem_fn(&T::rotation), std::mem_fn(&T::setRotation));
    }
    void storeTransformationsOrder(int value)
    {
        this->storeIfChanged(value, std::mem_fn(&T::transformationsOrder), std::mem_fn(&T::setTransformationsOrder));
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
        this->storeIfChanged(value, std::mem_fn(&Overlay::blendMode), std::mem_fn(&Overlay::setBlendMode));
    }
    void storeOpacity(int value)
    {
        this->storeIfChanged(value, std::mem_fn(&Overlay::opacity), std::mem_fn(&Overlay::setOpacity));
    }

    AffineTransformationsWidget* mTransformationsWidget = nullptr;
    BlendingOptionsWidget* mBlendingOptionsWidget = nullptr;
};

} // namespace transformationframe

#endif
