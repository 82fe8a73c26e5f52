#ifndef KORVADESK_COMMON_WIDGETS_KORVACOLORCOLLECTIONMODEL_H
#define KORVADESK_COMMON_WIDGETS_KORVACOLORCOLLECTIONMODEL_H

#include "korva/korvacolorcollection.h"
#include "widgets/presetcollectionmodel.h"

#include <QImage>

namespace korvadesk {
namespace common {
namespace widgets {

// A colour collection as a flat list model; the collection is not owned.
class KORVADESK_COMMON_EXPORT KorvaColorCollectionModel : public PresetCollectionModel
{
    Q_OBJECT

public:
    enum Roles {
        NameRole = Qt::UserRole + 1,
        DescriptionRole = Qt::UserRole + 2,
        ColorRole = Qt::UserRole + 3
    };

    explicit KorvaColorCollectionModel(QObject* parent = nullptr);

    void setColorCollection(korva::KorvaColorCollection* collection);
    korva::KorvaColorCollection* colorCollection() const;

    void appendColor(const korva::KorvaColor& color);
    void appendColors(const korva::KorvaColorCollection& collection);

    // Colours have no thumbnail of their own: always a null image.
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
    korva::KorvaColorCollection* mCollection = nullptr;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
