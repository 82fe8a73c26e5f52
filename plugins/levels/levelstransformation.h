/*
 * Holds the levels of four channels together with the look-up table computed from them. The
 * setters and readFields change the levels and then rebuild the table, and apply works from the
 * table alone. Code that changes mLevels has to keep that order, or images are drawn with old
 * settings.
 */
#ifndef LEVELSTRANSFORMATION_H
#define LEVELSTRANSFORMATION_H

#include "compositing.h"
#include "levels.h"
#include "transformationframe.h"

#include <array>

// Input and output levels for the composite RGB channel (0) and for red,
// green and blue (1..3); each colour goes through its own table, then the
// composite one. Alpha is kept.
class LevelsTransformation : public transformationframe::TransformationBase<LevelsTransformation>
{
public:
    using LevelsChannel = transformationframe::LevelsChannel;

    static constexpr transformationframe::TransformationDescription
        Description{"levels", QT_TRANSLATE_NOOP("QObject", "Levels"),
                    QT_TRANSLATE_NOOP("QObject", "Adjust the levels of the image per channel"),
                    QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Levels")};
    static constexpr qint32 BlockVersion = 1;
    // Sets the array size, the bound in index and the number of records in a stored block, so
    // changing it also changes the stored layout.
    static constexpr int ChannelCount = 4;

    // Without this call the table would stay zero, and applying a new object would turn the
    // colours black.
    LevelsTransformation() { updateLookUpTable(); }

    // Channels outside 0..3 read as the composite channel.
    const LevelsChannel& levels(int channel) const { return mLevels[index(channel)]; }
    // Stored unchecked: the editor's controls and the loaders keep the ranges.
    void setLevels(int channel, const LevelsChannel& levels)
    {
        // Replaces the five values with one rebuild, where five single setters would rebuild five
        // times.
        mLevels[index(channel)] = levels;
        updateLookUpTable();
    }

    // These getters go through levels, so the fallback for channel numbers holds here too.
    float inputBlackPoint(int channel) const { return levels(channel).inputBlack; }
    float inputWhitePoint(int channel) const { return levels(channel).inputWhite; }
    float gammaCorrection(int channel) const { return levels(channel).gamma; }
    float outputBlackPoint(int channel) const { return levels(channel).outputBlack; }
    float outputWhitePoint(int channel) const { return levels(channel).outputWhite; }
    // A member pointer picks the field, which lets the five setters share setField and its
    // rebuild.
    void setInputBlackPoint(int channel, float value) { setField(channel, &LevelsChannel::inputBlack, value); }
    void setInputWhitePoint(int channel, float value) { setField(channel, &LevelsChannel::inputWhite, value); }
    void setGammaCorrection(int channel, float value) { setField(channel, &LevelsChannel::gamma, value); }
    void setOutputBlackPoint(int channel, float value) { setField(channel, &LevelsChannel::outputBlack, value); }
    void setOutputWhitePoint(int channel, float value) { setField(channel, &LevelsChannel::outputWhite, value); }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32);
    void writeFields(transformationframe::BlockWriter& out) const
    {
        // Written in index order, composite first, which is the order readFields expects.
        for (const LevelsChannel& levels : mLevels)
            levels.write(out);
    }

private:
    // Both -1 and 4 give 0. The setters use this as well, so a channel out of range changes the
    // composite levels.
    static size_t index(int channel) { return channel >= 0 && channel < ChannelCount ? size_t(channel) : 0; }
    void setField(int channel, float LevelsChannel::*field, float value)
    {
        mLevels[index(channel)].*field = value;
        updateLookUpTable();
    }
    void updateLookUpTable();

    // The settings themselves, and the only part that is written to a block.
    std::array<LevelsChannel, ChannelCount> mLevels{};
    // Derived from mLevels: entry i holds the result for input i in each colour byte.
    transformationframe::LookUpTable mLookUp{};
};

#endif
