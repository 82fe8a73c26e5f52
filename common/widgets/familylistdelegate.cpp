#include "widgets/familylistdelegate.h"

#include "imageproc/upstreaminternals.h"

#include <QAbstractItemView>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QStyle>

namespace korvadesk {
namespace common {
namespace widgets {

FamilyListDelegate::FamilyListDelegate(QFontComboBox* box)
    : QAbstractItemDelegate(box),
      mBox(box),
      mScalableIcon(QString::fromLatin1(imageproc::QtFontListScalableIcon)),
      mBitmapIcon(QString::fromLatin1(imageproc::QtFontListBitmapIcon))
{}

namespace {

bool isSymbolFamily(const QString& family)
{
    return QFontDatabase().writingSystems(family).contains(QFontDatabase::Symbol);
}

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
    const QStyleOptionViewItem entry = withoutFamilyList(option);
    const QString family = index.data(Qt::DisplayRole).toString();
    if (isSymbolFamily(family))
        paintSymbolEntry(painter, entry, family);
    else
        mBox->view()->itemDelegate()->paint(painter, entry, index);
}

QSize FamilyListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return mBox->view()->itemDelegate()->sizeHint(withoutFamilyList(option), index);
}

// Laid out as the box's delegate lays out an entry: icon, a gap, the name
// in the list's font half as large again, two spaces, the sample.
void FamilyListDelegate::paintSymbolEntry(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QString& family) const
{
    QFont listFont = option.font;
    listFont.setPointSize(QFontInfo(listFont).pointSize() * 3 / 2);
    QFont ownFont = listFont;
    ownFont.setFamily(family);

    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->setBrush(option.palette.highlight());
        painter->setPen(Qt::NoPen);
        painter->drawRect(option.rect);
        painter->setPen(QPen(option.palette.highlightedText(), 0));
    }
    const QIcon& icon = QFontDatabase().isSmoothlyScalable(family) ? mScalableIcon : mBitmapIcon;
    QRect rest = option.rect;
    const QSize iconSize = icon.actualSize(rest.size());
    icon.paint(painter, QStyle::alignedRect(option.direction, option.displayAlignment, iconSize, rest),
               Qt::AlignLeft | Qt::AlignVCenter);
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    const auto advance = [&rest, rightToLeft](int by) {
        if (rightToLeft)
            rest.setRight(rest.right() - by);
        else
            rest.setLeft(rest.left() + by);
    };
    advance(iconSize.width() + 4);

    const int flags = Qt::AlignVCenter | Qt::TextSingleLine
        | int(QStyle::visualAlignment(option.direction, option.displayAlignment));
    painter->setFont(listFont);
    painter->drawText(rest, flags, family);
    advance(painter->fontMetrics().horizontalAdvance(family + QLatin1String("  ")));
    const QFontDatabase::WritingSystem listed = mBox->writingSystem();
    painter->setFont(ownFont);
    painter->drawText(rest, flags,
                      QFontDatabase::writingSystemSample(listed != QFontDatabase::Any ? listed
                                                                                      : QFontDatabase::Symbol));
    painter->restore();
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
