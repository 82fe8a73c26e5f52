#ifndef KORVADESK_WIDGETS_CURVESWIDGET_H
#define KORVADESK_WIDGETS_CURVESWIDGET_H

#include "korvadesk_common_global.h"
#include "interpolation/splineinterpolator.h"

#include <QImage>
#include <QPointF>
#include <QVector>
#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

// The slot below names the type unqualified; the plug-ins connect it by this
// signature string.
using interpolation::SplineInterpolator;

// Edits the knots of a tone curve y = f(x) over the unit square: a left press
// adds or drags a knot, a right press removes one, the arrow keys nudge the
// selected knot (Ctrl+Left/Right select another). A strip below the curve
// shows the grey ramp before and after the curve. The interpolator belongs to
// the caller; the widget never deletes it.
class KORVADESK_COMMON_EXPORT CurvesWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CurvesWidget(QWidget* parent = nullptr);
    ~CurvesWidget() override;

    SplineInterpolator* splineInterpolator() const;
    int selectedKnot() const;
    QSize optimalSizeForWidth(int width) const;

    // Samples the curve into the cached polygon and output ramp.
    void calculateFunctionValues();

public slots:
    void setSplineInterpolator(SplineInterpolator* t);
    void setSelectedKnot(double x, double y);

signals:
    void splineInterpolatorChanged();
    void selectedKnotChanged(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int curveHeight() const;
    QPointF knotOnScreen(const QPointF& knot) const;
    int knotAt(const QPoint& position) const;
    bool hasSelectableKnot();
    float lowerX(int index) const;
    float upperX(int index) const;
    void moveSelectedKnot(double x, double y);
    void knotsEdited();

    SplineInterpolator* mSplineInterpolator = nullptr;
    int mSelectedKnot = 0;
    int mDraggedKnot = -1;
    QVector<QPointF> mFunctionPoints;
    QImage mInputRamp;
    QImage mOutputRamp;
    bool mFunctionValuesValid = false;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
