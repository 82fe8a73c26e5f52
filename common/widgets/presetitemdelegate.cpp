/*
 * Draws one preset item for a list view and tells the view how much room it needs. The mode set
 * with setViewMode decides both, so sizeHint and paint have to agree on margins, text height and
 * the separator row. Names and descriptions come from the model through its roles, while a
 * subclass supplies the thumbnail's side, its inside and the text for unnamed items.
 */
#include "widgets/presetitemdelegate.h"

#include "widgets/presetcollectionmodel.h"
#include "widgets/presetpainting.h"

#include <QPainter>

namespace korvadesk {
namespace common {
namespace widgets {

PresetItemDelegate::PresetItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

PresetItemDelegate::ViewMode PresetItemDelegate::viewMode() const
{
    return mViewMode;
}

void PresetItemDelegate::setViewMode(ViewMode mode)
{
    mViewMode = mode;
    // An invalid index names no single item: a new mode changes the size of all rows, so the view
    // has to lay them out again.
    emit sizeHintChanged(QModelIndex());
}

QString PresetItemDelegate::shownName(const QModelIndex& index) const
{
    const QString name = index.data(PresetCollectionModel::NameRole).toString();
    if (name.isEmpty())
        return QStringLiteral("<") + unnamedText() + QStringLiteral(">");
    return name;
}

// With a margin of 2 and a thumbnail side of 16, an icon cell is 16 + 4 = 20 pixels square; a list
// row with 30 pixels of text is max(16, 30) + 4 + 1 = 35 high. The extra pixel is for the
// separator line that paint draws at the bottom.
QSize PresetItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = option.rect.width();
    const QString description = index.data(PresetCollectionModel::DescriptionRole).toString();
    const int nameHeight = option.fontMetrics.boundingRect(shownName(index)).height();
    const int descriptionHeight = description.isEmpty() ? 0 : option.fontMetrics.boundingRect(description).height();
    const int textHeight = nameHeight + descriptionHeight;

    switch (mViewMode) {
    case TextOnly:
        return QSize(width, textHeight + 2 * mMargin + 1);
    case SmallIcons:
    case LargeIcons: {
        const int side = thumbnailSide(mViewMode) + 2 * mMargin;
        return QSize(side, side);
    }
    case SmallList:
    case LargeList:
        return QSize(width, qMax(thumbnailSide(mViewMode), textHeight) + 2 * mMargin + 1);
    }
    return QSize();
}

void PresetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect item = option.rect;
    const int side = thumbnailSide(mViewMode);
    const int textX = mViewMode == TextOnly ? item.left() + mMargin : item.left() + mMargin + side + mSpacing;
    // The + 1 is needed because right() is the last column inside the rectangle. A row from 0 to
    // 199 with a side of 16 has textX 22 and a width of 199 - 2 - 22 + 1 = 176.
    const int textWidth = item.right() - mMargin - textX + 1;

    const bool rightToLeft = option.locale.textDirection() == Qt::RightToLeft;
    QTextOption textOption;
    textOption.setTextDirection(option.locale.textDirection());
    // Absolute: with a right-to-left direction Qt reads left and right as
    // logical sides and would otherwise put the text on the left again.
    textOption.setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    const Qt::TextElideMode elide = rightToLeft ? Qt::ElideLeft : Qt::ElideRight;

    const QString name = option.fontMetrics.elidedText(shownName(index), elide, textWidth);
    const QString description = option.fontMetrics.elidedText(
        index.data(PresetCollectionModel::DescriptionRole).toString(), elide, textWidth);

    const QPalette& palette = option.palette;
    QColor textColor = palette.color(QPalette::Text);
    QColor background = palette.color(QPalette::Base);
    if (option.state & QStyle::State_Selected) {
        textColor = palette.color(QPalette::HighlightedText);
        background = palette.color(QPalette::Highlight);
    } else if (option.state & QStyle::State_MouseOver) {
        background = presetBlendOver(palette.color(QPalette::Highlight), 128, background);
    }
    const QColor descriptionColor = presetBlendOver(textColor, 128, background);
    const QColor separatorColor = presetBlendOver(textColor, 32, background);

    painter->fillRect(item, background);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);

    if (mViewMode != TextOnly) {
        QRect thumbnail(item.left() + mMargin, item.top() + mMargin, side, side);
        const int room = item.height() - 2 * mMargin;
        // In a 35-pixel row the room is 31, so a thumbnail of 16 moves down by 15 / 2 = 7; in an
        // icon cell the room equals the side and it stays put.
        if (room > side)
            thumbnail.translate(0, (room - side) / 2);

        // Ties the tile to the thumbnail's corner; otherwise the squares would sit differently in
        // each item and shift while scrolling. The origin is set back before the subclass paints.
        painter->setBrushOrigin(thumbnail.topLeft());
        painter->fillRect(thumbnail, QBrush(presetCheckerboardTile()));
        painter->setBrushOrigin(0, 0);
        paintThumbnail(painter, thumbnail, index);

        // Two half-transparent rings keep the thumbnail apart from any
        // background, dark outside and light inside.
        painter->setBrush(QBrush(Qt::transparent));
        painter->setPen(QColor(0, 0, 0, 128));
        // A one-pixel pen makes drawRect cover one pixel more than the given width, hence the -1.
        // For a side of 16 the outer ring lies on pixels 0 to 15 and the inner one on 1 to 14.
        painter->drawRect(thumbnail.adjusted(0, 0, -1, -1));
        painter->setPen(QColor(255, 255, 255, 128));
        painter->drawRect(thumbnail.adjusted(1, 1, -2, -2));
    }

    if (mViewMode == TextOnly || mViewMode == SmallList || mViewMode == LargeList) {
        painter->setBrush(QBrush(Qt::transparent));
        const int y = item.top() + mMargin;
        const int nameHeight = option.fontMetrics.boundingRect(name).height();
        painter->setPen(textColor);
        painter->drawText(QRectF(textX, y, textWidth, nameHeight), name, textOption);
        painter->setPen(descriptionColor);
        painter->drawText(QRectF(textX, y + nameHeight, textWidth, nameHeight), description, textOption);
        painter->setPen(separatorColor);
        painter->drawLine(item.left(), item.bottom(), item.right(), item.bottom());
    }
    painter->restore();
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
