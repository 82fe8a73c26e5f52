#ifndef KORVADESK_WIDGETS_GRADIENTSTOPSWIDGET_H
#define KORVADESK_WIDGETS_GRADIENTSTOPSWIDGET_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QGradient>
#include <QImage>
#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

// The colour stops of a gradient as a bar over the checkerboard with a pin
// under it for each stop. A left press selects and drags a pin or adds a
// stop, a right press removes one (two always stay), a double click or Space
// opens the colour picker; the arrow keys select, and move with Ctrl held.
class KORVADESK_COMMON_EXPORT GradientStopsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GradientStopsWidget(QWidget* parent = nullptr);

    QGradientStops stops() const;
    int selectedStop() const;
    bool showStops() const;
    bool canEditStops() const;
    QColor backgroundColor1() const;
    QColor backgroundColor2() const;
    // Index -1 names the selected stop; -1.0 for an index out of range.
    double stopPosition(int stop) const;
    // Index -1 names the selected stop; an invalid colour out of range.
    QColor stopColor(int stop) const;
    // The colour of the stops at t in [0, 1], as a 256-column ramp has it.
    QColor colorAt(float t) const;

public slots:
    void setStops(const QGradientStops& stops);
    void setBackgroundColor1(const QColor& color);
    void setBackgroundColor2(const QColor& color);
    void setShowStops(bool showStops);
    void setCanEditStops(bool canEditStops);
    void setStopPosition(int stop, double pos);
    void setStopColor(int stop, const QColor& color);

signals:
    void stopsChanged(const QGradientStops& stops);
    void selectedStopChanged(int v);
    void selectedStopPositionChanged(double v);
    void selectedStopColorChanged(const QColor& v);

protected:
    void paintColorStop(QPainter& painter, const QPointF& tip, const QColor& color, bool selected);
    void createBackgroundImage();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void On_ColorPicker_colorChanged(const QColor& c);

private:
    double stopX(int index) const;
    bool isStopUnder(int index, int x) const;
    bool isInStrip(int y) const;
    double positionAt(int x) const;
    // The index at which a stop of position p goes: after every stop whose
    // single-precision position is not greater.
    int insertionIndex(double p) const;
    bool acceptsMouse() const;
    void updateHover(const QPoint& p);
    void editStopColor(int index);

    QGradientStops mStops;
    QColor mBackgroundColor1;
    QColor mBackgroundColor2;
    QImage mBackgroundImage;
    bool mShowStops = true;
    bool mCanEditStops = true;
    int mSelectedStop = 0;
    bool mDragging = false;
    int mHoverColumn = -1;
    int mPickerStop = 0;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
