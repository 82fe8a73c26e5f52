/*
 * Reads and writes version-3 gradient files: a signature, a version and a count, then for each
 * gradient its name, its colour stops, its opacity stops and six trailing bytes. Loading turns the
 * stop records into QColors and opacities, collects them in PhotoshopStopLists and lets assemble()
 * produce the final stops. Saving must call photoshopV3Writable before photoshopV3File, because
 * the latter narrows counts and positions without testing them. Both directions keep QDataStream's
 * default big-endian order.
 */
#include "fileloaders/collectionstream.h"
#include "fileloaders/gradientloader.h"
#include "fileloaders/gradientloader_p.h"
#include "fileloaders/photoshopstops.h"

#include <QFile>
#include <QTextCodec>
#include <cmath>
#include <cstring>
#include <limits>

namespace korvadesk {
namespace common {
namespace fileloaders {

using photoshop::PhotoshopColors;
using photoshop::PhotoshopStopLists;

namespace {

constexpr quint16 kVersion = 3;
constexpr qint64 kColorStopSize = 20;
constexpr qint64 kOpacityStopSize = 10;
constexpr int kTrailerSize = 6;
constexpr int kMaxNameBytes = 255;

// Names are read as UTF-8; bytes that are not UTF-8 (older files wrote
// their code page) are taken as Latin-1 rather than lost.
QString decodeName(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // A name that ends inside a multi-byte character has remainingChars above 0, so it is taken as
    // Latin-1 too.
    return state.invalidChars == 0 && state.remainingChars == 0 ? text : QString::fromLatin1(bytes);
}

// The name as UTF-8, cut to 255 bytes at a character boundary.
QByteArray encodeName(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() > kMaxNameBytes) {
        int cut = kMaxNameBytes;
        // The byte at the cut is the first one dropped; while it is a continuation byte
        // (10xxxxxx), the cut would split a character. With 254 ASCII letters and a two-byte "é",
        // byte 255 is a continuation, so the cut moves to 254 and the whole "é" goes.
        while (cut > 0 && (uchar(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

QColor stopColor(quint16 model, const quint16 c[4], quint16 type, const QColor& previous, PhotoshopColors& colors)
{
    // Types 1 and 2 are fixed colours and ignore the model and its components; other types go by
    // the model.
    if (type == 1)
        return QColor(0, 0, 0);
    if (type == 2)
        return QColor(255, 255, 255);
    switch (model) {
    case 0:
        return QColor::fromRgbF(c[0] / 65535.0, c[1] / 65535.0, c[2] / 65535.0);
    case 1:
        return QColor::fromHsvF(c[0] / 65535.0, c[1] / 65535.0, c[2] / 65535.0);
    case 2: {
        unsigned char bytes[4];
        double ink[4];
        for (int i = 0; i < 4; ++i) {
            // Components are stored inverted: 65535 gives byte 0 and ink 0.0, while 0 gives byte
            // 255 and ink 1.0.
            bytes[i] = photoshop::clampToByte(255.0 - c[i] * 255.0 / 65535.0);
            ink[i] = 1.0 - c[i] / 65535.0;
        }
        return colors.cmyk(bytes, ink);
    }
    case 3: {
        // Lightness runs from 0 to 10000, and 10000 * 0.0255 is 255. The other two are signed
        // hundredths in an unsigned field, hence the cast; adding 12800 moves 0 to 128 and -12800
        // to 0.
        const unsigned char bytes[3] = {photoshop::clampToByte(c[0] * 0.0255),
                                        photoshop::clampToByte(std::trunc((qint16(c[1]) + 12800) / 100.0)),
                                        photoshop::clampToByte(std::trunc((qint16(c[2]) + 12800) / 100.0))};
        return colors.lab(bytes);
    }
    case 4: {
        const int level = photoshop::clampToByte(c[0] * 0.0255);
        return QColor(level, level, level);
    }
    default:
        // An unknown model repeats the colour of the stop before it instead of failing the file.
        return previous;
    }
}

} // namespace

namespace gradientformats {

qint32 photoshopLocation(double position)
{
    // The limits are tested before the cast, since converting an out-of-range double to an integer
    // is undefined. A NaN would pass both tests, which is why callers check for finite positions
    // first. For example 0.3 gives 1228.8 and is stored as 1228.
    const double location = std::trunc(4096.0 * position);
    if (location <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    if (location >= 2147483647.0)
        return std::numeric_limits<qint32>::max();
    return qint32(location);
}

bool photoshopV3Writable(const QList<korva::KorvaGradient>& gradients)
{
    // Both counts go into 16-bit fields, where 65536 would be written as 0.
    if (gradients.size() > 0xFFFF)
        return false;
    for (const korva::KorvaGradient& gradient : gradients) {
        const QVector<QPair<double, QColor>> stops = gradient.stops();
        if (stops.size() > 0xFFFF)
            return false;
        for (const auto& stop : stops) {
            if (!std::isfinite(stop.first))
                return false;
        }
    }
    return true;
}

QByteArray photoshopV3File(const QList<korva::KorvaGradient>& gradients)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Written raw, because operator<< for a C string would put a length in front.
    out.writeRawData("8BGR", 4);
    out << kVersion << quint16(gradients.size());
    for (const korva::KorvaGradient& gradient : gradients) {
        const QByteArray name = encodeName(gradient.name());
        out << quint8(name.size());
        out.writeRawData(name.constData(), name.size());
        const QVector<QPair<double, QColor>> stops = gradient.stops();
        out << quint16(stops.size());
        for (const auto& stop : stops) {
            const QColor& c = stop.second;
            // Multiplying by 257 spreads 0..255 exactly over 0..65535, so 255 becomes 65535. The
            // zeros around the colour are model 0 (RGB), an unused fourth component and type 0,
            // which makes stopColor use the components.
            out << photoshopLocation(stop.first) << qint32(50) << quint16(0) << quint16(c.red() * 257)
                << quint16(c.green() * 257) << quint16(c.blue() * 257) << quint16(0) << quint16(0);
        }
        // Each stop is written a second time for its alpha, so both lists have the same length and
        // positions.
        out << quint16(stops.size());
        for (const auto& stop : stops)
            out << photoshopLocation(stop.first) << qint32(50) << quint16(stop.second.alpha());
        const char trailer[kTrailerSize] = {};
        out.writeRawData(trailer, kTrailerSize);
    }
    return bytes;
}

} // namespace gradientformats

bool GradientLoader::loadPhotoshopGradientV3(const QString& fileName, KorvaGradientCollection& collection)
{
    QFile file;
    if (!collectionstream::openFile(fileName, &file))
        return false;
    QDataStream in(&file);
    char magic[4] = {};
    quint16 version = 0, count = 0;
    if (in.readRawData(magic, 4) != 4 || std::memcmp(magic, "8BGR", 4) != 0)
        return false;
    in >> version >> count;
    if (in.status() != QDataStream::Ok || version != kVersion)
        return false;

    // Everything is read before the collection changes: a truncated or
    // damaged file leaves it as it was.
    QList<korva::KorvaGradient> gradients;
    PhotoshopColors colors;
    // Kept across gradients: a stop with an unknown model may take its colour from the gradient
    // before. Records with fewer than two colour stops leave it unchanged.
    QColor previous(0, 0, 0);
    for (int g = 0; g < count; ++g) {
        quint8 nameLength = 0;
        in >> nameLength;
        QByteArray name(nameLength, Qt::Uninitialized);
        // If the length itself could not be read it is 0 and this test passes; the status check
        // after the colour count then rejects the file.
        if (in.readRawData(name.data(), nameLength) != nameLength)
            return false;
        const int zero = name.indexOf('\0');
        if (zero >= 0)
            name.truncate(zero);

        PhotoshopStopLists lists;
        quint16 colorCount = 0;
        in >> colorCount;
        // The count is held against the bytes left before the loop starts, so a damaged count
        // fails at once: 1000 stops need 20000 bytes. The 64-bit stop size keeps the product from
        // overflowing.
        if (in.status() != QDataStream::Ok || colorCount * kColorStopSize > collectionstream::bytesLeft(in))
            return false;
        for (int s = 0; s < colorCount; ++s) {
            qint32 location = 0, midpoint = 0;
            quint16 model = 0, type = 0;
            quint16 c[4] = {};
            in >> location >> midpoint >> model >> c[0] >> c[1] >> c[2] >> c[3] >> type;
            // Stops of a record too short to keep are skipped unread.
            if (colorCount < 2)
                continue;
            previous = stopColor(model, c, type, previous, colors);
            lists.addColorStop(location, midpoint, previous);
        }
        quint16 opacityCount = 0;
        in >> opacityCount;
        if (in.status() != QDataStream::Ok
            || opacityCount * kOpacityStopSize > collectionstream::bytesLeft(in))
            return false;
        for (int s = 0; s < opacityCount; ++s) {
            qint32 location = 0, midpoint = 0;
            quint16 opacity = 0;
            in >> location >> midpoint >> opacity;
            lists.addOpacityStop(location, midpoint, opacity / 255.0);
        }
        if (in.status() != QDataStream::Ok)
            return false;
        // A missing trailer at the very end of the file is forgiven.
        in.skipRawData(kTrailerSize);
        // Clears the error a short skip leaves. If more gradients are due, their own reads fail
        // again, so a file that ends too early is still refused.
        in.resetStatus();
        // Tested only after the whole record is consumed, so that the next gradient starts at the
        // right byte. Such a gradient is dropped without failing the file.
        if (colorCount < 2 || opacityCount < 2)
            continue;
        photoshop::GradientStops stops;
        if (!lists.assemble(&stops))
            return false;
        gradients.append(photoshop::photoshopGradient(decodeName(name), stops));
    }
    collection.gradients().append(gradients);
    return true;
}

bool GradientLoader::savePhotoshopGradientV3(const QString& fileName, KorvaGradientCollection& collection)
{
    // Tested before saveBytes is called, so a refused collection does not touch the file.
    if (!gradientformats::photoshopV3Writable(collection.gradients()))
        return false;
    return collectionstream::saveBytes(fileName, gradientformats::photoshopV3File(collection.gradients()));
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
