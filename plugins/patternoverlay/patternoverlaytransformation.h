#ifndef PATTERNOVERLAYTRANSFORMATION_H
#define PATTERNOVERLAYTRANSFORMATION_H

#include "overlaytransformation.h"

#include <QImage>

// Fills the glyph with a tiled pattern turned about its centre and placed at
// the glyph origin, blended over the glyph with its alpha kept.
class PatternOverlayTransformation : public transformationframe::OverlayTransformationBase<PatternOverlayTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"patternoverlay", QT_TRANSLATE_NOOP("QObject", "Pattern Overlay"),
                    QT_TRANSLATE_NOOP("QObject", "Fills the image with the selected pattern and blending options"),
                    QT_TRANSLATE_NOOP("QObject", "Compositing Transformations")};
    static constexpr qint32 BlockVersion = 1;

    PatternOverlayTransformation();

    QImage pattern() const { return mPattern; }
    // Held as ARGB32 whatever it comes as: the block stores its words.
    void setPattern(const QImage& pattern);

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32 version);
    void writeFields(transformationframe::BlockWriter& out) const;

private:
    QImage mPattern;
};

#endif
