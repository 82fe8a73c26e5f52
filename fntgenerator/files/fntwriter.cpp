#include "files/fntwriter.h"

#include "files/fntglyphitems.h"
#include "korva/korvafileio.h"
#include "misc/atomicfile.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using korvadesk::common::korva::KorvaFileIO;
using korvadesk::common::misc::AtomicFile;

namespace {

constexpr int kRecordCount = 256;
constexpr int kRecordSize = 16;
constexpr quint64 kMaxOffset = FntMaximumDataEnd;

struct GlyphRecord
{
    qint32 width = 0;
    qint32 height = 0;
    qint32 top = 0;
    quint32 offset = 0;
};

// One write call and what the container said about it, kept to check the
// finished file against.
struct WrittenItem
{
    quint32 size;
    quint32 accepted;
};

// Lays out the records; returns where the last glyph's data end, which
// only a set that fits the format's offsets (FntMaximumDataEnd) may pass.
quint64 buildRecords(const Fnt& glyphs, int depth, std::vector<GlyphRecord>& records)
{
    records.assign(kRecordCount, GlyphRecord());
    quint64 offset = fntHeaderSize(depth);
    for (int code = 0; code < kRecordCount; ++code) {
        const FntGlyph* glyph = glyphs.glyphs[code];
        if (!hasImage(glyph))
            continue;
        GlyphRecord& record = records[size_t(code)];
        record.width = glyph->image->width();
        record.height = glyph->image->height();
        record.top = glyph->top;
        record.offset = quint32(offset);
        offset += fntGlyphDataSize(*glyph->image, depth);
    }
    return offset;
}

QByteArray recordTable(const std::vector<GlyphRecord>& records)
{
    QByteArray table(kRecordCount * kRecordSize, 0);
    uchar* out = reinterpret_cast<uchar*>(table.data());
    for (const GlyphRecord& record : records) {
        qToLittleEndian<qint32>(record.width, out);
        qToLittleEndian<qint32>(record.height, out + 4);
        qToLittleEndian<qint32>(record.top, out + 8);
        qToLittleEndian<quint32>(record.offset, out + 12);
        out += kRecordSize;
    }
    return table;
}

quint32 readWord(const uchar* data)
{
    return qFromLittleEndian<quint32>(data);
}

// The item headers of a file, read front to back through a window of it:
// a font's few hundred items then cost a read per window, not a read each.
class HeaderReader
{
public:
    explicit HeaderReader(int descriptor) : mDescriptor(descriptor) {}

    // `count` bytes at `position`; false where the file ends first or fails.
    bool read(qint64 position, uchar* out, int count)
    {
        if (position < mStart || position + count > mStart + mFilled) {
            if (mWindow.empty())
                mWindow.resize(kWindowBytes);
            ssize_t got;
            do
                got = pread(mDescriptor, mWindow.data(), mWindow.size(), off_t(position));
            while (got < 0 && errno == EINTR);
            mFilled = std::max<ssize_t>(got, 0);
            mStart = position;
            if (got < count)
                return false;
        }
        std::memcpy(out, mWindow.data() + (position - mStart), size_t(count));
        return true;
    }

private:
    static constexpr size_t kWindowBytes = 64 * 1024;
    const int mDescriptor;
    std::vector<uchar> mWindow;
    qint64 mStart = 0;
    qint64 mFilled = 0;
};

// Walks the finished file and proves that every item reached it whole: the
// size fields that the container wrote must match each call, and the file
// must end exactly after the last item. The container reports a packed
// block's stored size only through its return value, so this is where it
// is checked. It reads the descriptor it was written through, never the
// name.
bool verifyWrittenFile(int descriptor, bool blocks, const std::vector<WrittenItem>& items)
{
    struct stat info;
    if (fstat(descriptor, &info) != 0)
        return false;
    const qint64 fileSize = qint64(info.st_size);
    HeaderReader headers(descriptor);
    qint64 position = 0;
    for (const WrittenItem& item : items) {
        if (!blocks) {
            if (item.accepted != item.size)
                return false;
            position += item.size;
            continue;
        }
        uchar header[12];
        if (!headers.read(position, header, 8))
            return false;
        const quint32 kind = readWord(header);
        if (readWord(header + 4) != item.size)
            return false;
        if (kind == 0) {
            if (item.accepted != item.size)
                return false;
            position += 8 + qint64(item.size);
        } else {
            if (!headers.read(position + 8, header + 8, 4))
                return false;
            const quint32 packedSize = readWord(header + 8);
            if (kind != 1 || item.accepted != packedSize)
                return false;
            position += 12 + qint64(packedSize);
        }
        if (position > fileSize)
            return false;
    }
    return position == fileSize;
}

class FntFileWriter
{
public:
    FntFileWriter(KorvaFileIO& io, const QString& password)
        : mIo(io)
        , mCoded(!password.isEmpty())
    {
    }

