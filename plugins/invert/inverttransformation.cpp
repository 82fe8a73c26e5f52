/*
 * Inverts the chosen colour channels of an image by sending its pixels through a fixed look-up
 * table.
 */
#include "inverttransformation.h"

#include "compositing.h"
#include "inverttransformationwidget.h"

using namespace korvadesk::common;

QImage* InvertTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    // Built at compile time and shared by all calls. Entry i repeats 255 - i in the three colour
    // bytes: entry 10 is 0xFFF5F5F5.
    static constexpr transformationframe::LookUpTable inverted = [] {
        transformationframe::LookUpTable table{};
        for (quint32 i = 0; i < 256; ++i)
            table[i] = 0xFF000000u | (255u - i) * 0x010101u;
        return table;
    }();
    return transformationframe::guarded(
        [&] { return transformationframe::mapThroughTable(*image, inverted, imageproc::ImageChannels(mChannels)); });
}

KORVA_TRANSFORMATION_PLUGIN(InvertTransformation, InvertTransformationWidget)
