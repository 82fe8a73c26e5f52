#ifndef INSTALLEDFAMILY_H
#define INSTALLEDFAMILY_H

#include <QString>
#include <QStringList>

// Whether `listed`, names as the font database lists them, holds the family
// with a foundry. A family that more than one foundry provides is listed
// only so ("Nimbus Sans [urw]"), never plainly, and the database does not
// count it installed under its plain name, though a font asking for that
// name gets it. `family` may name a foundry of its own, which need not be
// the listed one. Case is not significant, as for font matching.
bool isListedWithFoundry(const QString& family, const QStringList& listed);

// Whether the system's fonts hold the family: as the font database finds it,
// or listed with a foundry.
bool isFamilyInstalled(const QString& family);

#endif
