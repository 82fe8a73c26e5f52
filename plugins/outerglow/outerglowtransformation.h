#ifndef OUTERGLOWTRANSFORMATION_H
#define OUTERGLOWTRANSFORMATION_H

#include "glowtransformation.h"

// A glow around the glyph, fading outward from its edge, under the glyph on
// a canvas grown by the glow's size on every side.
class OuterGlowTransformation : public transformationframe::GlowTransformation<OuterGlowTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"outerglow", QT_TRANSLATE_NOOP("QObject", "Outer Glow"),
                    QT_TRANSLATE_NOOP("QObject", "Creates a glow outside the image based on its shape"),
                    QT_TRANSLATE_NOOP("QObject", "Compositing Transformations")};
    static constexpr transformationframe::GlowDirection Direction = transformationframe::GlowDirection::Outer;
};

#endif
