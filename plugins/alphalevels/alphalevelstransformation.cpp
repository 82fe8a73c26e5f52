#include "alphalevelstransformation.h"

#include "alphalevelstransformationwidget.h"

using namespace korvadesk::common;

QImage* AlphaLevelsTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    return transformationframe::guarded(
        [&] { return transformationframe::mapThroughTable(*image, mLookUp, imageproc::ImageChannelsAlpha); });
}

void AlphaLevelsTransformation::readFields(transformationframe::BlockReader& in, qint32)
{
    const LevelsChannel levels = LevelsChannel::read(in);
    if (!in.complete())
        return;
    mLevels = levels;
    updateLookUpTable();
}

// The table in alpha; the colour bytes, which the mapper does not read, are
// filled too, so that no entry is left unwritten.
void AlphaLevelsTransformation::updateLookUpTable()
{
    const auto alpha = transformationframe::levelsTable(mLevels);
    for (size_t i = 0; i < 256; ++i)
        mLookUp[i] = quint32(alpha[i]) << 24 | quint32(i) * 0x010101u;
}

KORVA_TRANSFORMATION_PLUGIN(AlphaLevelsTransformation, AlphaLevelsTransformationWidget)