    bool write(const void* data, qint64 size, bool encode)
    {
        if (size <= 0 || quint64(size) > kMaxOffset)
            return false;
        errno = 0;
        bool complete = false;
        const unsigned int accepted = mIo.write(data, unsigned(size), encode && mCoded, &complete);
        return recorded(quint32(size), accepted, complete);
    }

    bool write(const QByteArray& data, bool encode, const QByteArray& packed = QByteArray())
    {
        if (data.isEmpty())
            return false;
        errno = 0;
        bool complete = false;
        const unsigned int accepted
            = mIo.writePacked(data.constData(), unsigned(data.size()), packed, encode && mCoded, &complete);
        return recorded(quint32(data.size()), accepted, complete);
    }

    // The markers are written by the container's own helper; they are
    // recorded here so that the file check can walk past them.
    void recordMarkers(bool blocks)
    {
        if (blocks)
            mItems.push_back({8, 8});
        if (mCoded) {
            mItems.push_back({8, 8});
            mItems.push_back({16, 16});
        }
    }

    const std::vector<WrittenItem>& items() const { return mItems; }
    // A failure of the writer's own, not of a write call.
    void fail(int error)
    {
        if (mError == 0)
            mError = error;
    }
    // errno of the write that failed; 0 while none did.
    int error() const { return mError; }

private:
    // Only a write that did not store all of its item has failed, and only
    // then is the system's error number, cleared before the call, its
    // reason: a library may leave one behind from a call it recovered from.
    bool recorded(quint32 size, unsigned int accepted, bool complete)
    {
        mItems.push_back({size, accepted});
        if (mError == 0 && !complete)
            mError = errno != 0 ? errno : EIO;
        return mError == 0;
    }

