/*
 * Wraps a single OverlayParameters value for the transformations built on this template, so that
 * placement, blend mode and opacity are one piece of state seen by base and derived class alike.
 * The setters overwrite a field at once, with no range check and no change signal; code that needs
 * limits or a repaint has to provide them itself.
 */
#ifndef KORVA_PLUGINS_OVERLAYTRANSFORMATION_H
#define KORVA_PLUGINS_OVERLAYTRANSFORMATION_H

// The placement and blending parameters that the gradient and pattern
// overlays share, with one accessor pair each.

#include "fillplacement.h"
#include "transformationframe.h"

#include "imageproc/pixelblender.h"

namespace transformationframe {

template <class Derived>
class OverlayTransformationBase : public TransformationBase<Derived>
{
public:
    using BlendModeEnum = korvadesk::common::imageproc::BlendModeEnum;

    QPointF translation() const { return mOverlay.placement.translation; }
    QPointF scale() const { return mOverlay.placement.scale; }
    QPointF shear() const { return mOverlay.placement.shear; }
    float rotation() const { return mOverlay.placement.rotation; }
    int transformationsOrder() const { return mOverlay.placement.order; }
    // The cast takes the stored value as it is, without comparing it with the enumerators.
    BlendModeEnum blendMode() const { return BlendModeEnum(mOverlay.blendMode); }
    int opacity() const { return mOverlay.opacity; }
    void setTranslation(const QPointF& translation) { mOverlay.placement.translation = translation; }
    void setScale(const QPointF& scale) { mOverlay.placement.scale = scale; }
    void setShear(const QPointF& shear) { mOverlay.placement.shear = shear; }
    void setRotation(float rotation) { mOverlay.placement.rotation = rotation; }
    void setTransformationsOrder(int order) { mOverlay.placement.order = order; }
    void setBlendMode(BlendModeEnum mode) { mOverlay.blendMode = mode; }
    void setOpacity(int opacity) { mOverlay.opacity = opacity; }

protected:
    // Protected, so that a derived class can also read or replace the whole set at once.
    OverlayParameters mOverlay;
};

} // namespace transformationframe

#endif
