/*
 * Turns row and role requests from item views into calls on the subclass's virtual methods,
 * holding no items itself. Reads and writes pass isItemIndex first, then a role check, with the
 * tool tip handled apart because it is built here. Row changes are checked, then carried out by
 * the subclass between the begin and end calls that keep views in step.
 */
#include "widgets/presetcollectionmodel.h"

namespace korvadesk {
namespace common {
namespace widgets {

PresetCollectionModel::PresetCollectionModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

QString PresetCollectionModel::toolTipText(const QString& name, const QString& description, const QString& unnamed)
{
    QString text = QStringLiteral("<p style='white-space:pre'>");
    if (name.isEmpty())
        text += QStringLiteral("<i>&lt;") + unnamed.toHtmlEscaped() + QStringLiteral("&gt;</i>");
    else
        text += QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b>");
    if (!description.isEmpty())
        text += QStringLiteral(" &mdash; <i>") + description.toHtmlEscaped() + QStringLiteral("</i>");
    return text + QStringLiteral("</p>");
}

// hasCollection() is asked before itemCount(), here and in the other methods, so itemCount() may
// rely on a collection being attached.
bool PresetCollectionModel::isItemIndex(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.column() == 0 && !index.parent().isValid()
        && hasCollection() && index.row() >= 0 && index.row() < itemCount();
}

int PresetCollectionModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: items have no children.
    if (parent.isValid() || !hasCollection())
        return 0;
    return itemCount();
}

QVariant PresetCollectionModel::data(const QModelIndex& index, int role) const
{
    if (!isItemIndex(index))
        return QVariant();
    if (role == Qt::ToolTipRole)
        return toolTipText(itemValue(index.row(), NameRole).toString(),
                           itemValue(index.row(), DescriptionRole).toString(), unnamedText());
    if (role <= Qt::UserRole || role > lastRole())
        return QVariant();
    return itemValue(index.row(), role);
}

bool PresetCollectionModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isItemIndex(index))
        return false;
    // The tool tip is derived from name and description; writing it is
    // accepted and ignored so that a dragged item's role map (which holds the
    // tool tip first) is written back whole by setItemData.
    if (role != Qt::ToolTipRole) {
        if (role <= Qt::UserRole || role > lastRole())
            return false;
        if (!setItemValue(index.row(), role, value))
            return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

// Qt's default gathers only roles below Qt::UserRole; this one goes on to lastRole(), so that a
// dragged item carries its name, description and other user roles.
QMap<int, QVariant> PresetCollectionModel::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles;
    for (int role = 0; role <= lastRole(); ++role) {
        const QVariant value = data(index, role);
        if (value.isValid())
            roles.insert(role, value);
    }
    return roles;
}

Qt::DropActions PresetCollectionModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool PresetCollectionModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (!hasCollection() || parent.isValid() || row < 0 || count < 0 || row > itemCount())
        return false;
    if (count == 0)
        return true;
    // The range is inclusive: row 2 with count 3 announces 2 to 4. A count of 0 would put the end
    // before the start, hence the return above. A row equal to itemCount() appends.
    beginInsertRows(QModelIndex(), row, row + count - 1);
    insertDefaultItems(row, count);
    endInsertRows();
    return true;
}

bool PresetCollectionModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The sum is taken in 64 bits, as a large count could overflow int and slip past the test.
    if (!hasCollection() || parent.isValid() || row < 0 || count < 0 || qint64(row) + count > itemCount())
        return false;
    if (count == 0)
        return true;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // From the end, so that the rows still to go keep their numbers: for 2 to 4 it removes 4, 3,
    // 2.
    for (int i = row + count - 1; i >= row; --i)
        removeItem(i);
    endRemoveRows();
    return true;
}

Qt::ItemFlags PresetCollectionModel::flags(const QModelIndex& index) const
{
    // The root is no item: it only takes drops between rows (the item-model
    // contract allows nothing else there).
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Items lack the drop flag, so a drop goes between rows and not onto an item.
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
