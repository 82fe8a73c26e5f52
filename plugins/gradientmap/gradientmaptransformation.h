/*
 * Keeps the gradient stops and passes them between the editor, the stored block and apply(). The
 * stops are the one thing saved, and reading them back replaces a list of fewer than two with the
 * default gradient.
 */
#ifndef GRADIENTMAPTRANSFORMATION_H
#define GRADIENTMAPTRANSFORMATION_H

#include "transformationframe.h"

#include <QGradientStops>

// Recolours each pixel by its intensity through a gradient laid out over
// 256 entries; alpha is kept.
class GradientMapTransformation : public transformationframe::TransformationBase<GradientMapTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription
        Description{"gradientmap", QT_TRANSLATE_NOOP("QObject", "Gradient Map"),
                    QT_TRANSLATE_NOOP("QObject", "Maps a image to a color gradient based on its intensity"),
                    QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Color")};
    static constexpr qint32 BlockVersion = 1;

    GradientMapTransformation();

    QGradientStops gradientStops() const { return mStops; }
    // Takes the list as it is; the two-stop minimum is applied in readFields() alone.
    void setGradientStops(const QGradientStops& stops) { mStops = stops; }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader& in, qint32 version);
    void writeFields(transformationframe::BlockWriter& out) const { out.writeStops(mStops); }

private:
    QGradientStops mStops;
};

#endif
