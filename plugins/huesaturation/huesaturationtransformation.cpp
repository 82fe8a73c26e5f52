#include "huesaturationtransformation.h"

#include "huesaturationtransformationwidget.h"

#include "imageproc/pixelcomponents.h"

#include <algorithm>

using namespace korvadesk::common;

namespace {

// A level pushed by a factor towards 0 (factor < 0) or 255, truncated toward
// zero. Factors beyond +-1 (only a block can hold them) would leave 0..255,
// where the HSL routines are not defined: the level is clamped.
int pushed(int level, double factor)
{
    const double moved = factor < 0.0 ? level + factor * level : level + factor * (255 - level);
    return int(std::clamp(moved, 0.0, 255.0));
}

// The pixel with new HSL levels from hsl(h, s, l, &h, &s, &l), alpha kept.
// Glyph images repeat colours along their rows, so a pixel whose colour
// equals the previous one takes the previous result.
template <class Adjust>
QImage* mapHsl(const QImage& image, Adjust adjust)
{
    QImage* result = transformationframe::newImageLike(image);
    if (!result)
        return nullptr;
    quint32 lastColor = 0;
    quint32 lastResult = 0;
    bool haveLast = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(y));
        auto* out = reinterpret_cast<quint32*>(result->scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const quint32 color = in[x] & 0x00FFFFFFu;
            if (!haveLast || color != lastColor) {
                int h, s, l, r, g, b;
                imageproc::RGBToHSLI(int(color >> 16), int((color >> 8) & 0xFF), int(color & 0xFF), h, s, l);
                adjust(h, s, l);
                imageproc::HSLToRGBI(h, s, l, r, g, b);
                lastColor = color;
                lastResult = quint32(r) << 16 | quint32(g) << 8 | quint32(b);
                haveLast = true;
            }
            out[x] = (in[x] & 0xFF000000u) | lastResult;
        }
    }
    return result;
}

} // namespace

QImage* HueSaturationTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    const double fl = mLightness / 100.0;
    return transformationframe::guarded([&]() -> QImage* {
        if (mColorize == 0) {
            // 180 degrees is a shift of 128 on the 0..255 circle; 64-bit so
            // that no stored hue overflows, wrapped so that any shift works.
            const int hs = int((qint64(mHue) * 128 / 180) % 256);
            const double fs = mSaturation / 100.0;
            return mapHsl(*image, [hs, fs, fl](int& h, int& s, int& l) {
                h = (h + hs + 256) % 256;
                s = pushed(s, fs);
                l = pushed(l, fl);
            });
        }
        // A full turn is 255 here, against the 128 / 180 of the shift.
        const int hue = int(((qint64(mColorizeHue) * 255 / 360) % 256 + 256) % 256);
        const int saturation = int(std::clamp(qint64(mColorizeSaturation) * 255 / 100.0, 0.0, 255.0));
        return mapHsl(*image, [hue, saturation, fl](int& h, int& s, int& l) {
            h = hue;
            s = saturation;
            l = pushed(l, fl);
        });
    });
}

void HueSaturationTransformation::readFields(transformationframe::BlockReader& in, qint32)
{
    const qint32 colorize = in.readInt32();
    const qint32 hue = in.readInt32();
    const qint32 saturation = in.readInt32();
    const qint32 lightness = in.readInt32();
    const qint32 colorizeHue = in.readInt32();
    const qint32 colorizeSaturation = in.readInt32();
    if (!in.complete())
        return;
    mColorize = colorize == 1 ? 1 : 0;
    mHue = hue;
    mSaturation = saturation;
    mLightness = lightness;
    mColorizeHue = colorizeHue;
    mColorizeSaturation = colorizeSaturation;
}

void HueSaturationTransformation::writeFields(transformationframe::BlockWriter& out) const
{
    for (qint32 value : {mColorize, mHue, mSaturation, mLightness, mColorizeHue, mColorizeSaturation})
        out.writeInt32(value);
}

KORVA_TRANSFORMATION_PLUGIN(HueSaturationTransformation, HueSaturationTransformationWidget)
