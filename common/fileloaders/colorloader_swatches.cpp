// Adobe colour swatches (".aco") and swatch exchange files (".ase"): named
// colours in RGB, HSB, CMYK, Lab or grey, read into opaque RGB and written
// as RGB. Every reader gathers its colours first and changes the collection
// only when the whole file has been read.
#include "fileloaders/colorloader.h"
#include "fileloaders/collectionstream.h"
#include "fileloaders/colorfileio.h"
#include "fileloaders/photoshopcolorconverter.h"
#include "fileloaders/photoshopdescriptor.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <memory>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

using photoshop::PhotoshopColorConverter;
using photoshop::PS_Read_String;
using photoshop::PS_Write_String;

constexpr quint32 kAseSignature = 0x41534546; // "ASEF"
constexpr quint32 kAseVersion = 0x00010000;
constexpr quint16 kAseColorEntry = 0x0001;
constexpr quint16 kAseGroupStart = 0xC001;
constexpr qint64 kAseBlockHeadSize = 6;
constexpr quint32 kModelRgb = 0x52474220; // "RGB "
constexpr quint32 kModelCmyk = 0x434D594B; // "CMYK"
constexpr quint32 kModelLab = 0x4C414220; // "LAB "
constexpr quint32 kModelGray = 0x47726179; // "Gray"

constexpr int kAcoVersion1 = 1;
constexpr int kAcoVersion2 = 2;
constexpr qint64 kAcoEntrySize = 10;
// An entry of version 2 holds at least the 32-bit count of its name.
constexpr qint64 kAcoNamedEntrySize = kAcoEntrySize + 4;
constexpr int kAcoMaxColors = 0xFFFF;

int clampByte(qint64 value)
{
    return int(qBound<qint64>(0, value, 255));
}

// A 0..1 float of a swatch file scaled to 0..255 and truncated; values
// outside the range (NaN too) end at its nearer end instead of wrapping.
int scaledByte(float value)
{
    const double scaled = double(value) * 255.0;
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 255.0 ? 255 : int(scaled);
}

int offsetByte(float value, double offset)
{
    const double shifted = double(value) + offset;
    if (!(shifted > 0.0))
        return 0;
    return shifted >= 255.0 ? 255 : int(shifted);
}

// Turns CMYK and Lab into RGB. Building the CMYK transform precomputes a
// large table (a tenth of a second), so it is made on the first colour that
// needs it and then kept for the thread: RGB-only files pay nothing, and a
// folder of swatch files pays once.
class SwatchColors
{
public:
    QColor cmyk(int c, int m, int y, int k)
    {
        const PhotoshopColorConverter& converter = get();
        if (!converter.cmykAvailable())
            return QColor::fromCmyk(c, m, y, k, 255);
        const unsigned char ink[4] = {uchar(c), uchar(m), uchar(y), uchar(k)};
        unsigned char rgb[3] = {};
        converter.cmykToRgb(ink, rgb);
        return QColor(rgb[0], rgb[1], rgb[2]);
    }

    QColor lab(int l, int a, int b)
    {
        const PhotoshopColorConverter& converter = get();
        if (!converter.labAvailable())
            return QColor(0, 0, 0);
        const unsigned char lab[3] = {uchar(l), uchar(a), uchar(b)};
        unsigned char rgb[3] = {};
        converter.labToRgb(lab, rgb);
        return QColor(rgb[0], rgb[1], rgb[2]);
    }

private:
    static const PhotoshopColorConverter& get()
    {
        thread_local const std::unique_ptr<PhotoshopColorConverter> converter(new PhotoshopColorConverter);
        return *converter;
    }
};

bool streamOk(const QDataStream& stream)
{
    return stream.status() == QDataStream::Ok;
}

qint64 bytesLeft(const QDataStream& stream)
{
    return stream.device()->size() - stream.device()->pos();
}

