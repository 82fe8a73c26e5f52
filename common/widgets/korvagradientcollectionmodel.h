#ifndef KORVADESK_COMMON_WIDGETS_KORVAGRADIENTCOLLECTIONMODEL_H
#define KORVADESK_COMMON_WIDGETS_KORVAGRADIENTCOLLECTIONMODEL_H

#include "korva/korvagradientcollection.h"
#include "widgets/presetcollectionmodel.h"

#include <QImage>

namespace korvadesk {
namespace common {
namespace widgets {

// A gradient collection as a flat list model; the collection is not owned.
class KORVADESK_COMMON_EXPORT KorvaGradientCollectionModel : public PresetCollectionModel
{
    Q_OBJECT

public:
    enum Roles {
        NameRole = Qt::UserRole + 1,
        DescriptionRole = Qt::UserRole + 2,
        TypeRole = Qt::UserRole + 3,
        SpreadRole = Qt::UserRole + 4,
        AngleRole = Qt::UserRole + 5,
        DistanceRole = Qt::UserRole + 6,
        FocalDistanceRole = Qt::UserRole + 7,
        StopsRole = Qt::UserRole + 8
    };

    explicit KorvaGradientCollectionModel(QObject* parent = nullptr);

    void setGradientCollection(korva::KorvaGradientCollection* collection);
    korva::KorvaGradientCollection* gradientCollection() const;

    void appendGradient(const korva::KorvaGradient& gradient);
    void appendGradients(const korva::KorvaGradientCollection& collection);

    // A 32 x 32 diagonal preview of the row's stops over a checkerboard;
    // null for a row outside the list.
    QImage generateThumbnail(int row) const;

protected:
    bool hasCollection() const override;
    int itemCount() const override;
    int lastRole() const override;
    QVariant itemValue(int row, int role) const override;
    bool setItemValue(int row, int role, const QVariant& value) override;
    void insertDefaultItems(int row, int count) override;
    void removeItem(int row) override;
    QString unnamedText() const override;

private:
    korva::KorvaGradientCollection* mCollection = nullptr;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
