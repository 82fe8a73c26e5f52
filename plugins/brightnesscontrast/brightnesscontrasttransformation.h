#ifndef BRIGHTNESSCONTRASTTRANSFORMATION_H
#define BRIGHTNESSCONTRASTTRANSFORMATION_H

#include "compositing.h"
#include "transformationframe.h"

// Shifts red, green and blue by a brightness and stretches or compresses
// them about the middle by a contrast, both -100..100, through one table;
// alpha is kept.
class BrightnessContrastTransformation
    : public transformationframe::TransformationBase<BrightnessContrastTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"brightnesscontrast", QT_TRANSLATE_NOOP("QObject", "Brightness/Contrast"),
                    QT_TRANSLATE_NOOP("QObject", "Adjust brightness and contrast of the image"),
                    QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Levels")};
    static constexpr qint32 BlockVersion = 1;

    BrightnessContrastTransformation() { updateLookUpTable(); }

    int brightness() const { return mBrightness; }
    int contrast() const { return mContrast; }
    // Stored unchecked: the editor's controls and the loader keep the range.
    void setBrightness(const int& brightness)
    {
        mBrightness = brightness;
        updateLookUpTable();
    }
    void setContrast(const int& contrast)
    {
        mContrast = contrast;
        updateLookUpTable();
    }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32);
    void writeFields(transformationframe::BlockWriter& out) const
    {
        out.writeInt32(mBrightness);
        out.writeInt32(mContrast);
    }

private:
    void updateLookUpTable();

    qint32 mBrightness = 0;
    qint32 mContrast = 0;
    transformationframe::LookUpTable mLookUp{};
};

#endif
