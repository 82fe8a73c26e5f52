#ifndef KORVADESK_WIDGETS_DROPSHADOW_H
#define KORVADESK_WIDGETS_DROPSHADOW_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace korvadesk {
namespace common {
namespace widgets {

// A soft shadow that a widget (the caster) throws onto what lies behind it.
// It is a transparent sibling stacked right under the caster, a little
// larger than it, that follows the caster's place and visibility. The blur
// runs once per shape into an image kept for painting, never while painting;
// when that image cannot be made there is simply no shadow. A caster without
// a parent widget (a window) throws none until it gets one.
class KORVADESK_COMMON_EXPORT DropShadow : public QWidget
{
    Q_OBJECT

public:
    // The outline that throws the shadow, in the caster's coordinates.
    using Shape = std::function<QPainterPath()>;

    // The caster's whole rectangle throws the shadow unless `shape` is given.
    DropShadow(QWidget* caster, QPointF offset, qreal blurRadius, const QColor& color, Shape shape = Shape());

    // Rounded rectangles over those of `parts` (children of the caster, at
    // any depth) that are not hidden: for a caster that paints nothing itself.
    static Shape roundedParts(QWidget* caster, const QList<QWidget*>& parts, qreal radius);

    QWidget* caster() const;
    QPointF offset() const;
    qreal blurRadius() const;
    QColor color() const;

    // The shadow as painted, the caster's top-left at margin() in it; null
    // when it could not be made.
    QImage shadowImage();
    int margin() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void attach();
    void followGeometry();
    void makeImage(const QPainterPath& shape);

    QPointer<QWidget> mCaster;
    QPointF mOffset;
    qreal mBlurRadius;
    QColor mColor;
    Shape mShape;
    int mMargin;
    QImage mImage;
    // What mImage was made from; a made image is kept until either changes.
    QPainterPath mImageShape;
    QSize mImageSize;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