// One entry of an ".aco" file; false for a colour space that has no
// conversion (the entry is skipped).
bool acoColor(quint16 space, quint16 w, quint16 x, quint16 y, quint16 z, SwatchColors& colors, QColor* color)
{
    switch (space) {
    case 0:
        *color = QColor(w / 257, x / 257, y / 257);
        return true;
    case 1:
        *color = QColor::fromHsv(int(quint32(w) * 359 / 65535), x / 257, y / 257);
        return true;
    case 2: // 0 is full ink here
        *color = colors.cmyk((65535 - w) / 257, (65535 - x) / 257, (65535 - y) / 257, (65535 - z) / 257);
        return true;
    case 7:
        *color = colors.lab(clampByte(qint64(w) * 255 / 10000), clampByte((qint16(x) + 12800) / 100),
                            clampByte((qint16(y) + 12800) / 100));
        return true;
    case 8: {
        const int grey = clampByte(qint64(w) * 255 / 10000);
        *color = QColor(grey, grey, grey);
        return true;
    }
    default:
        return false;
    }
}

// The colour of an ".ase" entry in one of the four models, its floats
// read from the stream; false for another model (nothing is read).
bool aseColor(quint32 model, QDataStream& in, SwatchColors& colors, QColor* color)
{
    float v[4] = {};
    switch (model) {
    case kModelRgb:
        in >> v[0] >> v[1] >> v[2];
        *color = QColor(scaledByte(v[0]), scaledByte(v[1]), scaledByte(v[2]));
        return true;
    case kModelCmyk:
        in >> v[0] >> v[1] >> v[2] >> v[3];
        *color = colors.cmyk(scaledByte(v[0]), scaledByte(v[1]), scaledByte(v[2]), scaledByte(v[3]));
        return true;
    case kModelLab:
        in >> v[0] >> v[1] >> v[2];
        *color = colors.lab(scaledByte(v[0]), offsetByte(v[1], 128.0), offsetByte(v[2], 128.0));
        return true;
    case kModelGray: {
        in >> v[0];
        const int grey = scaledByte(v[0]);
        *color = QColor(grey, grey, grey);
        return true;
    }
    default:
        return false;
    }
}

bool openForReading(const QString& fileName, QFile& file, QDataStream& in)
{
    if (!collectionstream::openFile(fileName, &file))
        return false;
    in.setDevice(&file);
    return true;
}

void commitColors(KorvaColorCollection& collection, const QList<korva::KorvaColor>& colors)
{
    collection.setName(QString());
    collection.setDescription(QString());
    collection.colors().append(colors);
}

} // namespace

bool ColorLoader::checkAdobeColorSwatchesHeader(const QString& fileName)
{
    if (!colorfileio::hasSuffix(fileName, "aco"))
        return false;
    QFile file;
    QDataStream in;
    quint16 version = 0;
    if (!openForReading(fileName, file, in))
        return false;
    in >> version;
    return streamOk(in) && (version == kAcoVersion1 || version == kAcoVersion2);
}

bool ColorLoader::loadAdobeColorSwatches(const QString& fileName, KorvaColorCollection& collection)
{
    if (!colorfileio::hasSuffix(fileName, "aco"))
        return false;
    QFile file;
    QDataStream in;
    if (!openForReading(fileName, file, in))
        return false;
    quint16 version = 0;
    quint16 count = 0;
    in >> version >> count;
    if (!streamOk(in))
        return false;
    if (version == kAcoVersion1) {
        const qint64 end = 4 + kAcoEntrySize * count;
        if (end > file.size())
            return false;
        // A version-2 section after the first one repeats the colours with
        // their names.
        quint16 nextVersion = 0;
        quint16 nextCount = 0;
        if (end + 4 <= file.size() && file.seek(end)) {
            in >> nextVersion >> nextCount;
        }
        if (streamOk(in) && nextVersion == kAcoVersion2) {
            version = kAcoVersion2;
            count = nextCount;
        } else if (!file.seek(4)) {
            return false;
        }
        in.resetStatus();
    } else if (version != kAcoVersion2) {
        return false;
    }
    const qint64 entrySize = version == kAcoVersion2 ? kAcoNamedEntrySize : kAcoEntrySize;
    if (count > bytesLeft(in) / entrySize)
        return false;

    SwatchColors conversion;
    QList<korva::KorvaColor> colors;
    for (int i = 0; i < count; ++i) {
        quint16 space = 0, w = 0, x = 0, y = 0, z = 0;
        in >> space >> w >> x >> y >> z;
        const QString name = version == kAcoVersion2 ? PS_Read_String(in, 4) : QString();
        if (!streamOk(in))
            return false;
        QColor color;
        if (!acoColor(space, w, x, y, z, conversion, &color))
            continue;
        korva::KorvaColor entry;
        entry.setName(name);
        entry.setColor(color);
        colors.append(entry);
    }
    commitColors(collection, colors);
    return true;
}

