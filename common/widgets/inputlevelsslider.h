#ifndef KORVADESK_WIDGETS_INPUTLEVELSSLIDER_H
#define KORVADESK_WIDGETS_INPUTLEVELSSLIDER_H

#include "korvadesk_common_global.h"

#include <QImage>
#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

// The input side of a levels adjustment on one bar: black and white points in
// the unit interval, at least 0.008 apart, and a gamma exponent 0.1..10, each
// a triangular handle under a band that shows the resulting tone mapping.
class KORVADESK_COMMON_EXPORT InputLevelsSlider : public QWidget
{
    Q_OBJECT

public:
    enum Handle { HandleNone = 0, HandleBlack = 1, HandleGamma = 2, HandleWhite = 3 };

    explicit InputLevelsSlider(QWidget* parent = nullptr);
    ~InputLevelsSlider() override;

    double blackPoint() const;
    double whitePoint() const;
    double gammaCorrection() const;

public slots:
    void setBlackPoint(double v);
    void setWhitePoint(double v);
    void setGammaCorrection(double v);
    void setValues(double b, double w, double g);

signals:
    void blackPointChanged(double value);
    void whitePointChanged(double value);
    void gammaCorrectionChanged(double value);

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
    double gammaX() const;
    void setHandleFromPointer(int handle, int mx);
    void setHandleValue(int handle, double value);
    double handleValue(int handle) const;

    double mBlackPoint = 0.0;
    double mWhitePoint = 1.0;
    double mGammaCorrection = 1.0;
    QImage mFunctionImage;
    int mDraggedHandle = HandleNone;
    int mSelectedHandle = HandleBlack;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
