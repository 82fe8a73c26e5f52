/*
 * Keeps a list of gradients under a name and a description, and passes itself to GradientLoader
 * for reading and writing files. The list is exposed by reference, so callers edit it in place.
 */
#include "korva/korvagradientcollection.h"

#include "fileloaders/gradientloader.h"

namespace korvadesk {
namespace common {

korva::KorvaGradientCollection* createKorvaGradientCollection()
{
    return new korva::KorvaGradientCollection();
}

namespace korva {

KorvaGradientCollection::KorvaGradientCollection() = default;
KorvaGradientCollection::~KorvaGradientCollection() = default;

QString KorvaGradientCollection::name() const { return mName; }
QString KorvaGradientCollection::description() const { return mDescription; }
// The reference points into this collection and must not be used after the collection is gone.
QList<KorvaGradient>& KorvaGradientCollection::gradients() { return mGradients; }
const QList<KorvaGradient>& KorvaGradientCollection::gradients() const { return mGradients; }

void KorvaGradientCollection::setName(const QString& name) { mName = name; }
void KorvaGradientCollection::setDescription(const QString& description) { mDescription = description; }

bool KorvaGradientCollection::load(const QString& path)
{
    return fileloaders::GradientLoader::load(path, *this);
}

bool KorvaGradientCollection::save(const QString& path, int format)
{
    // The cast does no range check, so format must already be a valid GradientFormat number.
    return fileloaders::GradientLoader::save(path, *this,
                                             static_cast<fileloaders::GradientLoader::GradientFormat>(format));
}

} // namespace korva
} // namespace common
} // namespace korvadesk
