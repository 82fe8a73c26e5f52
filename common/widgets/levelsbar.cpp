/*
 * Draws the bar and handles of a levels slider and converts unit interval values to what a spin
 * box shows. A unit passes through normalizedLevelsUnit before it selects a factor or format, so
 * unknown numbers act as 0. A spin box is first set up by showLevelsUnit and can then be refreshed
 * by showLevelsValue with the same unit.
 */
#include "widgets/levelsbar.h"

#include <QDoubleSpinBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QWidget>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

QImage createLevelsFunctionImage()
{
    QImage image(256, 1, QImage::Format_Indexed8);
    QVector<QRgb> greys(256);
    for (int i = 0; i < 256; ++i)
        greys[i] = qRgb(i, i, i);
    image.setColorTable(greys);
    uchar* line = image.scanLine(0);
    // Each byte equals its column, and the table maps index i to grey i, so the image starts as an
    // even ramp from black to white.
    for (int i = 0; i < 256; ++i)
        line[i] = static_cast<uchar>(i);
    return image;
}

int nearestLevel(double value)
{
    return static_cast<int>(std::round(value));
}

void paintLevelsBar(QPainter& painter, int width, int height, const QImage& function)
{
    // Both bands are bandHeight rows high and together end at height - 6. For height 27, m is 10
    // and bandHeight 11: the gradient fills rows 0 to 10 and the function rows 10 to 20, covering
    // the shared row.
    const int m = (height - 7) / 2;
    const int bandHeight = height - 6 - m;
    QLinearGradient gradient(4, 0, width - 5, 0);
    gradient.setColorAt(0, QColor(0, 0, 0));
    gradient.setColorAt(1, QColor(255, 255, 255));
    painter.fillRect(QRect(4, 0, width - 8, bandHeight), gradient);
    painter.drawImage(QRect(4, m, width - 8, bandHeight), function);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(0, 0, 0, 128));
    // A one pixel pen outlines one pixel more than the size given, so width - 9 and height - 7
    // enclose exactly the painted area.
    painter.drawRect(4, 0, width - 9, height - 7);
    painter.setPen(QColor(255, 255, 255, 128));
    painter.drawRect(5, 1, width - 11, height - 9);
}

void paintLevelsHandle(QPainter& painter, const QWidget* slider, const QPoint& tip, const QColor& color, bool selected)
{
    QPainterPath triangle;
    triangle.moveTo(0, 0);
    triangle.lineTo(4, 8);
    triangle.lineTo(-4, 8);
    triangle.closeSubpath();
    triangle.translate(0.5, 0.5);

    painter.translate(tip);
    painter.setPen(QColor(0, 0, 0, 128));
    painter.setBrush(color);
    painter.drawPath(triangle);
    if (selected && slider->hasFocus()) {
        QColor highlight = slider->palette().color(QPalette::Highlight);
        highlight.setAlpha(192);
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlight);
        painter.drawPath(triangle);
    }
    // Undoes the shift for the next handle; the pen and brush stay changed.
    painter.translate(-tip);
}

int normalizedLevelsUnit(int unit)
{
    return (unit == 1 || unit == 2) ? unit : 0;
}

double levelsUnitFactor(int unit)
{
    switch (normalizedLevelsUnit(unit)) {
    case 1:
        return 255.0;
    case 2:
        return 100.0;
    default:
        return 1.0;
    }
}

void showLevelsUnit(QDoubleSpinBox* spin, int unit, double value)
{
    // Needed before the tests below: a raw 7 would get the factor of unit 0 but no decimals.
    unit = normalizedLevelsUnit(unit);
    // Range and decimals round the shown value; none of that is an edit.
    const QSignalBlocker block(spin);
    spin->setRange(0.0, unit == 0 ? 1.0 : levelsUnitFactor(unit));
    spin->setDecimals(unit == 0 ? 2 : 0);
    spin->setSuffix(unit == 2 ? QStringLiteral("%") : QString());
    spin->setSingleStep(unit == 0 ? 0.01 : 1.0);
    // Comes last, as setValue clamps and rounds by the settings in force: with 0 decimals still
    // set, 0.37 would become 0.
    spin->setValue(shownLevelsValue(unit, value));
}

double shownLevelsValue(int unit, double value)
{
    unit = normalizedLevelsUnit(unit);
    // For 0.5, unit 1 gives 127.5 and so 128, and unit 2 gives 50. Unit 0 is left unrounded here;
    // the spin box cuts it to its two decimals.
    return unit == 0 ? value : nearestLevel(value * levelsUnitFactor(unit));
}

void showLevelsValue(QDoubleSpinBox* spin, int unit, double value)
{
    const QSignalBlocker block(spin);
    spin->setValue(shownLevelsValue(unit, value));
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
