#ifndef KORVADESK_COMMON_WIDGETS_GRADIENTPRESETITEMDELEGATE_H
#define KORVADESK_COMMON_WIDGETS_GRADIENTPRESETITEMDELEGATE_H

#include "widgets/presetitemdelegate.h"

namespace korvadesk {
namespace common {
namespace widgets {

// Draws gradient presets: a diagonal preview of the stops, or with the
// geometry display on the gradient's own type and geometry scaled in.
class KORVADESK_COMMON_EXPORT GradientPresetItemDelegate : public PresetItemDelegate
{
    Q_OBJECT

public:
    explicit GradientPresetItemDelegate(QObject* parent = nullptr);

    bool displayGradientGeometry() const;

public slots:
    void setDisplayGradientGeometry(bool v);

protected:
    int thumbnailSide(int mode) const override;
    void paintThumbnail(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    QString unnamedText() const override;

private:
    bool mDisplayGradientGeometry = false;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
