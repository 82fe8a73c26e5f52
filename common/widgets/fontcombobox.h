#ifndef KORVADESK_WIDGETS_FONTCOMBOBOX_H
#define KORVADESK_WIDGETS_FONTCOMBOBOX_H

#include "korvadesk_common_global.h"

#include <QFontComboBox>
#include <QHash>

#include <tuple>

namespace korvadesk {
namespace common {
namespace widgets {

// A font family chooser whose list opens as wide as the box itself, or as
// its longest entry where that is wider, but never wider than the screen.
class KORVADESK_COMMON_EXPORT FontComboBox : public QFontComboBox
{
    Q_OBJECT

public:
    explicit FontComboBox(QWidget* parent = nullptr);

    void showPopup() override;

protected:
    bool event(QEvent* event) override;

private:
    // How wide the list's entries are painted, in pixels, each at most
    // `limit`.
    int widestEntry(int limit);

    // Measuring means loading every family's font, so an entry is measured
    // once for as long as the list paints the same way.
    QHash<QString, int> mEntryWidths;
    std::tuple<QString, qreal, int, int, int, int> mMeasuredFor;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
