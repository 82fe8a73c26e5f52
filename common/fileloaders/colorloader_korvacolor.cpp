/*
 * Stores a colour collection in the native binary format and reads it back. Both directions use
 * the shared header helpers and then stream each colour as name, description and four bytes for
 * red, green, blue and alpha. Loading gathers the records in a local list first, and saving builds
 * the whole file in memory first, so a failure on either side changes nothing.
 */
#include "fileloaders/colorloader.h"
#include "fileloaders/collectionstream.h"

#include <QFile>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {
// Must stay six characters long, the number of bytes the header helpers compare and write.
const char kMagic[] = "krxclr";
// Two empty strings (a 32-bit length each) and four colour bytes.
constexpr qint64 kMinColorRecordSize = 4 + 4 + 4;
} // namespace

bool ColorLoader::checkKorvaColorHeader(const QString& fileName)
{
    return collectionstream::fileStartsWith(fileName, kMagic);
}

bool ColorLoader::loadKorvaColor(const QString& fileName, KorvaColorCollection& collection)
{
    QFile file;
    if (!collectionstream::openFile(fileName, &file))
        return false;
    QDataStream in(&file);
    QString name;
    QString description;
    qint32 count = 0;
    if (!collectionstream::readHead(in, kMagic, kMinColorRecordSize, &name, &description, &count))
        return false;

    // Everything is read before the collection changes, so a truncated file
    // leaves it as it was.
    QList<korva::KorvaColor> colors;
    // readHead has already bounded count by the bytes left, at 12 per record, so a forged count
    // cannot ask for a huge reservation.
    colors.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QString colorName;
        QString colorDescription;
        quint8 red = 0, green = 0, blue = 0, alpha = 0;
        in >> colorName >> colorDescription >> red >> green >> blue >> alpha;
        if (in.status() != QDataStream::Ok)
            return false;
        korva::KorvaColor color;
        color.setName(colorName);
        color.setDescription(colorDescription);
        color.setColor(red, green, blue, alpha);
        colors.append(color);
    }

    // Name and description are replaced, but the colours go after those already there.
    collection.setName(name);
    collection.setDescription(description);
    collection.colors().append(colors);
    return true;
}

bool ColorLoader::saveKorvaColor(const QString& fileName, KorvaColorCollection& collection)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    collectionstream::writeHeader(out, kMagic);
    const QList<korva::KorvaColor>& colors = collection.colors();
    // These fields directly follow the header and must keep the order in which readHead takes
    // them.
    out << collection.name() << collection.description() << qint32(colors.size());
    for (const korva::KorvaColor& color : colors) {
        const QColor c = color.color();
        out << color.name() << color.description() << quint8(c.red()) << quint8(c.green()) << quint8(c.blue())
            << quint8(c.alpha());
    }
    return out.status() == QDataStream::Ok && collectionstream::saveBytes(fileName, bytes);
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
