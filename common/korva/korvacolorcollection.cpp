/*
 * Keeps a name, a description and a list of colours in memory and hands itself to ColorLoader for
 * file access, so no format knowledge sits here.
 */
#include "korva/korvacolorcollection.h"

#include "fileloaders/colorloader.h"

namespace korvadesk {
namespace common {
namespace korva {

KorvaColorCollection::KorvaColorCollection() = default;
KorvaColorCollection::~KorvaColorCollection() = default;

QString KorvaColorCollection::name() const { return mName; }
QString KorvaColorCollection::description() const { return mDescription; }
// Gives out the member list itself, so edits through the reference change the collection directly.
QList<KorvaColor>& KorvaColorCollection::colors() { return mColors; }
const QList<KorvaColor>& KorvaColorCollection::colors() const { return mColors; }

void KorvaColorCollection::setName(const QString& name) { mName = name; }
void KorvaColorCollection::setDescription(const QString& description) { mDescription = description; }

bool KorvaColorCollection::load(const QString& path)
{
    return fileloaders::ColorLoader::load(path, *this);
}

bool KorvaColorCollection::save(const QString& path, int format)
{
    // The header declares a plain int, which spares its includers the loader's header.
    return fileloaders::ColorLoader::save(path, *this, static_cast<fileloaders::ColorLoader::ColorFormat>(format));
}

} // namespace korva
} // namespace common
} // namespace korvadesk
