/*
 * Reads and writes the header of a template and the framing of its two chains. Reading pulls every
 * value through a bounded reader that checks sizes against the bytes left and remembers whether a
 * refusal came from data running out; the damage message is built from that. The result is
 * gathered in a local and copied to the caller once the last entry is read. Writing happens in
 * pieces the caller must keep in order: the header, then for every entry its head and directly
 * after it the parameter block, fill chain first.
 */
#include "files/templatefile.h"
#include "engine/transformationchain.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

constexpr char Magic[] = "krxfnt.template";
// Without the terminating null, which the file does not hold.
constexpr int MagicSize = 15;
constexpr qint32 Version = 1;
// An entry needs at least its id's length, the disabled byte and the size
// and version words of its block.
constexpr qint64 MinimumEntrySize = 4 + 1 + 8;

// Bounded reads over a device of known size.
class TemplateReader
{
public:
    // The end is taken once, so the device must not grow or shrink while it is read.
    explicit TemplateReader(QIODevice* device) : mDevice(device), mEnd(device->size()) {}

    qint64 left() const { return mEnd - mDevice->pos(); }

    // The bound is checked before the read, so a value that does not fit leaves the position at
    // its start, where the damage message can point.
    bool bytes(char* target, qint64 count)
    {
        if (count > left())
            mCutShort = true;
        return count >= 0 && count <= left() && mDevice->read(target, count) == count;
    }

    template <typename T>
    bool bigEndian(T* value)
    {
        uchar raw[sizeof(T)];
        if (!bytes(reinterpret_cast<char*>(raw), sizeof(T)))
            return false;
        *value = qFromBigEndian<T>(raw);
        return true;
    }

    // QDataStream stores a double by default as its eight bytes, highest first; they are swapped
    // as an integer, then copied bit for bit.
    bool real(double* value)
    {
        quint64 bits = 0;
        if (!bigEndian(&bits))
            return false;
        std::memcpy(value, &bits, sizeof(bits));
        return true;
    }

    // A QDataStream string: byte count (0xFFFFFFFF for null), UTF-16 BE.
    bool string(QString* value)
    {
        quint32 size = 0;
        if (!bigEndian(&size))
            return false;
        if (size == 0xFFFFFFFFu) {
            *value = QString();
            return true;
        }
        // Compared in 64 bits, since a size from 0x80000000 up would turn negative as an int.
        if (qint64(size) > left())
            mCutShort = true;
        // An odd byte count cannot be UTF-16. It counts as damage, not as a file cut short.
        if ((size & 1u) || qint64(size) > left())
            return false;
        QByteArray raw(int(size), Qt::Uninitialized);
        if (!bytes(raw.data(), size))
            return false;
        QString text(int(size / 2), Qt::Uninitialized);
        qFromBigEndian<ushort>(raw.constData(), size / 2, text.data());
        *value = text;
        return true;
    }

    // Seeking a file past its end can succeed, so the bound has to be checked here.
    bool skip(qint64 count)
    {
        if (count > left())
            mCutShort = true;
        return count >= 0 && count <= left() && mDevice->seek(mDevice->pos() + count);
    }

    qint64 pos() const { return mDevice->pos(); }
    qint64 size() const { return mEnd; }
    // A read asked for more than the file holds.
    bool cutShort() const { return mCutShort; }
    void markCutShort() { mCutShort = true; }

private:
    QIODevice* mDevice;
    qint64 mEnd;
    bool mCutShort = false;
};

QString tr(const char* text)
{
    return QCoreApplication::translate("TemplateFile", text);
}

// What is wrong with a file that a read refused at the reader's position.
QString damage(const TemplateReader& reader)
{
    // A short file is described by where its data stop, a damaged one by how far the reader got.
    return reader.cutShort() ? tr("cut short at byte %1").arg(reader.size())
                             : tr("damaged at byte %1").arg(reader.pos());
}

// Steps over every parameter block, so that the reader ends where the next chain begins. With 13
// bytes as the least per entry, a count of 10 needs 130 bytes left. Entries read before a refusal
// stay in the list; the caller drops them.
bool readEntries(TemplateReader& reader, quint16 count, QVector<TemplateEntryRecord>* entries)
{
    // A count the file cannot hold is refused before anything is reserved.
    if (qint64(count) * MinimumEntrySize > reader.left()) {
        // No read was tried, so the reader could not notice the shortage itself.
        reader.markCutShort();
        return false;
    }
    entries->reserve(count);
    for (int i = 0; i < count; ++i) {
        TemplateEntryRecord record;
        qint8 disabled = 0;
        if (!reader.string(&record.id) || !reader.bigEndian(&disabled))
            return false;
        record.disabled = disabled != 0;
        // The offset of the size field, not of what follows it.
        record.blockOffset = reader.pos();
        uchar sizeField[4];
        if (!reader.bytes(reinterpret_cast<char*>(sizeField), 4))
            return false;
        // The block's size counts itself and is followed at least by a version.
        record.blockSize = qFromLittleEndian<qint32>(sizeField);
        // Four bytes of the block are already read: for a size of 20, 16 more are skipped and the
        // next entry starts at the block's offset plus 20. A negative size fails the first test.
        if (record.blockSize < 8 || !reader.skip(record.blockSize - 4))
            return false;
        entries->append(record);
    }
    return true;
}

} // namespace

