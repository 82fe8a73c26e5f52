/*
 * Presents a list of transformation entries, held elsewhere, to Qt views as checkable rows and
 * edits it in place. While mList is null the model reports no rows and refuses edits. Insertions
 * and removals are bracketed by Qt's begin and end calls so that attached views stay in step,
 * while a move is reported as changed data in two rows.
 */
#include "window/fntgeneratortransformationslistmodel.h"

FntGeneratorTransformationsListModel::FntGeneratorTransformationsListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// The chain's owner may already be gone: nothing here may read the list.
FntGeneratorTransformationsListModel::~FntGeneratorTransformationsListModel() = default;

void FntGeneratorTransformationsListModel::setTransformationList(QList<TransformationEntry*>* list)
{
    // No model reset is signalled, so a view already attached would not learn of the new rows.
    mList = list;
}

bool FntGeneratorTransformationsListModel::isValidRow(const QModelIndex& index) const
{
    // The row is checked against the current size because an index may outlive the row it was made
    // for.
    return mList && index.isValid() && index.model() == this && index.row() < mList->size();
}

int FntGeneratorTransformationsListModel::rowCount(const QModelIndex&) const
{
    return mList ? mList->size() : 0;
}

QVariant FntGeneratorTransformationsListModel::data(const QModelIndex& index, int role) const
{
    if (!isValidRow(index))
        return QVariant();
    const TransformationEntry* entry = mList->at(index.row());
    // An entry without a transformation object keeps its row but shows nothing, not even a check
    // box.
    if (!entry || !entry->transformation)
        return QVariant();

    // Views and the style keep what is returned here for a while, possibly
    // past the unloading of the plug-in: hand out copies of its texts.
    switch (role) {
    case Qt::DisplayRole: {
        const QHash<QString, QString> info = entry->transformation->info();
        const auto name = info.constFind(QString::fromLatin1(TransformationInfoKey::Name));
        return name != info.constEnd() ? copyPluginText(*name) : tr("Unnamed Transformation");
    }
    case Qt::ToolTipRole: {
        const QHash<QString, QString> info = entry->transformation->info();
        const auto description = info.constFind(QString::fromLatin1(TransformationInfoKey::Description));
        return description != info.constEnd() ? copyPluginText(*description) : tr("No description availiable");
    }
    case Qt::CheckStateRole:
        return int(entry->disabled ? Qt::Unchecked : Qt::Checked);
    default:
        return QVariant();
    }
}

bool FntGeneratorTransformationsListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isValidRow(index) || role != Qt::CheckStateRole)
        return false;
    TransformationEntry* entry = mList->at(index.row());
    if (!entry)
        return false;
    // A check state arrives as a number: Qt::Unchecked is 0 and disables the entry, a non-zero
    // state enables it.
    entry->disabled = !value.toBool();
    emit dataChanged(index, index, QVector<int>());
    emit itemToggled(index);
    return true;
}

QVariant FntGeneratorTransformationsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    return orientation == Qt::Horizontal ? QStringLiteral("Column %1").arg(section)
                                         : QStringLiteral("Row %1").arg(section);
}

bool FntGeneratorTransformationsListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (!mList || row < 0 || row >= mList->size() || count < 1)
        return false;
    // Added in 64 bits, since row + count may exceed int. A count past the end is cut: with 5
    // entries, row 3 and count 10 give min(4, 12) = 4, so rows 3 and 4 go.
    const int last = int(qMin<qint64>(mList->size() - 1, qint64(row) + count - 1));
    beginRemoveRows(parent, row, last);
    // Runs backwards so that the rows still to be deleted keep their positions.
    for (int i = last; i >= row; --i)
        delete mList->takeAt(i);
    endRemoveRows();
    return true;
}

Qt::ItemFlags FntGeneratorTransformationsListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

bool FntGeneratorTransformationsListModel::moveUp(const QModelIndex& index)
{
    if (!mList || !index.isValid())
        return false;
    const int row = index.row();
    if (row < 1 || row >= mList->size())
        return false;
    mList->move(row, row - 1);
    // Persistent indexes stay at their row numbers, so a view's selection does not follow the
    // moved entry; the caller has to move it.
    emit dataChanged(this->index(row - 1, 0), this->index(row, 0), QVector<int>());
    return true;
}

bool FntGeneratorTransformationsListModel::moveDown(const QModelIndex& index)
{
    if (!mList || !index.isValid())
        return false;
    const int row = index.row();
    // With 3 entries, rows 0 and 1 can move down; with one entry the limit is -1, which refuses
    // row 0.
    if (row < 0 || row > mList->size() - 2)
        return false;
    mList->move(row, row + 1);
    emit dataChanged(this->index(row, 0), this->index(row + 1, 0), QVector<int>());
    return true;
}

bool FntGeneratorTransformationsListModel::insert(const QString& id)
{
    // Tested before the entry is created: the other overload leaves a refused entry with its
    // caller, and here nobody would delete it.
    if (!mList || mList->size() >= MaximumChainLength)
        return false;
    return insert(new TransformationEntry(id));
}

bool FntGeneratorTransformationsListModel::insert(TransformationEntry* entry)
{
    if (!mList || !entry || mList->size() >= MaximumChainLength)
        return false;
    const int row = mList->size();
    beginInsertRows(QModelIndex(), row, row);
    mList->append(entry);
    endInsertRows();
    return true;
}
