#ifndef HISTOGRAMEQUALIZATIONTRANSFORMATION_H
#define HISTOGRAMEQUALIZATIONTRANSFORMATION_H

#include "transformationframe.h"

// Spreads the intensities of the image over the full range. Each pixel
// counts by (alpha / 255)^4, so antialiased edges hardly shape the result.
class HistogramEqualizationTransformation
    : public transformationframe::TransformationBase<HistogramEqualizationTransformation>
{
public:
    static constexpr transformationframe::TransformationDescription Description{
        "histogramequalization", QT_TRANSLATE_NOOP("QObject", "Histogram Equalization"),
        QT_TRANSLATE_NOOP("QObject", "Equalize the image based on the occurrence of each pixel intensity"),
        QT_TRANSLATE_NOOP("QObject", "Pixel Transformations||Levels")};
    static constexpr qint32 BlockVersion = 1;

    // Nothing is stored, so every version is as good as another.
    static bool acceptsVersion(qint32) { return true; }

    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;

    void readFields(transformationframe::BlockReader&, qint32) {}
    void writeFields(transformationframe::BlockWriter&) const {}
};

#endif
