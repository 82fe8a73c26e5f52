#ifndef KORVADESK_WIDGETS_OUTPUTLEVELSSLIDER_H
#define KORVADESK_WIDGETS_OUTPUTLEVELSSLIDER_H

#include "korvadesk_common_global.h"

#include <QImage>
#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

// The output side of a levels adjustment: black and white output points in
// the unit interval, independent of each other (black above white inverts the
// ramp), as two handles under a band that shows the output ramp.
class KORVADESK_COMMON_EXPORT OutputLevelsSlider : public QWidget
{
    Q_OBJECT

public:
    enum Handle { HandleNone = 0, HandleBlack = 1, HandleWhite = 2 };

    explicit OutputLevelsSlider(QWidget* parent = nullptr);
    ~OutputLevelsSlider() override;

    double blackPoint() const;
    double whitePoint() const;

public slots:
    void setBlackPoint(double v);
    void setWhitePoint(double v);
    void setValues(double b, double w);

signals:
    void blackPointChanged(double value);
    void whitePointChanged(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    void paintHandle(QPainter& painter, const QPoint& point, const QColor& color, bool selected);

private:
    void makeFunction();
    double blackX() const;
    double whiteX() const;
    void setHandleValue(int handle, double value);
    double handleValue(int handle) const;

    double mBlackPoint = 0.0;
    double mWhitePoint = 1.0;
    QImage mFunctionImage;
    int mDraggedHandle = HandleNone;
    int mSelectedHandle = HandleBlack;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
