#ifndef KORVADESK_WIDGETS_FAMILYLISTDELEGATE_H
#define KORVADESK_WIDGETS_FAMILYLISTDELEGATE_H

#include <QAbstractItemDelegate>
#include <QIcon>

class QFontComboBox;

namespace korvadesk {
namespace common {
namespace widgets {

// Paints the font box's list as the box's own delegate does, at a cost that
// does not grow with the number of families installed, but for the entry
// of a symbol font. The box's delegate draws a name in its family's
// font whenever the family claims Latin, which a dingbat font that puts its
// pictures on the letters' codes does: its name comes out as pictures. Such
// a name is drawn in the list's own font instead, the family's sample after
// it.
class FamilyListDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit FamilyListDelegate(QFontComboBox* box);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintSymbolEntry(QPainter* painter, const QStyleOptionViewItem& option, const QString& family) const;

    QFontComboBox* mBox;
    const QIcon mScalableIcon;
    const QIcon mBitmapIcon;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