    KorvaFileIO& mIo;
    bool mCoded;
    std::vector<WrittenItem> mItems;
    int mError = 0;
};

bool stopRequested(const std::atomic<bool>* stop)
{
    return stop && *stop;
}

bool writeContent(KorvaFileIO& io, FntFileWriter& writer, const Fnt& glyphs, int depth, uint characterGroups,
                  const uchar* palette, const std::vector<GlyphRecord>& records, const OutputOptions& options,
                  const std::atomic<bool>* stop, FntGlyphItems* made)
{
    const uchar depthByte = depth == 8 ? 0x08 : depth == 16 ? 0x16 : 0x32;
    const uchar magic[8] = {'f', 'n', 't', 0x1A, 0x0D, depthByte, 0x00, 0x00};
    if (!korvadesk::common::korva::writeKorvaFileMarkers(io))
        return false;
    writer.recordMarkers(io.isCompressed());
    if (!writer.write(magic, sizeof(magic), false))
        return false;

    if (depth == 8) {
        uchar sixBit[768];
        for (int i = 0; i < 768; ++i)
            sixBit[i] = uchar(palette[i] >> 2);
        if (!writer.write(sixBit, sizeof(sixBit), false))
            return false;
    }

    uchar groups[4];
    qToLittleEndian<quint32>(characterGroups | (depth == 32 ? 0x80000000u : 0u), groups);
    if (!writer.write(groups, sizeof(groups), false))
        return false;
    if (!writer.write(recordTable(records), false))
        return false;

    // Glyph by glyph: the font's data never exist twice.
    std::optional<FntGlyphItems> own;
    FntGlyphItems* items = made;
    if (!items || !items->makes(depth, palette, io.isCompressed())) {
        own.emplace(depth, palette, io.isCompressed(), stop);
        items = &*own;
    }
    items->complete(glyphs);
    FntGlyphItems::Item item;
    for (int written = 0; items->next(item); ++written) {
        if (options.beforeGlyphWritten)
            options.beforeGlyphWritten(written);
        if (stopRequested(stop) || !writer.write(item.pixels, true, item.packed))
            return false;
        item = FntGlyphItems::Item();
    }
    if (items->error() != 0)
        writer.fail(items->error());
    return writer.error() == 0 && !stopRequested(stop);
}

FntWriteOutcome ended(FntWriteEnd end, int error = 0, const QString& problem = QString())
{
    FntWriteOutcome outcome;
    outcome.end = end;
    outcome.error = error;
    outcome.problem = problem;
    return outcome;
}

// A failure whose cause the system did not name is still a failure.
FntWriteOutcome failed(int error)
{
    return ended(FntWriteEnd::Failed, error != 0 ? error : EIO);
}

FntWriteOutcome writeFntInto(const Fnt* glyphs, AtomicFile& target, uint characterGroups, const OutputOptions& options,
                             const std::atomic<bool>* stop, FntGlyphItems* items)
{
    const int depth = options.format.depth;
    const uchar* palette = options.paletteBytes();
    if (!glyphs)
        return ended(FntWriteEnd::Refused);
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return ended(FntWriteEnd::Refused);
    if ((depth == 8 && !palette) || characterGroups < 1 || characterGroups > 31)
        return ended(FntWriteEnd::Refused);
    std::vector<GlyphRecord> records;
    const quint64 dataEnd = buildRecords(*glyphs, depth, records);
    const quint64 largestDataEnd = std::min(options.format.largestDataEnd, kMaxOffset);
    if (dataEnd > largestDataEnd)
        return ended(FntWriteEnd::TooLarge, 0, fntTooLargeText(dataEnd, false, largestDataEnd));

    std::unique_ptr<KorvaFileIO> io(korvadesk::common::createKorvaFileIO());
    if (!io)
        return ended(FntWriteEnd::Refused);
    // The container writes through the file that the reservation created:
    // its name may lead elsewhere by now.
    if (!target.isOpen())
        return failed(target.error());
    if (!io->attach(target.handle(), options.compress, options.password))
        return failed(EBADF);

    FntFileWriter writer(*io, options.password);
    errno = 0;
    const bool content
        = writeContent(*io, writer, *glyphs, depth, characterGroups, palette, records, options, stop, items);
    if (stopRequested(stop)) {
        io->close();
        return ended(FntWriteEnd::Stopped);
    }
    if (!content || writer.error() != 0) {
        const int failure = writer.error() != 0 ? writer.error() : errno;
        io->close();
        return failed(failure);
    }
    errno = 0;
    if (!io->close())
        return failed(errno);
    // A file that is not what was written is as good as a failed write.
    if (!verifyWrittenFile(fileno(target.handle()), options.compress, writer.items()))
        return failed(EIO);
    if (stopRequested(stop))
        return ended(FntWriteEnd::Stopped);
    // The sync may take seconds: the commit looks at the stop again after
    // it, up to the rename.
    if (!target.commit(stop))
        return stopRequested(stop) ? ended(FntWriteEnd::Stopped) : failed(target.error());
    return ended(FntWriteEnd::Written);
}

// Nothing may leave a write, whichever thread calls it: memory refused on
// the way is a failed write like any other. The temporary file goes with
// its owner, or with `reserved` when the caller holds it; the target stays
// as it was.
template <typename Write>
FntWriteOutcome guarded(Write write, AtomicFile* reserved = nullptr)
{
    FntWriteOutcome outcome;
    try {
        return write();
    } catch (const std::bad_alloc&) {
        outcome = failed(ENOMEM);
    } catch (...) {
        outcome = failed(EIO);
    }
    if (reserved)
        reserved->cancel();
    return outcome;
}

} // namespace

FntWriteOutcome writeFnt(const Fnt* glyphs, const QString& fileName, uint characterGroups, const OutputOptions& options)
{
    return guarded([&] {
        if (!glyphs || fileName.isEmpty())
            return ended(FntWriteEnd::Refused);
        // Reserves the temporary file beside the target (same file system,
        // so the final rename is atomic).
        AtomicFile target(fileName);
        return writeFntInto(glyphs, target, characterGroups, options, nullptr, nullptr);
    });
}

FntWriteOutcome writeFnt(const Fnt* glyphs, AtomicFile& target, uint characterGroups, const OutputOptions& options,
                         const std::atomic<bool>* stop, FntGlyphItems* items)
{
    return guarded([&] { return writeFntInto(glyphs, target, characterGroups, options, stop, items); }, &target);
}

int writtenGlyphCount(const Fnt& glyphs)
{
    return int(std::count_if(std::begin(glyphs.glyphs), std::end(glyphs.glyphs), hasImage));
}
