/*
 * Maps the colour channels through a 256-entry table built from the level counts in mValues. The
 * mode picks whether the three channels share one count or use their own, and the unused counts
 * stay stored meanwhile.
 */
#ifndef POSTERIZETRANSFORMATION_H
#define POSTERIZETRANSFORMATION_H

#include "channellevels.h"
#include "transformationframe.h"

// Limits each colour channel to a number of evenly spaced levels, one count
// for all three channels (mode 0) or one per channel (mode 1).
class PosterizeTransformation : public transformationframe::TransformationBase<PosterizeTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"posterize", QT_TRANSLATE_NOOP("QObject", "Posterize"),
                    QT_TRANSLATE_NOOP("QObject", "Limits the range of intensities to a certain value"),
                    QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Levels")};
    static constexpr qint32 BlockVersion = 1;

    int mode() const { return mValues.mode; }
    int levels() const { return mValues.all; }
    int redLevels() const { return mValues.red; }
    int greenLevels() const { return mValues.green; }
    int blueLevels() const { return mValues.blue; }
    // A setter stores any count; with one below two, apply() maps the channel to 0.
    void setMode(int mode) { mValues.mode = mode; }
    void setLevels(int levels) { mValues.all = levels; }
    void setRedLevels(int levels) { mValues.red = levels; }
    void setGreenLevels(int levels) { mValues.green = levels; }
    void setBlueLevels(int levels) { mValues.blue = levels; }

    const transformationframe::ChannelLevels& channelLevels() const { return mValues; }
    void setChannelLevel(transformationframe::ChannelLevels::Channel channel, int value)
    {
        mValues.at(channel) = value;
    }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32);
    void writeFields(transformationframe::BlockWriter& out) const { mValues.write(out); }

private:
    // Four levels are 0, 85, 170 and 255: 127 gives (2 * 127 * 3 + 255) / 510 = 1 and so 85, while
    // 128 gives 2 and so 170.
    transformationframe::ChannelLevels mValues{0, 4, 4, 4, 4};
};

#endif
