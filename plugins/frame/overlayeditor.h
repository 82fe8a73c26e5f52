#ifndef KORVA_PLUGINS_OVERLAYEDITOR_H
#define KORVA_PLUGINS_OVERLAYEDITOR_H

// The geometry and blending controls of the gradient and pattern overlay
// editors. Both editors compare before they store, so showing a
// transformation through these setters writes nothing back unless a
// control changes what it was given.

#include "overlaytransformation.h"

#include "widgets/affinetransformationswidget.h"
#include "widgets/blendingoptionswidget.h"

#include <functional>

namespace transformationframe {

// The editor side of the shared parameters: each store compares with the
// value held first (QPointF within 1e-12, the rotation as its float
// widened).
template <class Editor, class Overlay>
class OverlayEditor : public TransformationEditor<Editor, Overlay>
{
protected:
    void storeTranslation(const QPointF& value)
    {
        this->storeIfChanged(value, std::mem_fn(&Overlay::translation), std::mem_fn(&Overlay::setTranslation));
    }
    void storeScale(const QPointF& value)
    {
        this->storeIfChanged(value, std::mem_fn(&Overlay::scale), std::mem_fn(&Overlay::setScale));
    }
    void storeShear(const QPointF& value)
    {
        this->storeIfChanged(value, std::mem_fn(&Overlay::shear), std::mem_fn(&Overlay::setShear));
    }
    void storeRotation(double value)
    {
        this->storeIfChanged(value, std::mem_fn(&Overlay::rotation), std::mem_fn(&Overlay::setRotation));
    }
    void storeTransformationsOrder(int value)
    {
        this->storeIfChanged(value, std::mem_fn(&Overlay::transformationsOrder),
                             std::mem_fn(&Overlay::setTransformationsOrder));
    }
    void storeBlendMode(korvadesk::common::imageproc::BlendModeEnum value)
    {
        this->storeIfChanged(value, std::mem_fn(&Overlay::blendMode), std::mem_fn(&Overlay::setBlendMode));
    }
    void storeOpacity(int value)
    {
        this->storeIfChanged(value, std::mem_fn(&Overlay::opacity), std::mem_fn(&Overlay::setOpacity));
    }
};

template <class Transformation>
void showOverlayParameters(const Transformation& t, korvadesk::common::widgets::AffineTransformationsWidget* geometry,
                           korvadesk::common::widgets::BlendingOptionsWidget* blending)
{
    geometry->setTranslation(t.translation());
    geometry->setScale(t.scale());
    geometry->setShear(t.shear());
    geometry->setRotation(double(t.rotation()));
    geometry->setTransformationsOrder(t.transformationsOrder());
    blending->setBlendMode(t.blendMode());
    blending->setOpacity(t.opacity());
}

} // namespace transformationframe

#endif
