#include "widgets/familylistdelegate.h"

#include <QAbstractItemView>
#include <QFontComboBox>

namespace korvadesk {
namespace common {
namespace widgets {

FamilyListDelegate::FamilyListDelegate(QFontComboBox* box) : QAbstractItemDelegate(box), mBox(box)
{}

namespace {

// Each entry is drawn in a copy of the list's font with its family
// replaced. Where the list's font also lists families, as a font set on a
// widget or inherited from one does, each such copy has Qt look up that
// family's fallbacks anew, at a cost that grows with the square of the
// families installed (0.1 s an entry at 2,000); without the list the
// entry is drawn the same.
QStyleOptionViewItem withoutFamilyList(const QStyleOptionViewItem& option)
{
    QStyleOptionViewItem entry = option;
    entry.font.setFamilies(QStringList());
    return entry;
}

} // namespace

void FamilyListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    mBox->view()->itemDelegate()->paint(painter, withoutFamilyList(option), index);
}

QSize FamilyListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return mBox->view()->itemDelegate()->sizeHint(withoutFamilyList(option), index);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
