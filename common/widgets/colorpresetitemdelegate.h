#ifndef KORVADESK_COMMON_WIDGETS_COLORPRESETITEMDELEGATE_H
#define KORVADESK_COMMON_WIDGETS_COLORPRESETITEMDELEGATE_H

#include "widgets/presetitemdelegate.h"

namespace korvadesk {
namespace common {
namespace widgets {

// Draws colour presets as swatches over the checkerboard.
class KORVADESK_COMMON_EXPORT ColorPresetItemDelegate : public PresetItemDelegate
{
    Q_OBJECT

public:
    explicit ColorPresetItemDelegate(QObject* parent = nullptr);

protected:
    int thumbnailSide(int mode) const override;
    void paintThumbnail(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    QString unnamedText() const override;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
