#ifndef KORVADESK_COMMON_KORVA_KORVAGRADIENTCOLLECTION_H
#define KORVADESK_COMMON_KORVA_KORVAGRADIENTCOLLECTION_H

#include "korvadesk_common_global.h"
#include "korva/korvagradient.h"

#include <QList>
#include <QString>

namespace korvadesk {
namespace common {
namespace korva {

// A named list of gradients; files are read and written by GradientLoader.
class KORVADESK_COMMON_EXPORT KorvaGradientCollection
{
public:
    KorvaGradientCollection();
    ~KorvaGradientCollection();

    QString name() const;
    QString description() const;
    QList<KorvaGradient>& gradients();
    const QList<KorvaGradient>& gradients() const;

    void setName(const QString& name);
    void setDescription(const QString& description);

    // Appends what the file holds; the format is told by the content.
    bool load(const QString& path);
    // format is a GradientLoader::GradientFormat.
    bool save(const QString& path, int format);

private:
    QString mName;
    QString mDescription;
    QList<KorvaGradient> mGradients;
};

} // namespace korva

// A new empty collection; the caller owns it.
KORVADESK_COMMON_EXPORT korva::KorvaGradientCollection* createKorvaGradientCollection();

} // namespace common
} // namespace korvadesk

#endif
