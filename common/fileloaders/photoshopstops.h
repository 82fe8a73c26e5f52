#ifndef KORVADESK_COMMON_FILELOADERS_PHOTOSHOPSTOPS_H
#define KORVADESK_COMMON_FILELOADERS_PHOTOSHOPSTOPS_H

// What the two Photoshop gradient readers share: stop locations, the joining
// of colour and transparency stops into gradient stops, and colours that need
// a colour profile. Not exported.

#include "fileloaders/photoshopcolorconverter.h"
#include "korva/korvagradient.h"

#include <QColor>
#include <QPair>
#include <QString>
#include <QVector>
#include <memory>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace photoshop {

using GradientStops = QVector<QPair<double, QColor>>;

// The stops of one gradient as a Photoshop file describes them: colour and
// opacity apart, each stop with the midpoint towards the stop before it.
class PhotoshopStopLists
{
public:
    // Locations count 1/4096 of the gradient; midpoints are percentages.
    void addColorStop(qint32 location, qint32 midpoint, const QColor& color);
    void addOpacityStop(qint32 location, qint32 midpoint, double opacity);

    int colorStopCount() const { return mColorStops.size(); }
    int opacityStopCount() const { return mOpacityStops.size(); }

    // The gradient stops, midpoint stops inserted and alpha applied, in time
    // linear in the lists' length. False when there is no colour stop.
    bool assemble(GradientStops* stops) const;

private:
    GradientStops mColorStops;
    QVector<double> mColorMidpoints;
    QVector<QPair<double, double>> mOpacityStops;
    QVector<double> mOpacityMidpoints;
};

// A gradient read from a Photoshop file: name and stops, no geometry.
korva::KorvaGradient photoshopGradient(const QString& name, const GradientStops& stops);

// Byte of a value that should lie in 0..255; NaN counts as 0.
unsigned char clampToByte(double value);
// Fraction of a value that should lie in 0..1; NaN counts as 0.
double clampToUnit(double value);

// The colour converter of one file read, built when the first CMYK or Lab
// colour needs it: building it parses a large profile.
class PhotoshopColors
{
public:
    // CMYK bytes (0 no ink) through the profile; without one, the plain CMYK
    // colour of the ink fractions.
    QColor cmyk(const unsigned char bytes[4], const double inkFractions[4]);
    // Lab bytes through the profile; black without one.
    QColor lab(const unsigned char bytes[3]);

private:
    PhotoshopColorConverter& converter();
    std::unique_ptr<PhotoshopColorConverter> mConverter;
};

} // namespace photoshop
} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
