#ifndef KORVADESK_COMMON_WIDGETS_PRESETITEMDELEGATE_H
#define KORVADESK_COMMON_WIDGETS_PRESETITEMDELEGATE_H

#include "korvadesk_common_global.h"

#include <QStyledItemDelegate>

namespace korvadesk {
namespace common {
namespace widgets {

// What the gradient and colour preset delegates share: the five view modes,
// sizes, background, text block and frame. A subclass paints the inside of
// a thumbnail and says how large thumbnails are.
class KORVADESK_COMMON_EXPORT PresetItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum ViewMode {
        TextOnly = 0,
        SmallIcons = 1,
        LargeIcons = 2,
        SmallList = 3,
        LargeList = 4
    };
    Q_ENUM(ViewMode)

    ViewMode viewMode() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

public slots:
    void setViewMode(korvadesk::common::widgets::PresetItemDelegate::ViewMode mode);

protected:
    explicit PresetItemDelegate(QObject* parent);

    // Side of the square thumbnail in a view mode.
    virtual int thumbnailSide(int mode) const = 0;
    // Paints the item over the checkerboard that already fills `rect`.
    virtual void paintThumbnail(QPainter* painter, const QRect& rect, const QModelIndex& index) const = 0;
    virtual QString unnamedText() const = 0;

private:
    QString shownName(const QModelIndex& index) const;

    ViewMode mViewMode = SmallIcons;
    const int mMargin = 2;
    const int mSpacing = 4;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
