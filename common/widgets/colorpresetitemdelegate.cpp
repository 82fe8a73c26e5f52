#include "widgets/colorpresetitemdelegate.h"

#include "widgets/korvacolorcollectionmodel.h"

#include <QPainter>

namespace korvadesk {
namespace common {
namespace widgets {

ColorPresetItemDelegate::ColorPresetItemDelegate(QObject* parent)
    : PresetItemDelegate(parent)
{
}

int ColorPresetItemDelegate::thumbnailSide(int mode) const
{
    return mode == LargeIcons || mode == LargeList ? 36 : 20;
}

void ColorPresetItemDelegate::paintThumbnail(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const QColor color = index.data(KorvaColorCollectionModel::ColorRole).value<QColor>();
    // An invalid colour has nothing to show: the checkerboard stays bare.
    if (color.isValid())
        painter->fillRect(rect, color);
}

QString ColorPresetItemDelegate::unnamedText() const
{
    return tr("Unnamed");
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
