/*
 * Reads and writes the shadow's parameter block and derives the values used for drawing. Both
 * directions go through the fields in the same order, colour, opacity, angle, distance, spread,
 * size, so a change to one needs the same change in the other.
 */
#include "shadowparameters.h"

#include "lightshift.h"

#include <algorithm>

namespace transformationframe {

void ShadowParameters::readFields(BlockReader& in, qint32)
{
    const QColor color = in.readRgbBytes();
    const int opacity = in.readUInt8();
    const float angle = in.readFiniteFloat32(135.0f);
    const qint32 distance = in.readInt32();
    const qint32 spread = in.readInt32();
    const qint32 size = in.readInt32();
    // Nothing is assigned before this check, so an incomplete block leaves the old parameters
    // whole.
    if (!in.complete())
        return;
    mColor = color;
    mOpacity = opacity;
    mAngle = wrapDegrees(angle);
    mDistance = std::clamp(distance, 0, MaximumLightDistance);
    mSpread = std::clamp(spread, 0, MaximumSpread);
    mSize = std::clamp(size, 0, MaximumSize);
}

void ShadowParameters::writeFields(BlockWriter& out) const
{
    out.writeRgbBytes(mColor);
    out.writeUInt8(quint8(mOpacity));
    out.writeFloat32(mAngle);
    out.writeInt32(mDistance);
    out.writeInt32(mSpread);
    out.writeInt32(mSize);
}

ShadowParameters::Shadow ShadowParameters::shadow() const
{
    Shadow shadow;
    shadow.color = mColor.rgb() & 0x00FFFFFFu;
    shadow.opacity = std::clamp(mOpacity, 0, 255);
    shadow.size = std::clamp(mSize, 0, MaximumSize);
    // Needs shadow.size already clamped: a stored size of 300 enters the geometry as 250.
    shadow.spread = spreadGeometry(shadow.size, std::clamp(mSpread, 0, MaximumSpread));
    shadow.shift = -towardsLight(mAngle, std::clamp(mDistance, 0, MaximumLightDistance));
    return shadow;
}

} // namespace transformationframe
