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
    int largestImageSide() const;
    qint64 largestImagePixelCount() const;

    // Pictures chosen with the file dialog that exceed either bound are
    // refused with a message, by the size in the file's header, before they
    // are decoded; 0 leaves a bound to the image loader. setImage() is not
    // bound.
    void setImageLimits(int largestSide, qint64 largestPixelCount);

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
    int mLargestImageSide = 0;
    qint64 mLargestImagePixelCount = 0;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
