#ifndef KORVA_PLUGINS_GLOWTRANSFORMATION_H
#define KORVA_PLUGINS_GLOWTRANSFORMATION_H

// The inner and outer glow differ only in their direction, their texts and
// the inner glow's source: parameters, block, colouring and drawing are
// this one template over the layer-style steps.

#include "layerstyle.h"
#include "transformationframe.h"

namespace transformationframe {

// Derived provides Description and `static constexpr GlowDirection
// Direction`; an inner glow also reads and writes its source.
template <class Derived>
class GlowTransformation : public TransformationBase<Derived>
{
public:
    static constexpr qint32 BlockVersion = 1;

    int fillType() const { return mSettings.fillType; }
    void setFillType(int fillType) { mSettings.fillType = fillType; }
    QColor color() const { return mSettings.color; }
    void setColor(const QColor& color) { mSettings.color = color; }
    QGradientStops gradientStops() const { return mSettings.gradientStops; }
    void setGradientStops(const QGradientStops& stops)
    {
        mSettings.gradientStops = stops;
        updateGradientLut();
    }
    int opacity() const { return mSettings.opacity; }
    void setOpacity(int opacity) { mSettings.opacity = opacity; }
    int technique() const { return mSettings.technique; }
    void setTechnique(int technique) { mSettings.technique = technique; }
    int spread() const { return mSettings.spread; }
    void setSpread(int spread) { mSettings.spread = spread; }
    int size() const { return mSettings.size; }
    void setSize(int size) { mSettings.size = size; }

    QImage* apply(QImage* image, const QRect*, QPointF* offset) override
    {
        if (!isApplicable(image))
            return nullptr;
        return applyGlow(*image, mSettings, mGradientLut, Derived::Direction, offset);
    }

    void readFields(BlockReader& in, qint32)
    {
        mSettings.read(in, hasSource());
        updateGradientLut();
    }
    void writeFields(BlockWriter& out) const { mSettings.write(out, hasSource()); }

protected:
    GlowTransformation() { updateGradientLut(); }

    static constexpr bool hasSource() { return Derived::Direction == GlowDirection::Inner; }

    GlowSettings mSettings;

private:
    void updateGradientLut() { mGradientLut = glowGradient(mSettings.gradientStops); }

    // The gradient's colours by glow alpha, kept in step with the stops.
    LookUpTable mGradientLut;
};

} // namespace transformationframe

#endif
