#include "posterizetransformation.h"

#include "posterizetransformationwidget.h"

#include "imageproc/channelmapping.h"

#include <cmath>

using namespace korvadesk::common;

namespace {

// The level nearest to `value` of `levels` evenly spaced ones on 0..255, in
// single precision as stored presets expect. Fewer than two levels (only a
// hand-made block holds such counts) leave one level: 0.
int posterized(int value, int levels)
{
    if (levels < 2)
        return 0;
    const float step = 255.0f / float(levels - 1);
    const float level = std::round(float(value) / step);
    return int(level * step) & 0xFF;
}

} // namespace

QImage* PosterizeTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    const bool perChannel = mValues.mode == 1;
    const int red = perChannel ? mValues.red : mValues.all;
    const int green = perChannel ? mValues.green : mValues.all;
    const int blue = perChannel ? mValues.blue : mValues.all;

    QImage lookUp(256, 1, QImage::Format_ARGB32);
    if (lookUp.isNull())
        return nullptr;
    auto* entries = reinterpret_cast<quint32*>(lookUp.scanLine(0));
    for (int i = 0; i < 256; ++i) {
        entries[i] = 0xFF000000u | quint32(posterized(i, red)) << 16 | quint32(posterized(i, green)) << 8
                     | quint32(posterized(i, blue));
    }
    return imageproc::mapImageChannels(image, &lookUp, imageproc::ImageChannelsRGB);
}

KORVA_TRANSFORMATION_PLUGIN(PosterizeTransformation, PosterizeTransformationWidget)
