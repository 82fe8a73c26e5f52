#ifndef KORVADESK_WIDGETS_PALETTEWIDGET_H
#define KORVADESK_WIDGETS_PALETTEWIDGET_H

#include "korvadesk_common_global.h"

#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

// A 16 x 16 grid of the 256 colours of an 8-bit palette.
class KORVADESK_COMMON_EXPORT PaletteWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PaletteSize = 768;

    explicit PaletteWidget(QWidget* parent = nullptr);

    using QWidget::setPalette;

    // Copies 768 bytes (256 triples red, green, blue); a null pointer is refused.
    bool setPalette(const uchar* palette);
    // The same for a buffer of known size; fewer than 768 bytes are refused.
    bool setPalette(const uchar* palette, qint64 size);
    const uchar* palette() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uchar mPalette[PaletteSize];
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
