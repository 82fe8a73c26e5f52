/*
 * Applies levels to an image through one packed table derived from four channel settings. Loading
 * a block replaces the settings and rebuilds that table, which apply then reads without further
 * calculation.
 */
#include "levelstransformation.h"

#include "levelstransformationwidget.h"

using namespace korvadesk::common;
using transformationframe::levelsTable;

QImage* LevelsTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!transformationframe::isApplicable(image))
        return nullptr;
    // The RGB mask leaves alpha alone, although the table's entries are opaque.
    return transformationframe::guarded(
        [&] { return transformationframe::mapThroughTable(*image, mLookUp, imageproc::ImageChannelsRGB); });
}

void LevelsTransformation::readFields(transformationframe::BlockReader& in, qint32)
{
    // Read into a local array, so an incomplete block leaves the present levels and table
    // untouched.
    std::array<LevelsChannel, ChannelCount> levels;
    for (LevelsChannel& channel : levels)
        channel = LevelsChannel::read(in);
    if (!in.complete())
        return;
    mLevels = levels;
    updateLookUpTable();
}

// Each colour's own table first, the composite table after it.
void LevelsTransformation::updateLookUpTable()
{
    const auto composite = levelsTable(mLevels[0]);
    const auto red = levelsTable(mLevels[1]);
    const auto green = levelsTable(mLevels[2]);
    const auto blue = levelsTable(mLevels[3]);
    // If red's table maps 100 to 120 and the composite one maps 120 to 140, entry 100 holds 140 in
    // its red byte.
    for (size_t i = 0; i < 256; ++i)
        mLookUp[i] = 0xFF000000u | quint32(composite[red[i]]) << 16 | quint32(composite[green[i]]) << 8
            | quint32(composite[blue[i]]);
}

KORVA_TRANSFORMATION_PLUGIN(LevelsTransformation, LevelsTransformationWidget)
