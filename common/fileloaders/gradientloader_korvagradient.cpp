/*
 * Reads and writes the Korva gradient file, a binary QDataStream of collection name, description
 * and count, followed by one variable-length record per gradient. Each record holds its fixed
 * fields, ending in a stop count, and then its stops. Nothing marks the fields, so loader and
 * saver must keep the same order and widths, and a change to one needs the same change in the
 * other.
 */
#include "fileloaders/gradientloader.h"
#include "fileloaders/collectionstream.h"

#include <QFile>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {
// GradientLoader::checkHeader tests for the same six characters; both places must agree.
const char kMagic[] = "krxgrd";
// Two empty strings, type, spread, three doubles and the stop count.
constexpr qint64 kMinGradientRecordSize = 4 + 4 + 4 + 4 + 8 + 8 + 8 + 4;
// Position and four colour bytes.
constexpr qint64 kStopRecordSize = 8 + 4;
} // namespace

bool GradientLoader::loadKorvaGradient(const QString& fileName, KorvaGradientCollection& collection)
{
    QFile file;
    if (!collectionstream::openFile(fileName, &file))
        return false;
    QDataStream in(&file);
    QString name;
    QString description;
    qint32 count = 0;
    if (!collectionstream::readHead(in, kMagic, kMinGradientRecordSize, &name, &description, &count))
        return false;

    // Everything is read before the collection changes, so a truncated file
    // leaves it as it was. Read gradients keep the has-geometry default (true):
    // the file does not store that flag.
    QList<korva::KorvaGradient> gradients;
    gradients.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QString gradientName;
        QString gradientDescription;
        qint32 type = 0, spread = 0, stopCount = 0;
        double angle = 0.0, distance = 0.0, focalDistance = 0.0;
        in >> gradientName >> gradientDescription >> type >> spread >> angle >> distance >> focalDistance >> stopCount;
        // The stop count comes from the file, so it is compared with the data at 12 bytes per stop
        // before reserve allocates memory for it. Three stops, for example, need 36 bytes.
        if (in.status() != QDataStream::Ok || !collectionstream::countFits(in, stopCount, kStopRecordSize))
            return false;
        QVector<QPair<double, QColor>> stops;
        stops.reserve(stopCount);
        for (qint32 s = 0; s < stopCount; ++s) {
            double position = 0.0;
            quint8 red = 0, green = 0, blue = 0, alpha = 0;
            in >> position >> red >> green >> blue >> alpha;
            stops.append(qMakePair(position, QColor(red, green, blue, alpha)));
        }
        // A stream error stays set until it is reset, so one test after the loop covers every stop
        // read in it.
        if (in.status() != QDataStream::Ok)
            return false;
        korva::KorvaGradient gradient;
        gradient.setName(gradientName);
        gradient.setDescription(gradientDescription);
        gradient.setType(static_cast<korva::KorvaGradient::Type>(type));
        gradient.setSpreadBehaviour(static_cast<korva::KorvaGradient::SpreadBehaviour>(spread));
        gradient.setAngle(angle);
        gradient.setDistance(distance);
        gradient.setFocalDistance(focalDistance);
        gradient.setStops(stops);
        gradients.append(gradient);
    }

    // Name and description replace those of the collection, while the gradients are added behind
    // the ones already there.
    collection.setName(name);
    collection.setDescription(description);
    collection.gradients().append(gradients);
    return true;
}

bool GradientLoader::saveKorvaGradient(const QString& fileName, KorvaGradientCollection& collection)
{
    // The whole file is built in memory first; if the stream reports an error, saveBytes is not
    // called.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    collectionstream::writeHeader(out, kMagic);
    const QList<korva::KorvaGradient>& gradients = collection.gradients();
    out << collection.name() << collection.description() << qint32(gradients.size());
    for (const korva::KorvaGradient& gradient : gradients) {
        const QVector<QPair<double, QColor>> stops = gradient.stops();
        out << gradient.name() << gradient.description() << qint32(gradient.type())
            << qint32(gradient.spreadBehaviour()) << gradient.angle() << gradient.distance() << gradient.focalDistance()
            << qint32(stops.size());
        for (const auto& stop : stops) {
            const QColor& c = stop.second;
            // QColor returns its channels as int. Without the quint8 casts each would take four
            // bytes, and the stop would no longer match the 12-byte record the loader reads.
            out << stop.first << quint8(c.red()) << quint8(c.green()) << quint8(c.blue()) << quint8(c.alpha());
        }
    }
    return out.status() == QDataStream::Ok && collectionstream::saveBytes(fileName, bytes);
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
