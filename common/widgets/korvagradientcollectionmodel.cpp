/*
 * Presents a borrowed KorvaGradientCollection as list rows and paints a small preview of a row.
 * Reads turn a gradient's properties into plain variants, and writes turn them back and store them
 * in the attached collection itself. Both directions must agree on the form of each role: enums
 * travel as int and stops as text. Appending announces its rows, while the insert and remove hooks
 * leave row signals to their caller.
 */
#include "widgets/korvagradientcollectionmodel.h"

#include "widgets/presetpainting.h"

#include <QLinearGradient>
#include <QPainter>

namespace korvadesk {
namespace common {
namespace widgets {

using korva::KorvaGradient;
using korva::KorvaGradientCollection;

KorvaGradientCollectionModel::KorvaGradientCollectionModel(QObject* parent)
    : PresetCollectionModel(parent)
{
}

void KorvaGradientCollectionModel::setGradientCollection(KorvaGradientCollection* collection)
{
    mCollection = collection;
}

KorvaGradientCollection* KorvaGradientCollectionModel::gradientCollection() const
{
    return mCollection;
}

void KorvaGradientCollectionModel::appendGradient(const KorvaGradient& gradient)
{
    if (!mCollection)
        return;
    const int n = mCollection->gradients().size();
    // The new row's index is the old size, so it has to be read before the append, and the list
    // may change only between the begin and end calls.
    beginInsertRows(QModelIndex(), n, n);
    mCollection->gradients().append(gradient);
    endInsertRows();
}

void KorvaGradientCollectionModel::appendGradients(const KorvaGradientCollection& collection)
{
    if (!mCollection || collection.gradients().isEmpty())
        return;
    // A copy first: the other collection may be the attached one.
    const QList<KorvaGradient> added = collection.gradients();
    const int n = mCollection->gradients().size();
    // With 4 gradients attached and 3 added, rows 4 to 6 are announced, the last one included.
    beginInsertRows(QModelIndex(), n, n + added.size() - 1);
    mCollection->gradients().append(added);
    endInsertRows();
}

QImage KorvaGradientCollectionModel::generateThumbnail(int row) const
{
    // Unlike itemValue, this checks the collection and the row itself, so it can be called with
    // any row number.
    if (!mCollection || row < 0 || row >= mCollection->gradients().size())
        return QImage();
    QImage image(32, 32, QImage::Format_ARGB32);
    QPainter painter(&image);
    // A new QImage has undefined pixels. Source mode overwrites them, alpha included, where
    // blending would mix them into the checkerboard.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), QBrush(presetCheckerboardTile()));
    // Back to blending, so that the checkerboard shows through stops that are not opaque.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The axis runs from (4, 4) to (28, 28), so the point (16, 16) lies halfway along it. Beyond
    // either end the default pad spread continues the end colour into the corner. Only the stops
    // are taken from the row: its type, angle, spread and distances do not alter the preview.
    QLinearGradient gradient(4, 4, 28, 28);
    gradient.setStops(mCollection->gradients().at(row).stops());
    painter.fillRect(image.rect(), QBrush(gradient));
    return image;
}

bool KorvaGradientCollectionModel::hasCollection() const
{
    return mCollection != nullptr;
}

int KorvaGradientCollectionModel::itemCount() const
{
    return mCollection ? mCollection->gradients().size() : 0;
}

int KorvaGradientCollectionModel::lastRole() const
{
    // The highest role number of the enum; a role added after StopsRole has to be returned here
    // instead.
    return StopsRole;
}

QVariant KorvaGradientCollectionModel::itemValue(int row, int role) const
{
    const KorvaGradient& gradient = mCollection->gradients().at(row);
    switch (role) {
    case NameRole: return gradient.name();
    case DescriptionRole: return gradient.description();
    case TypeRole: return int(gradient.type());
    case SpreadRole: return int(gradient.spreadBehaviour());
    case AngleRole: return gradient.angle();
    case DistanceRole: return gradient.distance();
    case FocalDistanceRole: return gradient.focalDistance();
    // Stops leave as text and come back through stringToStops in setItemValue, so the two
    // conversions have to keep matching.
    case StopsRole: return KorvaGradient::stopsToString(gradient.stops());
    default: return QVariant();
    }
}

bool KorvaGradientCollectionModel::setItemValue(int row, int role, const QVariant& value)
{
    // A reference into the list, so the setters below change the stored gradient and not a copy.
    KorvaGradient& gradient = mCollection->gradients()[row];
    switch (role) {
    case NameRole: gradient.setName(value.toString()); return true;
    case DescriptionRole: gradient.setDescription(value.toString()); return true;
    case TypeRole: gradient.setType(static_cast<KorvaGradient::Type>(value.toInt())); return true;
    case SpreadRole: gradient.setSpreadBehaviour(static_cast<KorvaGradient::SpreadBehaviour>(value.toInt())); return true;
    case AngleRole: gradient.setAngle(value.toDouble()); return true;
    case DistanceRole: gradient.setDistance(value.toDouble()); return true;
    case FocalDistanceRole: gradient.setFocalDistance(value.toDouble()); return true;
    case StopsRole: gradient.setStops(KorvaGradient::stringToStops(value.toString())); return true;
    default: return false;
    }
}

void KorvaGradientCollectionModel::insertDefaultItems(int row, int count)
{
    for (int i = 0; i < count; ++i)
        mCollection->gradients().insert(row, KorvaGradient());
}

void KorvaGradientCollectionModel::removeItem(int row)
{
    mCollection->gradients().removeAt(row);
}

QString KorvaGradientCollectionModel::unnamedText() const
{
    return tr("Unnamed");
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
