#ifndef KORVADESK_WIDGETS_LEVELSBAR_H
#define KORVADESK_WIDGETS_LEVELSBAR_H

#include <QColor>
#include <QImage>
#include <QPoint>

class QDoubleSpinBox;
class QPainter;
class QWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// What the input and output levels editors share: the bar with its two grey
// bands, the triangular handles and the units their spin boxes show.

// The 256 x 1 Indexed8 image with a colour table of opaque greys.
QImage createLevelsFunctionImage();

// Rounds halves away from zero, as every level shown to the user.
int nearestLevel(double value);

// The gradient band, the function image over its lower part and the frame.
void paintLevelsBar(QPainter& painter, int width, int height, const QImage& function);

// A handle with its tip at `tip`; highlighted when selected and focused.
void paintLevelsHandle(QPainter& painter, const QWidget* slider, const QPoint& tip, const QColor& color, bool selected);

// Units of the black and white spin boxes: 0 the unit interval, 1 levels
// 0..255, 2 percent. Any other value is taken as 0.
int normalizedLevelsUnit(int unit);
double levelsUnitFactor(int unit);

// What a spin box in `unit` shows for `value` (in the unit interval): whole
// levels and percents, halves rounded away from zero.
double shownLevelsValue(int unit, double value);

// Gives `spin` the range, decimals, suffix and step of `unit` and shows
// `value` (in the unit interval) in it, with its signals blocked.
void showLevelsUnit(QDoubleSpinBox* spin, int unit, double value);

// Shows `value` (in the unit interval) in `spin` without a signal back.
void showLevelsValue(QDoubleSpinBox* spin, int unit, double value);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
