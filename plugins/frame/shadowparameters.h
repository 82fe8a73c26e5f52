#ifndef KORVA_PLUGINS_SHADOWPARAMETERS_H
#define KORVA_PLUGINS_SHADOWPARAMETERS_H

// The parameters and the block that the inner and the drop shadow share:
// colour, light angle, opacity, distance, spread and size.

#include "blockfields.h"
#include "layerstyle.h"

#include <QColor>
#include <QPointF>

namespace transformationframe {

class ShadowParameters
{
public:
    static constexpr qint32 BlockVersion = 1;

    // The ranges a block keeps (the distance's in lightshift.h).
    static constexpr int MaximumSpread = 100;
    static constexpr int MaximumSize = 250;

    // Only red, green and blue are used and stored.
    QColor color() const { return mColor; }
    void setColor(const QColor& color) { mColor = color; }
    // Degrees, counter-clockwise from the +x axis; the shadow falls away
    // from the light.
    float angle() const { return mAngle; }
    void setAngle(float angle) { mAngle = angle; }
    int opacity() const { return mOpacity; }
    void setOpacity(int opacity) { mOpacity = opacity; }
    int distance() const { return mDistance; }
    void setDistance(int distance) { mDistance = distance; }
    // Per cent of the size that is a hard spread (or choke) before the blur.
    int spread() const { return mSpread; }
    void setSpread(int spread) { mSpread = spread; }
    int size() const { return mSize; }
    void setSize(int size) { mSize = size; }

    void readFields(BlockReader& in, qint32 version);
    void writeFields(BlockWriter& out) const;

    // What apply() works with, taken from the parameters brought into the
    // ranges of a block whatever a setter stored.
    struct Shadow
    {
        // The colour's red, green and blue with alpha 0.
        QRgb color;
        int opacity;
        int size;
        SpreadGeometry spread;
        // Where the shadow moves: away from the light.
        QPointF shift;
    };
    Shadow shadow() const;

private:
    QColor mColor = QColor(0, 0, 0);
    float mAngle = 135.0f;
    int mOpacity = 192;
    int mDistance = 2;
    int mSpread = 0;
    int mSize = 2;
};

} // namespace transformationframe

#endif
