/*
 * Looks a font family up in Qt's font database, then among the listed names that carry a foundry.
 */
#include "window/installedfamily.h"

#include <QFontDatabase>

namespace {

// "Name [foundry]" without its foundry; any other name as it is.
QStringRef withoutFoundry(const QString& name)
{
    // In "Nimbus Sans [urw]" the bracket text starts at 11, leaving "Nimbus Sans". The result
    // points into `name`, which must outlive it.
    const int open = name.lastIndexOf(QLatin1String(" ["));
    if (open <= 0 || !name.endsWith(QLatin1Char(']')))
        return QStringRef(&name);
    return name.leftRef(open).trimmed();
}

} // namespace

bool isListedWithFoundry(const QString& family, const QStringList& listed)
{
    const QStringRef wanted = withoutFoundry(family);
    if (wanted.isEmpty())
        return false;
    for (const QString& name : listed) {
        const QStringRef plain = withoutFoundry(name);
        // Differing sizes mean a foundry was cut off; plainly listed names do not count.
        if (plain.size() != name.size() && plain.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isFamilyInstalled(const QString& family)
{
    const QFontDatabase database;
    return database.hasFamily(family) || isListedWithFoundry(family, database.families());
}
