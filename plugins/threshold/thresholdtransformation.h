/*
 * Holds the mode and four thresholds of the threshold transformation and gives access to them in
 * two ways: named getters and setters, and by channel for the level editor. apply reads the same
 * values that readFields and writeFields load and store.
 */
#ifndef THRESHOLDTRANSFORMATION_H
#define THRESHOLDTRANSFORMATION_H

#include "channellevels.h"
#include "transformationframe.h"

// Turns the grey intensity (mode 0) or each colour channel on its own
// threshold (mode 1) into 0 or 255; alpha is kept.
class ThresholdTransformation : public transformationframe::TransformationBase<ThresholdTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription Description{
        "threshold", QT_TRANSLATE_NOOP("QObject", "Threshold"),
        QT_TRANSLATE_NOOP(
            "QObject", "Converts the image channels or image grayscale version to binary based on a threshold value"),
        QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Levels")};
    static constexpr qint32 BlockVersion = 1;

    int mode() const { return mValues.mode; }
    int grayThreshold() const { return mValues.all; }
    int redThreshold() const { return mValues.red; }
    int greenThreshold() const { return mValues.green; }
    int blueThreshold() const { return mValues.blue; }
    void setMode(int mode) { mValues.mode = mode; }
    // Thresholds are stored as given, without clamping. Since apply tests for strictly greater,
    // 255 or more turns everything black and a negative value turns everything white.
    void setGrayThreshold(int threshold) { mValues.all = threshold; }
    void setRedThreshold(int threshold) { mValues.red = threshold; }
    void setGreenThreshold(int threshold) { mValues.green = threshold; }
    void setBlueThreshold(int threshold) { mValues.blue = threshold; }

    const transformationframe::ChannelLevels& channelLevels() const { return mValues; }
    // Writes to the same values as the named setters, so the two ways can be mixed.
    void setChannelLevel(transformationframe::ChannelLevels::Channel channel, int value)
    {
        mValues.at(channel) = value;
    }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    // The block version is ignored, so all blocks are read with the same layout; writeFields must
    // keep to it.
    void readFields(transformationframe::BlockReader& in, qint32) { mValues.read(in); }
    void writeFields(transformationframe::BlockWriter& out) const { mValues.write(out); }

private:
    // Starts in grey mode with every threshold at 128, so intensities from 129 up become white.
    transformationframe::ChannelLevels mValues{0, 128, 128, 128, 128};
};

#endif
