#ifndef DROPSHADOWTRANSFORMATION_H
#define DROPSHADOWTRANSFORMATION_H

#include "shadowparameters.h"
#include "transformationframe.h"

// Casts the glyph's shadow behind it: the shape is spread, blurred,
// coloured and moved away from the light; the canvas grows to hold the
// whole shadow and the glyph is painted over it.
class DropShadowTransformation : public transformationframe::TransformationBase<DropShadowTransformation>,
                                 public transformationframe::ShadowParameters
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"dropshadow", QT_TRANSLATE_NOOP("QObject", "Drop Shadow"),
                    QT_TRANSLATE_NOOP("QObject", "Cast a shadow based on the shape of the image"),
                    QT_TRANSLATE_NOOP("QObject", "Compositing Transformations")};

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;
};

#endif
