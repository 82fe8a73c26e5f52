#ifndef FNTGENERATORTRANSFORMATIONSLISTMODEL_H
#define FNTGENERATORTRANSFORMATIONSLISTMODEL_H

#include "engine/pluginregistry.h"

#include <QAbstractListModel>
#include <QList>

// One transformation chain of a generator as a list of checkable rows. The
// model works on the chain in place: it creates the entries it inserts and
// deletes the entries it removes, but the chain and its entries belong to
// the chain's owner, so the model's own destruction touches neither.
class FntGeneratorTransformationsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit FntGeneratorTransformationsListModel(QObject* parent = nullptr);
    ~FntGeneratorTransformationsListModel() override;

    // Set once, before the model is given to a view.
    void setTransformationList(QList<TransformationEntry*>* list);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Swap the entry with its neighbour; false when there is none.
    bool moveUp(const QModelIndex& index);
    bool moveDown(const QModelIndex& index);
    // Appends a new entry made from the plug-in id; false (nothing made)
    // once the chain holds as many entries as a template can keep.
    bool insert(const QString& id);
    // Appends the entry; the chain's owner owns it from now on. False, and
    // the caller keeps the entry, when the chain is full.
    bool insert(TransformationEntry* entry);

signals:
    void itemToggled(QModelIndex index);

private:
    bool isValidRow(const QModelIndex& index) const;

    QList<TransformationEntry*>* mList = nullptr;
};

#endif
