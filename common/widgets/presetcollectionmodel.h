#ifndef KORVADESK_COMMON_WIDGETS_PRESETCOLLECTIONMODEL_H
#define KORVADESK_COMMON_WIDGETS_PRESETCOLLECTIONMODEL_H

#include "korvadesk_common_global.h"

#include <QAbstractListModel>

namespace korvadesk {
namespace common {
namespace widgets {

// The list model that the gradient and colour collection models share: one
// row per item of the attached collection, read straight from it. Subclasses
// only say how to reach and change their items.
class KORVADESK_COMMON_EXPORT PresetCollectionModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum CommonRoles {
        NameRole = Qt::UserRole + 1,
        DescriptionRole = Qt::UserRole + 2
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The rich-text tool tip of an item; name and description are escaped.
    static QString toolTipText(const QString& name, const QString& description, const QString& unnamed);

protected:
    explicit PresetCollectionModel(QObject* parent);

    virtual bool hasCollection() const = 0;
    virtual int itemCount() const = 0;
    // The highest role that the subclass answers.
    virtual int lastRole() const = 0;
    // Values of the user roles; an invalid QVariant for roles it does not know.
    virtual QVariant itemValue(int row, int role) const = 0;
    // Stores a user-role value; false for roles it does not know.
    virtual bool setItemValue(int row, int role, const QVariant& value) = 0;
    virtual void insertDefaultItems(int row, int count) = 0;
    virtual void removeItem(int row) = 0;
    virtual QString unnamedText() const = 0;

    // Whether the index is one of this model's rows.
    bool isItemIndex(const QModelIndex& index) const;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
