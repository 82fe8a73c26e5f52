#ifndef INNERSHADOWTRANSFORMATION_H
#define INNERSHADOWTRANSFORMATION_H

#include "shadowparameters.h"
#include "transformationframe.h"

// Casts a shadow of the glyph's own edge into the glyph: the area outside
// the shape is choked into it, blurred, coloured, moved away from the light
// and shown only where the glyph is. Size, origin and alpha stay.
class InnerShadowTransformation : public transformationframe::TransformationBase<InnerShadowTransformation>,
                                  public transformationframe::ShadowParameters
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"innershadow", QT_TRANSLATE_NOOP("QObject", "Inner Shadow"),
                    QT_TRANSLATE_NOOP("QObject", "Cast a shadow inside the image based on its shape"),
                    QT_TRANSLATE_NOOP("QObject", "Compositing Transformations")};

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;
};

#endif
