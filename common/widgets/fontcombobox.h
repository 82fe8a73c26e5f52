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
// the entries it shows where they are wider, but never wider than the
// screen. Entries scrolled into view widen it further where they need to.
class KORVADESK_COMMON_EXPORT FontComboBox : public QFontComboBox
{
    Q_OBJECT

public:
    explicit FontComboBox(QWidget* parent = nullptr);

    void showPopup() override;

protected:
    bool event(QEvent* event) override;

private:
    // Widens the open list to the entries in view.
    void fitEntriesInView();
    // How wide the list's entries from `first` to `last` are painted, in
    // pixels, each at most `limit`; -1 for none.
    int widestEntry(int first, int last, int limit);

    // Measuring an entry loads its family's font, which costs more the more
    // fonts are installed: only entries shown are measured, each once for
    // as long as the list paints the same way.
    QHash<QString, int> mEntryWidths;
    std::tuple<QString, qreal, int, int, int, int> mMeasuredFor;
    // What the pop-up adds around the entries, and at most how wide it may
    // be, as found when it was opened.
    int mAroundEntries = 0;
    int mWidestPopUp = 0;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