TemplateResult readTemplate(QIODevice* device, TemplateContents* contents, QString* problem)
{
    QString unused;
    if (!problem)
        problem = &unused;
    problem->clear();
    // Every bound rests on the device's size and position, which a sequential device does not
    // have. The problem text stays empty here.
    if (!device || !contents || !device->isOpen() || !device->isReadable() || device->isSequential())
        return TemplateResult::CannotOpen;
    TemplateReader reader(device);

    // Zero-filled and one byte longer than the magic, so that the comparison takes in the
    // terminator and a short read cannot match.
    char magic[MagicSize + 1] = {};
    // Asking for no more than is left lets a file of six bytes "krxfnt" be told as cut short at
    // byte 6, while an empty one is no template.
    const qint64 magicRead = qMin(reader.left(), qint64(MagicSize));
    reader.bytes(magic, magicRead);
    if (std::memcmp(magic, Magic, MagicSize + 1) != 0) {
        // A template's beginning that stops early is a template cut short.
        const bool templateStart = magicRead > 0 && std::memcmp(magic, Magic, size_t(magicRead)) == 0;
        *problem = templateStart ? tr("cut short at byte %1").arg(reader.size()) : tr("not a template");
        return TemplateResult::BadMagic;
    }
    qint32 version = 0;
    if (!reader.bigEndian(&version)) {
        *problem = damage(reader);
        return TemplateResult::Corrupt;
    }
    // Checked before anything else is read, as the layout below holds for this version alone.
    if (version != Version) {
        *problem = tr("a template of version %1; this program reads version 1").arg(version);
        return TemplateResult::BadVersion;
    }
    const auto corrupt = [&](const QString& what) {
        *problem = what.isEmpty() ? damage(reader) : what;
        return TemplateResult::Corrupt;
    };

    TemplateContents read;
    TemplateSettings& settings = read.settings;
    // The order and widths of these reads must match what writeTemplateHeader() puts out. The
    // chain of tests stops at the first failure, which keeps the position for the message.
    qint8 bold = 0, italic = 0, position = 0, groups = 0, depth = 0, antialias = 0;
    if (!reader.string(&settings.fontFamily) || !reader.real(&settings.fontPointSize) || !reader.bigEndian(&bold)
        || !reader.bigEndian(&italic) || !reader.real(&settings.strokeWidth) || !reader.bigEndian(&position)
        || !reader.bigEndian(&groups) || !reader.bigEndian(&depth) || !reader.bigEndian(&antialias))
        return corrupt(QString());
    // Values the form could not show are replaced, never passed on.
    if (!std::isfinite(settings.fontPointSize))
        settings.fontPointSize = TemplateSettings().fontPointSize;
    if (!std::isfinite(settings.strokeWidth))
        settings.strokeWidth = TemplateSettings().strokeWidth;
    settings.bold = bold != 0;
    settings.italic = italic != 0;
    // A byte stored as -1 becomes 255 here, fails the range and gives the default.
    settings.strokePosition = quint8(position) <= 2 ? quint8(position) : TemplateSettings().strokePosition;
    settings.characterGroups = quint8(groups) & 0x1F;
    // The antialias byte was read after this one, so the message below takes two off the position.
    settings.depth = quint8(depth);
    // Any other depth is damage: taken as 8 bits it would bring no palette
    // and leave whatever palette the window held in the output.
    if (settings.depth != 32 && settings.depth != 24 && settings.depth != 16 && settings.depth != 8)
        return corrupt(tr("a depth of %1 bits at byte %2").arg(settings.depth).arg(reader.pos() - 2));
    settings.antialias = antialias != 0;
    if (settings.depth == 8) {
        settings.palette.resize(TemplatePaletteSize);
        if (!reader.bytes(settings.palette.data(), TemplatePaletteSize))
            return corrupt(QString());
    }

    quint16 fillCount = 0, strokeCount = 0;
    if (!reader.bigEndian(&fillCount) || !reader.bigEndian(&strokeCount))
        return corrupt(QString());
    if (fillCount > MaximumChainLength || strokeCount > MaximumChainLength) {
        return corrupt(tr("a chain of %1 transformations, more than %2")
                           .arg(qMax(fillCount, strokeCount))
                           .arg(MaximumChainLength));
    }
    if (!readEntries(reader, fillCount, &read.fillEntries) || !readEntries(reader, strokeCount, &read.strokeEntries))
        return corrupt(QString());

    *contents = read;
    return TemplateResult::Done;
}

// On false, part of the header may already be on the device, so the caller has to discard the
// output.
bool writeTemplateHeader(QIODevice* device, const TemplateSettings& settings, quint16 fillCount, quint16 strokeCount)
{
    QDataStream out(device);
    // Written past the stream, which would put a length before the characters and a null after
    // them. QDataStream does not buffer, so the order holds.
    if (device->write(Magic, MagicSize) != MagicSize)
        return false;
    out << Version << settings.fontFamily << settings.fontPointSize << qint8(settings.bold ? 1 : 0)
        << qint8(settings.italic ? 1 : 0) << settings.strokeWidth << qint8(settings.strokePosition)
        << qint8(settings.characterGroups) << qint8(settings.depth) << qint8(settings.antialias ? 1 : 0);
    if (settings.depth == 8) {
        if (settings.palette.size() != TemplatePaletteSize)
            return false;
        out.writeRawData(settings.palette.constData(), TemplatePaletteSize);
    }
    out << qint16(fillCount) << qint16(strokeCount);
    // The stream keeps its first failure, so one look at the end covers all the writes through it.
    return out.status() == QDataStream::Ok;
}

// The parameter block must follow at once; readEntries() takes the next four bytes as its size.
bool writeTemplateEntryHead(QIODevice* device, const QString& id, bool disabled)
{
    QDataStream out(device);
    out << id << qint8(disabled ? 1 : 0);
    return out.status() == QDataStream::Ok;
}
