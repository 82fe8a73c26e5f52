/*
 * Stores one threshold byte, which apply compares with each pixel's alpha and which a block holds
 * as a 32-bit integer.
 */
#ifndef ALPHATHRESHOLDTRANSFORMATION_H
#define ALPHATHRESHOLDTRANSFORMATION_H

#include "transformationframe.h"

// Makes every pixel fully opaque (alpha above the threshold) or fully
// transparent; colours are kept.
class AlphaThresholdTransformation : public transformationframe::TransformationBase<AlphaThresholdTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription Description{
        "alphathreshold", QT_TRANSLATE_NOOP("QObject", "Alpha Threshold"),
        QT_TRANSLATE_NOOP("QObject", "Converts the alpha channel to binary based on a threshold value"),
        QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Opacity")};
    static constexpr qint32 BlockVersion = 1;

    int threshold() const { return mThreshold; }
    // Callers stay within 0..255, since the cast keeps only the low eight bits: 256 would be
    // stored as 0.
    void setThreshold(int threshold) { mThreshold = quint8(threshold); }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32)
    {
        // The bounds are those of quint8, so the cast below loses nothing; 128 repeats the
        // member's default.
        const qint32 value = in.readBoundedInt32(0, 255, 128);
        // A rejected block keeps the previous threshold.
        if (in.complete())
            mThreshold = decltype(mThreshold)(value);
    }
    void writeFields(transformationframe::BlockWriter& out) const { out.writeInt32(mThreshold); }

private:
    quint8 mThreshold = 128;
};

#endif
