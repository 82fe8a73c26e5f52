#include "posterizetransformation.h"

#include "compositing.h"
#include "posterizetransformationwidget.h"

using namespace korvadesk::common;

namespace {

// The level nearest to `value` of `levels` evenly spaced ones on 0..255,
// halves rounded up, in exact integers: k = round(value * (levels - 1) /
// 255), then k * 255 / (levels - 1) truncated. Single-precision steps turned
// white into 254 for many counts. Fewer than two levels (only a setter can
// give them) leave one level: 0.
quint32 posterized(int value, int levels)
{
    if (levels < 2)
        return 0;
    const qint64 intervals = levels - 1;
    const qint64 level = (2 * value * intervals + 255) / 510;
    return quint32(level * 255 / intervals) & 0xFFu;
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
    transformationframe::LookUpTable table{};
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = 0xFF000000u | posterized(i, red) << 16 | posterized(i, green) << 8 | posterized(i, blue);
    return transformationframe::guarded(
        [&] { return transformationframe::mapThroughTable(*image, table, imageproc::ImageChannelsRGB); });
}

void PosterizeTransformation::readFields(transformationframe::BlockReader& in, qint32)
{
    mValues.read(in);
    if (!in.complete())
        return;
    // Counts below two have no levels to spread; a block holding one takes
    // the default count.
    for (int* count : {&mValues.all, &mValues.red, &mValues.green, &mValues.blue}) {
        if (*count < 2)
            *count = 4;
    }
}

KORVA_TRANSFORMATION_PLUGIN(PosterizeTransformation, PosterizeTransformationWidget)
