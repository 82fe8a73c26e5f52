#ifndef INNERGLOWTRANSFORMATION_H
#define INNERGLOWTRANSFORMATION_H

#include "glowtransformation.h"

// A glow inside the glyph, from its edge inward or from deep inside toward
// the edge, drawn only as far as the glyph is opaque. Size and offset stay.
class InnerGlowTransformation : public transformationframe::GlowTransformation<InnerGlowTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"innerglow", QT_TRANSLATE_NOOP("QObject", "Inner Glow"),
                    QT_TRANSLATE_NOOP("QObject", "Creates a glow inside the image based on its shape"),
                    QT_TRANSLATE_NOOP("QObject", "Compositing Transformations")};
    static constexpr transformationframe::GlowDirection Direction = transformationframe::GlowDirection::Inner;

    int source() const { return mSettings.source; }
    void setSource(int source) { mSettings.source = source; }
};

#endif