bool ColorLoader::saveAdobeColorSwatches(const QString& fileName, KorvaColorCollection& collection)
{
    // The count is a 16-bit field: a larger collection cannot be written whole.
    const QList<korva::KorvaColor>& colors = collection.colors();
    if (colors.size() > kAcoMaxColors)
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out << quint16(kAcoVersion2) << quint16(colors.size());
    for (const korva::KorvaColor& color : colors) {
        const QColor c = color.color();
        out << quint16(0) << quint16(c.red() * 257) << quint16(c.green() * 257) << quint16(c.blue() * 257)
            << quint16(0);
        if (!PS_Write_String(color.name(), out, 4))
            return false;
    }
    return streamOk(out) && collectionstream::saveBytes(fileName, bytes);
}

bool ColorLoader::checkAdobeSwatchExchangeHeader(const QString& fileName)
{
    QFile file;
    QDataStream in;
    if (!openForReading(fileName, file, in))
        return false;
    quint32 signature = 0;
    quint32 version = 0;
    in >> signature >> version;
    return streamOk(in) && signature == kAseSignature && version == kAseVersion;
}

bool ColorLoader::loadAdobeSwatchExchange(const QString& fileName, KorvaColorCollection& collection)
{
    QFile file;
    QDataStream in;
    if (!openForReading(fileName, file, in))
        return false;
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    quint32 signature = 0;
    quint32 version = 0;
    quint32 blockCount = 0;
    in >> signature >> version >> blockCount;
    if (!streamOk(in) || signature != kAseSignature || version != kAseVersion)
        return false;

    SwatchColors conversion;
    QList<korva::KorvaColor> colors;
    korva::KorvaColor working; // name and group carry over from block to block
    working.setDescription(QString());
    // Some writers count their blocks loosely: the data ends the list too,
    // and every block takes bytes, so the loop is bounded by the file.
    for (quint32 i = 0; i < blockCount && bytesLeft(in) > 0; ++i) {
        quint16 type = 0;
        quint32 length = 0;
        in >> type >> length;
        const qint64 bodyStart = file.pos();
        const qint64 bodyEnd = bodyStart + qint64(length);
        if (!streamOk(in) || bodyEnd > file.size())
            return false;
        if (type == kAseGroupStart) {
            working.setDescription(PS_Read_String(in, 2));
        } else if (type == kAseColorEntry) {
            working.setName(PS_Read_String(in, 2));
            quint32 model = 0;
            in >> model;
            QColor color;
            if (streamOk(in) && aseColor(model, in, conversion, &color)) {
                quint16 colorType = 0; // global, spot or normal: all are plain colours here
                in >> colorType;
                working.setColor(color);
                colors.append(working);
            }
        }
        // Group ends hold nothing and other blocks are passed over by their
        // length; what a block holds must lie inside that length.
        if (!streamOk(in) || file.pos() > bodyEnd || !file.seek(bodyEnd))
            return false;
    }
    commitColors(collection, colors);
    return true;
}

bool ColorLoader::saveAdobeSwatchExchange(const QString& fileName, KorvaColorCollection& collection)
{
    const QList<korva::KorvaColor>& colors = collection.colors();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << kAseSignature << kAseVersion << quint32(colors.size());
    for (const korva::KorvaColor& color : colors) {
        const QString name = color.name();
        const QColor c = color.color();
        out << kAseColorEntry << quint32(2 * name.size() + 22);
        // A name longer than its 16-bit count can hold is refused.
        if (!PS_Write_String(name, out, 2))
            return false;
        out << kModelRgb << float(c.red() / 255.0) << float(c.green() / 255.0) << float(c.blue() / 255.0)
            << quint16(0);
    }
    return streamOk(out) && collectionstream::saveBytes(fileName, bytes);
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
