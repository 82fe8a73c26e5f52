/*
 * Presents a borrowed KorvaColorCollection as list rows by filling in the hooks of
 * PresetCollectionModel: row count, reads and writes by role, insertion and removal. Reads and
 * edits go straight to the attached collection, so a change needs no separate step to reach it.
 * The append methods announce their new rows themselves, while the insert and remove hooks change
 * the list without any row signal.
 */
#include "widgets/korvacolorcollectionmodel.h"

namespace korvadesk {
namespace common {
namespace widgets {

using korva::KorvaColor;
using korva::KorvaColorCollection;

KorvaColorCollectionModel::KorvaColorCollectionModel(QObject* parent)
    : PresetCollectionModel(parent)
{
}

void KorvaColorCollectionModel::setColorCollection(KorvaColorCollection* collection)
{
    mCollection = collection;
}

KorvaColorCollection* KorvaColorCollectionModel::colorCollection() const
{
    return mCollection;
}

void KorvaColorCollectionModel::appendColor(const KorvaColor& color)
{
    if (!mCollection)
        return;
    const int n = mCollection->colors().size();
    beginInsertRows(QModelIndex(), n, n);
    mCollection->colors().append(color);
    endInsertRows();
}

void KorvaColorCollectionModel::appendColors(const KorvaColorCollection& collection)
{
    if (!mCollection || collection.colors().isEmpty())
        return;
    // A copy first: the other collection may be the attached one.
    const QList<KorvaColor> added = collection.colors();
    const int n = mCollection->colors().size();
    // The last row is inclusive: 2 colours added to 3 announce rows 3 to 4. An empty addition
    // would put the last row before the first, hence the early return.
    beginInsertRows(QModelIndex(), n, n + added.size() - 1);
    mCollection->colors().append(added);
    endInsertRows();
}

QImage KorvaColorCollectionModel::generateThumbnail(int) const
{
    return QImage();
}

bool KorvaColorCollectionModel::hasCollection() const
{
    return mCollection != nullptr;
}

int KorvaColorCollectionModel::itemCount() const
{
    return mCollection ? mCollection->colors().size() : 0;
}

int KorvaColorCollectionModel::lastRole() const
{
    return ColorRole;
}

QVariant KorvaColorCollectionModel::itemValue(int row, int role) const
{
    // Needs an attached collection and a row below itemCount(); neither is tested here.
    const KorvaColor& color = mCollection->colors().at(row);
    switch (role) {
    case NameRole: return color.name();
    case DescriptionRole: return color.description();
    case ColorRole: return color.color();
    default: return QVariant();
    }
}

bool KorvaColorCollectionModel::setItemValue(int row, int role, const QVariant& value)
{
    KorvaColor& color = mCollection->colors()[row];
    switch (role) {
    case NameRole: color.setName(value.toString()); return true;
    case DescriptionRole: color.setDescription(value.toString()); return true;
    // True means that the role is known: a value that cannot become a colour stores an invalid
    // QColor.
    case ColorRole: color.setColor(value.value<QColor>()); return true;
    default: return false;
    }
}

void KorvaColorCollectionModel::insertDefaultItems(int row, int count)
{
    // Each default goes in at the same row and pushes the earlier ones down, which is harmless as
    // they are all alike.
    for (int i = 0; i < count; ++i)
        mCollection->colors().insert(row, KorvaColor());
}

void KorvaColorCollectionModel::removeItem(int row)
{
    mCollection->colors().removeAt(row);
}

QString KorvaColorCollectionModel::unnamedText() const
{
    return tr("Unnamed");
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
