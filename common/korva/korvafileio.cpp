/*
 * Reads and writes files through C streams, optionally as zlib-packed blocks and optionally XORed
 * with a password keystream. Plain and item writes meet in writeCall, which packs first and codes
 * second; reads meet in readCall, which undoes this in reverse. The stream, the block mode and the
 * password are set together by open() or attach() and dropped together by close(). Calls work at
 * the stream's current position, so items have to be read in the order they were written. Free
 * functions write the leading markers, recognise them on opening, and pack blocks ahead of
 * writing.
 */
#include "korva/korvafileio.h"
#include "misc/inputlimits.h"
#include "misc/regularfile.h"

#include <QFile>

#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace korvadesk {
namespace common {
namespace korva {

namespace {

// Every coded call seeds the generator with this value and the password.
constexpr int coderSeed = 4718052;

// Larger items are packed; headers and markers stay readable block by block.
constexpr unsigned int largestStoredItem = 255;

constexpr quint32 storedBlock = 0;
constexpr quint32 packedBlock = 1;

// mode must be 1..9 and type 0 or 1, which open() checks first; column 0 only pads the table.
// Modes 7 to 9 are binary in both rows, since newline translation would spoil packed bytes.
const char* streamMode(int mode, int type)
{
    static const char* const text[2][10] = {
        {nullptr, "r", "w", "a", "r+", "w+", "a+", "rb", "wb", "ab"},
        {nullptr, "rb", "wb", "ab", "r+b", "w+b", "a+b", "rb", "wb", "ab"},
    };
    return text[type][mode];
}

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
using CBuffer = std::unique_ptr<uchar, FreeDeleter>;

CBuffer allocate(size_t size)
{
    // A zero size asks for one byte because malloc(0) may return null, which callers would take
    // for running out of memory.
    return CBuffer(static_cast<uchar*>(std::malloc(size ? size : 1)));
}

// Room for zlib's worst case, so that packing never fails for lack of it.
size_t packingCapacity(unsigned int n)
{
    return size_t(n) + n / 100 + 256;
}

// zlib packing of a block's bytes into memory of packingCapacity(n) bytes;
// false when zlib fails or the result does not fit a size field.
bool packBlock(const void* data, unsigned int n, uchar* packed, uLongf& packedSize)
{
    packedSize = uLongf(packingCapacity(n));
    return compress(packed, &packedSize, static_cast<const Bytef*>(data), n) == Z_OK
        && packedSize <= std::numeric_limits<quint32>::max();
}

// packBlock fed a megabyte at a time, looking at `stop` in between. The
// stream is the one compress() makes: deflate decides only on input it
// holds in full, however the input arrives, as long as nothing is flushed
// before the end.
bool packBlockUnlessStopped(const void* data, unsigned int n, uchar* packed, uLongf& packedSize,
                            const std::atomic<bool>& stop)
{
    constexpr unsigned int chunk = 1u << 20;
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    stream.next_out = packed;
    stream.avail_out = uInt(packingCapacity(n));
    unsigned int left = n;
    int result = Z_OK;
    // With n = 2.5 MiB the passes feed 1, 1 and 0.5 MiB; deflate advances next_in itself, and only
    // the last pass asks to finish. A stop leaves result at Z_OK, which gives false below because
    // only Z_STREAM_END marks a whole stream.
    while (result == Z_OK && !stop) {
        const unsigned int part = left < chunk ? left : chunk;
        stream.avail_in = part;
        left -= part;
        result = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (left != 0 && (result != Z_OK || stream.avail_in != 0))
            result = Z_STREAM_ERROR; // the room is zlib's worst case: all input is taken
    }
    packedSize = stream.total_out;
    deflateEnd(&stream);
    return result == Z_STREAM_END && packedSize <= std::numeric_limits<quint32>::max();
}

} // namespace

KorvaFileIO::KorvaFileIO() : KorvaFileIO(QString())
{}

KorvaFileIO::KorvaFileIO(const QString& fileName)
    : fileName(fileName), file(nullptr), ownsFile(true), compressed(false), coderTable(), coderIndex(0)
{}

// Drops the result of close(), so a writer that needs to know whether its last buffered bytes got
// out calls close() itself beforehand.
KorvaFileIO::~KorvaFileIO()
{
    close();
}

bool KorvaFileIO::open(const int& mode, const int& type, const QString& password)
{
    if (fileName.isEmpty() || file || mode < 1 || mode > 9 || type < 0 || type > 1)
        return false;
    // The file system's own encoding, so that names such as "Schrift_ä.fnt"
    // open on UTF-8 systems.
    // A file only read must be a regular one: opening a FIFO would wait for a
    // writer, and a device has no end.
    const QByteArray path = QFile::encodeName(fileName);
    if (mode == 1 || mode == 7)
        file = misc::openRegularStream(path, misc::kMaxImageFileBytes);
    else
        file = std::fopen(path.constData(), streamMode(mode, type));
    if (!file)
        return false;
    compressed = mode > 6;
    this->password = password;
    return true;
}

bool KorvaFileIO::attach(FILE* stream, bool blocks, const QString& password)
{
    if (!stream || file)
        return false;
    file = stream;
    ownsFile = false;
    compressed = blocks;
    this->password = password;
    return true;
}

bool KorvaFileIO::close()
{
    bool closed = false;
    // For an attached stream the error flag is tested as well, because a flush with nothing left
    // to write can succeed after an earlier write has failed.
    if (file)
        closed = ownsFile ? std::fclose(file) == 0 : std::fflush(file) == 0 && !std::ferror(file);
    file = nullptr;
    ownsFile = true;
    compressed = false;
    password.clear();
    return closed;
}

int KorvaFileIO::seek(unsigned int offset, int whence)
{
    if (!file || whence < 0 || whence > 2)
        return -1;
    static const int origin[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // The unsigned offset is reread as signed so that backward moves can be expressed: 4294967292
    // with whence 1 becomes -4 and steps back four bytes.
    return std::fseek(file, long(qint32(offset)), origin[whence]);
}

void KorvaFileIO::setFileName(const QString& fileName)
{
    close();
    this->fileName = fileName;
}

QString KorvaFileIO::getFileName() const
{
    return fileName;
}

void KorvaFileIO::init_rnd_coder(int seed, uchar* key)
{
    // The seed fills the table and the position byte after it alike.
    uchar state[128];
    const quint32 word = quint32(seed);
    for (int i = 0; i < 128; i += 4) {
        state[i] = uchar(word);
        state[i + 1] = uchar(word >> 8);
        state[i + 2] = uchar(word >> 16);
        state[i + 3] = uchar(word >> 24);
    }
    // The key changes at most bytes 0..126, so the starting position depends on the seed alone:
    // coderSeed's top byte is 0, hence code() starts from position 0.
    if (key) {
        for (int i = 0; i < 127 && key[i]; ++i)
            state[i] ^= key[i];
    }
    std::memcpy(coderTable, state, sizeof(coderTable));
    coderIndex = state[127] & 127;
    for (int i = 0; i < 2048; ++i)
        rnd();
}

// Each step moves to a position picked by the table and alters the entry there. With 228 at
// position 0, the sum 228 masks to 100, so entry 100 grows by 1 modulo 256 and is returned. A
// position of 127 becomes 0 because the table ends at 126.
int KorvaFileIO::rnd()
{
    const uchar i = coderIndex;
    // Position 127 can only occur with a foreign seed; it reads the position
    // byte itself, which is what follows the table.
    const uchar ti = i < 127 ? coderTable[i] : coderIndex;
    uchar j = uchar(i + ti) & 127;
    if (j == 127)
        j = 0;
    coderIndex = j;
    coderTable[j] = uchar(coderTable[j] + i + 1);
    return coderTable[j];
}

bool KorvaFileIO::coding(bool requested) const
{
    return requested && !password.isEmpty();
}

// XOR undoes itself, so the same call codes and decodes. The keystream restarts here, so coded
// data must be read in the portions they were written in: after two coded writes of 4 bytes
// outside block mode, one read of 8 would meet bytes 5 to 8 with the wrong part of the keystream.
void KorvaFileIO::code(uchar* data, size_t size)
{
    QByteArray key = password.toLatin1();
    init_rnd_coder(coderSeed, reinterpret_cast<uchar*>(key.data()));
    for (size_t i = 0; i < size; ++i)
        data[i] ^= uchar(rnd());
}

// count may be at most 3, the room in bytes. Shifting fixes the byte order whatever the machine's:
// 258 is written as 2, 1, 0, 0.
bool KorvaFileIO::writeWords(const quint32* words, int count)
{
    uchar bytes[12];
    for (int w = 0; w < count; ++w) {
        for (int b = 0; b < 4; ++b)
            bytes[w * 4 + b] = uchar(words[w] >> (8 * b));
    }
    return std::fwrite(bytes, 1, size_t(count) * 4, file) == size_t(count) * 4;
}

bool KorvaFileIO::readWord(quint32* word)
{
    uchar bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return false;
    *word = quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
    return true;
}

// Yields 0 when the position or size cannot be learned, so readCall then refuses a block with a
// nonzero size instead of allocating on the word of the file.
quint64 KorvaFileIO::bytesLeft()
{
    struct stat info;
    const off_t position = ftello(file);
    if (position < 0 || fstat(fileno(file), &info) != 0 || info.st_size < position)
        return 0;
    return quint64(info.st_size - position);
}

unsigned int KorvaFileIO::write(const void* buffer, unsigned int n, bool encode, bool* complete)
{
    bool whole = false;
    const unsigned int written = writeCall(buffer, n, encode, &whole);
    if (complete)
        *complete = whole;
    return written;
}

bool KorvaFileIO::writeItem(const void* buffer, unsigned int n, bool encode)
{
    bool complete = false;
    writeCall(buffer, n, encode, &complete);
    return complete;
}

unsigned int KorvaFileIO::read(void* buffer, unsigned int n, bool decode)
{
    bool complete = false;
    return readCall(buffer, n, decode, &complete);
}

bool KorvaFileIO::readItem(void* buffer, unsigned int n, bool decode)
{
    bool complete = false;
    readCall(buffer, n, decode, &complete);
    return complete;
}

unsigned int KorvaFileIO::writeCall(const void* buffer, unsigned int n, bool encode, bool* complete)
{
    *complete = false;
    if (!buffer || n == 0 || !file)
        return 0;
    const bool coded = coding(encode);

    // 255 bytes are stored, 256 are packed. If zlib cannot pack, control falls through to a stored
    // block; a failed allocation ends the call before anything is written.
    if (compressed && n > largestStoredItem) {
        CBuffer packed = allocate(packingCapacity(n));
        if (!packed)
            return 0;
        uLongf packedSize = 0;
        if (packBlock(buffer, n, packed.get(), packedSize)) {
            // Coding follows packing because keystream bytes barely compress, and readCall decodes
            // before it unpacks.
            if (coded)
                code(packed.get(), packedSize);
            return writePackedBlock(n, packed.get(), packedSize, complete);
        }
    }

    if (compressed) {
        const quint32 header[2] = {storedBlock, n};
        if (!writeWords(header, 2))
            return 0;
    }
    size_t written = 0;
    if (!coded) {
        written = std::fwrite(buffer, 1, n, file);
    } else {
        // Coded bytes go through a copy so that the caller's data stay as they are.
        CBuffer copy = allocate(n);
        if (!copy)
            return 0;
        std::memcpy(copy.get(), buffer, n);
        code(copy.get(), n);
        written = std::fwrite(copy.get(), 1, n, file);
    }
    *complete = written == n;
    return unsigned(written);
}

// n must be the size that packed was made from: it goes into the header as given, and readCall
// refuses a block that unpacks to another size. buffer is used only when the call falls back to
// write().
unsigned int KorvaFileIO::writePacked(const void* buffer, unsigned int n, const QByteArray& packed, bool encode,
                                      bool* complete)
{
    if (!file || !compressed || packed.isEmpty())
        return write(buffer, n, encode, complete);
    bool whole = false;
    if (!complete)
        complete = &whole;
    *complete = false;
    const size_t size = size_t(packed.size());
    if (!coding(encode))
        return writePackedBlock(n, reinterpret_cast<const uchar*>(packed.constData()), size, complete);
    // Coded bytes go through a copy so that the caller's data stay as they are.
    CBuffer copy = allocate(size);
    if (!copy)
        return 0;
    std::memcpy(copy.get(), packed.constData(), size);
    code(copy.get(), size);
    return writePackedBlock(n, copy.get(), size, complete);
}

unsigned int KorvaFileIO::writePackedBlock(unsigned int n, const uchar* packed, size_t size, bool* complete)
{
    const quint32 header[3] = {packedBlock, n, quint32(size)};
    if (!writeWords(header, 3))
        return 0;
    const size_t written = std::fwrite(packed, 1, size, file);
    *complete = written == size;
    return unsigned(written);
}

// After a refusal in block mode the stream may stand partway through the block, so a caller cannot
// simply read on. A block of 700 bytes read with n = 1000 is delivered, yet complete stays false:
// read() returns a count, readItem() fails.
unsigned int KorvaFileIO::readCall(void* buffer, unsigned int n, bool decode, bool* complete)
{
    *complete = false;
    if (!buffer || n == 0 || !file)
        return 0;
    const bool coded = coding(decode);
    uchar* target = static_cast<uchar*>(buffer);

    if (!compressed) {
        const size_t got = std::fread(target, 1, n, file);
        if (coded)
            code(target, got);
        *complete = got == n;
        return unsigned(got);
    }

    quint32 kind = 0;
    quint32 size = 0;
    if (!readWord(&kind) || !readWord(&size) || n < size)
        return 0;

    if (kind == storedBlock) {
        // Sizes come from the file: never believe more than it holds.
        if (size > bytesLeft())
            return 0;
        const size_t got = std::fread(target, 1, size, file);
        if (coded)
            code(target, got);
        *complete = got == n;
        return unsigned(got);
    }

    quint32 packedSize = 0;
    if (!readWord(&packedSize) || packedSize == 0 || packedSize > bytesLeft())
        return 0;
    CBuffer packed = allocate(packedSize);
    if (!packed)
        return 0;
    const size_t got = std::fread(packed.get(), 1, packedSize, file);
    if (got != packedSize)
        return 0;
    if (coded)
        code(packed.get(), got);
    // A block that does not unpack to exactly its stated size is damaged (or
    // was coded with another password): report it instead of half a buffer.
    uLongf unpackedSize = size;
    if (uncompress(target, &unpackedSize, packed.get(), packedSize) != Z_OK || unpackedSize != size)
        return 0;
    *complete = size == n;
    return unsigned(got);
}

bool writeKorvaFileMarkers(KorvaFileIO& io)
{
    if (!io.isOpen())
        return false;
    // Eight bytes stay below the packing limit, so the file starts with the words 0 and 8, then
    // the marker at offset 8, where openKorvaFileForReading looks for it. Call this right after
    // opening, before any content.
    if (io.isCompressed() && !io.writeItem(korvaCompressedMarker, korvaMarkerSize))
        return false;
    if (io.hasPassword()) {
        if (!io.writeItem(korvaCodedMarker, korvaMarkerSize)
            || !io.writeItem(korvaCodedCheckItem, korvaCheckItemSize, true))
            return false;
    }
    return true;
}

KorvaOpenResult openKorvaFileForReading(KorvaFileIO& io, const QString& password, bool verifyPassword,
                                        unsigned char magic[korvaMarkerSize], bool* coded)
{
    if (coded)
        *coded = false;
    if (!io.open(1, 1, password))
        return KorvaOpenResult::Failed;

    const auto fail = [&io](KorvaOpenResult result) {
        io.close();
        return result;
    };

    uchar head[16];
    // Reads the start raw: a block header takes 8 bytes and the marker 8. A plain file may be
    // shorter, as only its first 8 bytes are required; one of 12 bytes still opens.
    const unsigned int headSize = io.read(head, sizeof(head));
    if (headSize == sizeof(head) && std::memcmp(head + 8, korvaCompressedMarker, korvaMarkerSize) == 0) {
        uchar marker[korvaMarkerSize];
        // close() forgets the password, so the reopening passes it again; the marker's block is
        // consumed so that the next item is the content's magic or the coded marker.
        io.close();
        if (!io.open(7, 1, password) || !io.readItem(marker, korvaMarkerSize))
            return fail(KorvaOpenResult::Failed);
    } else if (io.seek(0, 0) != 0) {
        return fail(KorvaOpenResult::Failed);
    }

    uchar first[korvaMarkerSize];
    if (!io.readItem(first, korvaMarkerSize))
        return fail(KorvaOpenResult::Failed);
    if (std::memcmp(first, korvaCodedMarker, korvaMarkerSize) != 0) {
        std::memcpy(magic, first, korvaMarkerSize);
        return KorvaOpenResult::Opened;
    }

    if (coded)
        *coded = true;
    uchar check[korvaCheckItemSize];
    // At 16 bytes the item is written as a stored block, so a wrong password spoils its content
    // and not its size, and comes out as WrongPassword, not Failed.
    if (!io.readItem(check, korvaCheckItemSize, verifyPassword))
        return fail(KorvaOpenResult::Failed);
    if (verifyPassword && (password.isEmpty() || std::memcmp(check, korvaCodedCheckItem, korvaCheckItemSize) != 0))
        return fail(KorvaOpenResult::WrongPassword);
    if (!io.readItem(magic, korvaMarkerSize))
        return fail(KorvaOpenResult::Failed);
    return KorvaOpenResult::Opened;
}

QByteArray packKorvaBlock(const void* data, unsigned int n, const std::atomic<bool>* stop)
{
    // Sizes are limited to int because the QByteArray is resized by int here. An empty result
    // makes writePacked call write(), which packs or stores the data itself.
    if (!data || n <= largestStoredItem || packingCapacity(n) > size_t(std::numeric_limits<int>::max()))
        return QByteArray();
    QByteArray packed;
    try {
        packed.resize(int(packingCapacity(n)));
    } catch (const std::bad_alloc&) {
        return QByteArray();
    }
    uLongf packedSize = 0;
    if (!(stop ? packBlockUnlessStopped(data, n, reinterpret_cast<uchar*>(packed.data()), packedSize, *stop)
               : packBlock(data, n, reinterpret_cast<uchar*>(packed.data()), packedSize)))
        return QByteArray();
    packed.resize(int(packedSize));
    return packed;
}

} // namespace korva

korva::KorvaFileIO* createKorvaFileIO()
{
    // Null when no memory is available, so callers have to test it.
    return new (std::nothrow) korva::KorvaFileIO();
}

} // namespace common
} // namespace korvadesk
