#ifndef KORVADESK_WIDGETS_PREVIEWWIDGET_H
#define KORVADESK_WIDGETS_PREVIEWWIDGET_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QAbstractScrollArea>
#include <QPointF>
#include <QPointer>

class QTimer;

namespace korvadesk {
namespace common {
namespace widgets {

class DropShadow;

// Shows an image over the transparency checkerboard, either centred, fitted
// into the widget or placed by a user-chosen centre, with an optional
// animated loading wheel, drop shadow and thin border. The picture is
// painted in the scroll area's viewport; while the widget does not scroll
// it has no bars and the viewport is the whole widget.
class KORVADESK_COMMON_EXPORT PreviewWidget : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PreviewWidget(QWidget* parent = nullptr);
    ~PreviewWidget() override;

    QImage getImage() const;
    bool isLoadingIconShown() const;
    int getLoadingIconAlignment() const;
    float getLoadingIconScale() const;
    QMargins getMargins() const;
    int getLoadingIconAngle() const;
    bool isShadowShown() const;
    bool isBorderShown() const;
    bool getAutoSize() const;
    QPointF getCenter() const;
    bool getUseUserCenter() const;
    QColor getBackgroundColor1() const;
    QColor getBackgroundColor2() const;

    // Where the image is drawn for the current size and settings; empty
    // without an image.
    QRect imageRect() const;

    // Scrollable: an image larger than the widget keeps its pixels 1:1 and
    // gets scroll bars, so that all of it can be reached; one that fits
    // stays centred. Off by default; auto size and a user centre take
    // precedence over it.
    void setScrollable(bool scrollable);
    bool isScrollable() const;

    // Shows the image with the view on `subject`, the part of it that
    // matters (openingScrollPosition), for as long as the user has not
    // scrolled: from then on every image is shown where the user left the
    // view. The one-argument setImage has no subject: the top-left.
    void setImage(const QImage& image, const QRect& subject);
    QRect subject() const;

    // A short text shown in the middle while there is no image.
    void setPlaceholderText(const QString& text);
    QString placeholderText() const;

    // As a plain widget: no size of its own, whatever scroll bars it has.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setImage(const QImage& image);
    void showLoadingIcon(const bool& show);
    void setLoadingIconAlignment(int alignment);
    void setLoadingIconScale(float scale);
    void setMargins(int left, int top, int right, int bottom);
    void setMargins(int margin);
    void showShadow(bool show);
    void showBorder(bool show);
    void setAutoSize(bool autoSize);
    void setCenter(QPointF center);
    void setUseUserCenter(bool useUserCenter);
    void setBackgroundColor1(const QColor& color);
    void setBackgroundColor2(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void onLoadingIconTimerTimeOut();

private:
    void createBackgroundImage();
    void updateLoadingIconTimer();
    void repaintNow();
    void repaintLoadingIcon();
    bool scrolls() const;
    void updateScrollBars();
    void onScrolled();

    QColor mBackgroundColor1;
    QColor mBackgroundColor2;
    QImage mBackgroundImage;
    QImage mImage;
    bool mLoadingIconShown = false;
    int mLoadingIconAngle = 0;
    QTimer* mLoadingIconTimer = nullptr;
    QImage mLoadingIcon;
    QImage mLoadingIconShadow;
    int mLoadingIconAlignment = Qt::AlignLeft | Qt::AlignTop;
    float mLoadingIconScale = 1.0f;
    QMargins mMargins;
    QPointer<DropShadow> mShadow;
    bool mShowBorder = false;
    bool mAutoSize = false;
    QPointF mCenter;
    bool mUseUserCenter = false;
    bool mScrollable = false;
    QRect mSubject;
    // Set by the widget while it moves the bars itself; any other move is
    // the user's, and where it leaves the view is kept.
    bool mPlacingView = false;
    bool mUserScrolled = false;
    QPoint mUserPosition;
    QString mPlaceholderText;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
