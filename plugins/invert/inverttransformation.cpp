#include "inverttransformation.h"

#include "inverttransformationwidget.h"

#include "imageproc/channelmapping.h"

using namespace korvadesk::common;

QImage* InvertTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    QImage lookUp(256, 1, QImage::Format_ARGB32);
    if (lookUp.isNull())
        return nullptr;
    auto* entries = reinterpret_cast<quint32*>(lookUp.scanLine(0));
    for (quint32 i = 0; i < 256; ++i)
        entries[i] = 0xFF000000u | (255u - i) * 0x010101u;
    return imageproc::mapImageChannels(image, &lookUp, imageproc::ImageChannels(mChannels));
}

KORVA_TRANSFORMATION_PLUGIN(InvertTransformation, InvertTransformationWidget)
