#ifndef KORVADESK_COMMON_KORVA_KORVACOLORCOLLECTION_H
#define KORVADESK_COMMON_KORVA_KORVACOLORCOLLECTION_H

#include "korvadesk_common_global.h"
#include "korva/korvacolor.h"

#include <QList>
#include <QString>

namespace korvadesk {
namespace common {
namespace korva {

// A named list of colours; files are read and written by ColorLoader.
class KORVADESK_COMMON_EXPORT KorvaColorCollection
{
public:
    KorvaColorCollection();
    ~KorvaColorCollection();

    QString name() const;
    QString description() const;
    QList<KorvaColor>& colors();
    const QList<KorvaColor>& colors() const;

    void setName(const QString& name);
    void setDescription(const QString& description);

    // Appends what the file holds; the format is told by the content.
    bool load(const QString& path);
    // format is a ColorLoader::ColorFormat.
    bool save(const QString& path, int format);

private:
    QString mName;
    QString mDescription;
    QList<KorvaColor> mColors;
};

} // namespace korva
} // namespace common
} // namespace korvadesk

#endif
