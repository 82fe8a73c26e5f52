#ifndef INVERTTRANSFORMATION_H
#define INVERTTRANSFORMATION_H

#include "transformationframe.h"

// Replaces each colour channel named in the mask (1 red, 2 green, 4 blue) by
// 255 minus its value.
class InvertTransformation : public transformationframe::TransformationBase<InvertTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"invert", QT_TRANSLATE_NOOP("QObject", "Invert"),
                    QT_TRANSLATE_NOOP("QObject", "Inverts one or more channels of the image"),
                    QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Levels")};
    static constexpr qint32 BlockVersion = 1;

    int channels() const { return mChannels; }
    void setChannels(int channels) { mChannels = channels; }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    // Only the colour bits of a stored mask count: the look-up entries are
    // opaque, so an alpha bit would make the whole glyph cell opaque.
    void readFields(transformationframe::BlockReader& in, qint32)
    {
        const qint32 channels = in.readInt32();
        if (in.complete())
            mChannels = channels & 7;
    }
    void writeFields(transformationframe::BlockWriter& out) const { out.writeInt32(mChannels); }

private:
    int mChannels = 7;
};

#endif
