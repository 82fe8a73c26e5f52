#include "brightnesscontrasttransformation.h"

#include "brightnesscontrasttransformationwidget.h"

#include "misc/misc.h"

#include <algorithm>
#include <cmath>

using namespace korvadesk::common;

QImage* BrightnessContrastTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    return transformationframe::guarded(
        [&] { return transformationframe::mapThroughTable(*image, mLookUp, imageproc::ImageChannelsRGB); });
}

void BrightnessContrastTransformation::readFields(transformationframe::BlockReader& in, qint32)
{
    const qint32 brightness = in.readInt32();
    const qint32 contrast = in.readInt32();
    if (!in.complete())
        return;
    mBrightness = misc::clampI(brightness, -100, 100);
    mContrast = misc::clampI(contrast, -100, 100);
    updateLookUpTable();
}

// With c = 127 C / 100 and brightness B:
//   c >= 0: v = trunc(round((i + B) f) - c f),  f = 255 / (255 - 2c),
//           which stretches [c, 255 - c] onto [0, 255] after the shift;
//   c < 0:  v = trunc(round(i f) - c) + B,      f = (255 - 2|c|) / 255,
//           which squeezes [0, 255] into [|c|, 255 - |c|] before the shift.
// All in double; v is clamped before it becomes an integer, so that values a
// setter stored beyond the editor's range cannot overflow.
void BrightnessContrastTransformation::updateLookUpTable()
{
    const double brightness = mBrightness;
    const double c = 127.0 * mContrast / 100.0;
    for (int i = 0; i < 256; ++i) {
        double v;
        if (c >= 0.0) {
            const double f = 255.0 / (255.0 - 2.0 * c);
            v = std::trunc(std::round((i + brightness) * f) - c * f);
        } else {
            const double f = (255.0 - 2.0 * std::abs(c)) / 255.0;
            v = std::trunc(std::round(i * f) - c) + brightness;
        }
        const int value = std::isnan(v) ? 0 : int(std::clamp(v, 0.0, 255.0));
        mLookUp[size_t(i)] = 0xFF000000u | quint32(value) * 0x010101u;
    }
}

KORVA_TRANSFORMATION_PLUGIN(BrightnessContrastTransformation, BrightnessContrastTransformationWidget)
