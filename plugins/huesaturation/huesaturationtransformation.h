#ifndef HUESATURATIONTRANSFORMATION_H
#define HUESATURATIONTRANSFORMATION_H

#include "transformationframe.h"

// Works on every pixel in integer HSL on 0..255 scales: shifts the hue and
// pushes saturation and lightness towards their ends, or (colourise) gives
// every pixel one hue and saturation and adjusts only its lightness. Alpha
// is kept.
class HueSaturationTransformation : public transformationframe::TransformationBase<HueSaturationTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"huesaturation", QT_TRANSLATE_NOOP("QObject", "Hue/Saturation"),
                    QT_TRANSLATE_NOOP("QObject", "Change the color of the image based on the HSL color model"),
                    QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Color")};
    static constexpr qint32 BlockVersion = 1;

    // Stored unchecked: the editor's controls keep the ranges, and apply()
    // keeps its levels in 0..255 whatever a block held.
    int colorize() const { return mColorize; }
    int hue() const { return mHue; }
    int saturation() const { return mSaturation; }
    int lightness() const { return mLightness; }
    int colorizeHue() const { return mColorizeHue; }
    int colorizeSaturation() const { return mColorizeSaturation; }
    void setColorize(const int& value) { mColorize = value; }
    void setHue(const int& value) { mHue = value; }
    void setSaturation(const int& value) { mSaturation = value; }
    void setLightness(const int& value) { mLightness = value; }
    void setColorizeHue(const int& value) { mColorizeHue = value; }
    void setColorizeSaturation(const int& value) { mColorizeSaturation = value; }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32);
    void writeFields(transformationframe::BlockWriter& out) const;

private:
    qint32 mColorize = 0;
    qint32 mHue = 0;
    qint32 mSaturation = 0;
    qint32 mLightness = 0;
    qint32 mColorizeHue = 30;
    qint32 mColorizeSaturation = 25;
};

#endif
