/*
 * Equalizes an image in two passes: the first gathers a histogram of intensities weighted by
 * coverage, the second sends the colour channels through a table made from its running sum. The
 * weights are shared by all calls, while histogram and table belong to one call.
 */
#include "histogramequalizationtransformation.h"

#include "compositing.h"
#include "histogramequalizationtransformationwidget.h"

#include <array>
#include <cmath>

using namespace korvadesk::common;

namespace {

using AlphaWeights = std::array<double, 256>;

// (a / 255)^4: filled once, on first use, and only read after that.
const AlphaWeights& alphaWeights()
{
    static const AlphaWeights weights = [] {
        AlphaWeights w{};
        for (int a = 0; a < 256; ++a) {
            const double coverage = a / 255.0;
            // Opaque counts 1, transparent 0, and half coverage very little: alpha 128 gives about
            // 0.063.
            w[size_t(a)] = coverage * coverage * coverage * coverage;
        }
        return w;
    }();
    return weights;
}

} // namespace

QImage* HistogramEqualizationTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    const AlphaWeights& weight = alphaWeights();
    std::array<double, 256> histogram{};
    double total = 0.0;
    const int width = image->width();
    for (int y = 0; y < image->height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image->constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 pixel = row[x];
            // Rec. 709 luma, weighted by the pixel's coverage.
            const double intensity
                = ((pixel >> 16) & 0xFF) * 0.2126 + ((pixel >> 8) & 0xFF) * 0.7152 + (pixel & 0xFF) * 0.0722;
            const double w = weight[pixel >> 24];
            // The luma factors add up to 1, so the truncated index stays in 0..255; pure red,
            // 54.213, counts at 54.
            histogram[size_t(intensity)] += w;
            total += w;
        }
    }

    // The cumulative histogram as the map: v(i) = round(255 sum_{j <= i} h(j) / sum h).
    transformationframe::LookUpTable table{};
    double sum = 0.0;
    for (int i = 0; i < 256; ++i) {
        sum += histogram[size_t(i)];
        // With weight 1 at level 10 and 3 at level 200, levels 10..199 become round(63.75) = 64
        // and those from 200 on 255. A fully transparent image has a total of 0, which must not be
        // divided by.
        const quint32 v = total > 0.0 ? quint32(std::round(sum * 255.0 / total)) : 0u;
        // Repeats v in the three colour bytes: 64 gives 0xFF404040.
        table[size_t(i)] = 0xFF000000u | v * 0x010101u;
    }
    return transformationframe::guarded(
        [&] { return transformationframe::mapThroughTable(*image, table, imageproc::ImageChannelsRGB); });
}

KORVA_TRANSFORMATION_PLUGIN(HistogramEqualizationTransformation, HistogramEqualizationTransformationWidget)
