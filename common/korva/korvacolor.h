#ifndef KORVADESK_COMMON_KORVA_KORVACOLOR_H
#define KORVADESK_COMMON_KORVA_KORVACOLOR_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QMetaType>
#include <QString>

namespace korvadesk {
namespace common {
namespace korva {

// A named colour, as the pickers, the preset collections and the colour
// interchange files pass it around.
class KORVADESK_COMMON_EXPORT KorvaColor
{
public:
    KorvaColor();
    KorvaColor(const KorvaColor& other);
    KorvaColor& operator=(const KorvaColor& other);
    ~KorvaColor();

    QString name() const;
    QString description() const;
    QColor color() const;

    void setName(const QString& name);
    void setDescription(const QString& description);
    void setColor(const QColor& color);
    // Through QColor::setRgb: a component outside 0..255 leaves an invalid colour.
    void setColor(int red, int green, int blue, int alpha);

private:
    QString mName;
    QString mDescription;
    QColor mColor;
};

} // namespace korva
} // namespace common
} // namespace korvadesk

Q_DECLARE_METATYPE(korvadesk::common::korva::KorvaColor)

#endif
