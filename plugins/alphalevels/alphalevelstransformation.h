/*
 * Keeps one set of levels and the table computed from it, and maps alpha through that table. The
 * setters and the block reader both rebuild the table after changing the levels, so the two agree
 * when apply runs.
 */
#ifndef ALPHALEVELSTRANSFORMATION_H
#define ALPHALEVELSTRANSFORMATION_H

#include "compositing.h"
#include "levels.h"
#include "transformationframe.h"

// Input and output levels of the alpha channel; red, green and blue are
// kept as they are (no premultiplication).
class AlphaLevelsTransformation : public transformationframe::TransformationBase<AlphaLevelsTransformation>
{
public:
    using LevelsChannel = transformationframe::LevelsChannel;

    static constexpr transformationframe::TransformationDescription
        Description{"alphalevels", QT_TRANSLATE_NOOP("QObject", "Alpha Levels"),
                    QT_TRANSLATE_NOOP("QObject", "Adjust the levels of the alpha channel"),
                    QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Opacity")};
    static constexpr qint32 BlockVersion = 1;
    // The levels editor's view of the one channel.
    static constexpr int ChannelCount = 1;

    // Without this call the table would hold zero for each alpha value until the first edit.
    AlphaLevelsTransformation() { updateLookUpTable(); }

    // Returns a reference to the member, so a later change shows through it; copy it to keep the
    // old levels. The channel number is ignored.
    const LevelsChannel& levels(int = 0) const { return mLevels; }
    // Stored unchecked: the editor's controls and the loaders keep the ranges.
    void setLevels(int, const LevelsChannel& levels)
    {
        mLevels = levels;
        updateLookUpTable();
    }

    float inputBlackPoint() const { return mLevels.inputBlack; }
    float inputWhitePoint() const { return mLevels.inputWhite; }
    float gammaCorrection() const { return mLevels.gamma; }
    float outputBlackPoint() const { return mLevels.outputBlack; }
    float outputWhitePoint() const { return mLevels.outputWhite; }
    // Each of these five setters recomputes all 256 entries. To change several fields at once,
    // setLevels does it with one rebuild.
    void setInputBlackPoint(float value) { setField(&LevelsChannel::inputBlack, value); }
    void setInputWhitePoint(float value) { setField(&LevelsChannel::inputWhite, value); }
    void setGammaCorrection(float value) { setField(&LevelsChannel::gamma, value); }
    void setOutputBlackPoint(float value) { setField(&LevelsChannel::outputBlack, value); }
    void setOutputWhitePoint(float value) { setField(&LevelsChannel::outputWhite, value); }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    // A block that fails the completeness check changes neither levels nor table.
    void readFields(transformationframe::BlockReader& in, qint32);
    void writeFields(transformationframe::BlockWriter& out) const { mLevels.write(out); }

private:
    // The member pointer picks the field: setGammaCorrection(2) passes the address of gamma, so
    // mLevels.gamma becomes 2 and the table follows.
    void setField(float LevelsChannel::*field, float value)
    {
        mLevels.*field = value;
        updateLookUpTable();
    }
    void updateLookUpTable();

    LevelsChannel mLevels;
    transformationframe::LookUpTable mLookUp{};
};

#endif
