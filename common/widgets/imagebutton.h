#ifndef KORVADESK_WIDGETS_IMAGEBUTTON_H
#define KORVADESK_WIDGETS_IMAGEBUTTON_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QImage>
#include <QToolButton>

namespace korvadesk {
namespace common {
namespace widgets {

// A tool button that shows an image (a fill pattern, say) over the
// transparency checkerboard, once - centred, optionally shrunk to fit - or
// tiled. A click picks a new image from a file.
class KORVADESK_COMMON_EXPORT ImageButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ImageButton(QWidget* parent = nullptr);
    ~ImageButton() override;

    QColor backgroundColor1() const;
    QColor backgroundColor2() const;
    QImage image() const;
    bool fitIn() const;
    bool isTiled() const;

public slots:
    void setBackgroundColor1(const QColor& color);
    void setBackgroundColor2(const QColor& color);
    void setImage(const QImage& image);
    void setFitIn(bool fitIn);
    void setTiled(bool tiled);
    void onClicked();

signals:
    void imageChanged(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor mBackgroundColor1;
    QColor mBackgroundColor2;
    QImage mBackgroundTile;
    QImage mImage;
    bool mFitIn = false;
    bool mTiled = false;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
