#ifndef KORVADESK_WIDGETS_FONTCOMBOBOX_H
#define KORVADESK_WIDGETS_FONTCOMBOBOX_H

#include "korvadesk_common_global.h"

#include <QFontComboBox>

namespace korvadesk {
namespace common {
namespace widgets {

// A font family chooser whose list opens exactly as wide as the box itself.
class KORVADESK_COMMON_EXPORT FontComboBox : public QFontComboBox
{
    Q_OBJECT

public:
    explicit FontComboBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
