#ifndef KORVADESK_WIDGETS_FAMILYLISTDELEGATE_H
#define KORVADESK_WIDGETS_FAMILYLISTDELEGATE_H

#include <QAbstractItemDelegate>

class QFontComboBox;

namespace korvadesk {
namespace common {
namespace widgets {

// Paints the font box's list as the box's own delegate does, at a cost that
// does not grow with the number of families installed.
class FamilyListDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit FamilyListDelegate(QFontComboBox* box);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFontComboBox* mBox;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
