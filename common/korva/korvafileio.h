#ifndef KORVA_KORVAFILEIO_H
#define KORVA_KORVAFILEIO_H

#include "korvadesk_common_global.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdio>

namespace korvadesk {
namespace common {
namespace korva {

// The file object of every Korva file: C standard I/O plus two optional
// layers chosen at open time. In block mode (modes 7-9) every write call is
// one block, zlib-packed when larger than 255 bytes, and every read call
// takes one block. With a password, the bytes of each call that asks for it
// are XORed with a keystream that restarts at every call.
//
// Blocks on disk, all numbers u32 little-endian:
//   stored: 0, n, n data bytes
//   packed: 1, n (size before packing), m, m bytes of a zlib stream
// Only data bytes are ever coded, never size fields.
class KORVADESK_COMMON_EXPORT KorvaFileIO
{
public:
    KorvaFileIO();
    explicit KorvaFileIO(const QString& fileName);
    ~KorvaFileIO();

    KorvaFileIO(const KorvaFileIO&) = delete;
    KorvaFileIO& operator=(const KorvaFileIO&) = delete;

    // mode 1 "r", 2 "w", 3 "a", 4 "r+", 5 "w+", 6 "a+" (type 1 adds "b"),
    // 7 "rb", 8 "wb", 9 "ab" in block mode; type is 0 or 1. False when the
    // name is empty, a file is open, an argument is out of range or the
    // stream cannot be opened.
    bool open(const int& mode, const int& type, const QString& password = QString());
    // Writes into a stream that its owner opened and will close, in block
    // mode when `blocks` is set: a writer that created its file itself
    // never opens it again by name. close() then flushes the stream and
    // leaves it open. False when a file is open or the stream is null.
    bool attach(FILE* stream, bool blocks, const QString& password = QString());
    // True only when a file was open and closed (or, attached, flushed)
    // cleanly; always leaves the object closed, out of block mode and
    // without password.
    bool close();
    // whence 0 start, 1 current, 2 end; -1 when closed or whence is invalid,
    // else the stream's result. In block mode seek only to block boundaries.
    int seek(unsigned int offset, int whence);

    void setFileName(const QString& fileName);
    QString getFileName() const;

    bool isOpen() const { return file != nullptr; }
    bool isCompressed() const { return compressed; }
    bool hasPassword() const { return !password.isEmpty(); }

    // Reads n bytes, or in block mode one block of at most n data bytes.
    // Returns the bytes the stream delivered (for a packed block: the packed
    // bytes read), 0 on any failure, including a block larger than n, a
    // block claiming more bytes than the file holds and a block that does
    // not unpack to its stated size.
    unsigned int read(void* buffer, unsigned int n, bool decode = false);
    // Writes n bytes, or in block mode one block. Returns the bytes the
    // stream accepted (for a packed block: packed bytes), 0 on failure;
    // `complete`, when given, says whether all of it was written (a short
    // packed block returns fewer bytes than a caller can tell).
    // The caller's buffer is never changed.
    unsigned int write(const void* buffer, unsigned int n, bool encode = false, bool* complete = nullptr);
    // write() of n bytes whose packed form packKorvaBlock made beforehand;
    // the same bytes reach the file. An empty packed form writes as write().
    unsigned int writePacked(const void* buffer, unsigned int n, const QByteArray& packed, bool encode = false,
                             bool* complete = nullptr);

    // One item of a format, exactly n bytes: in block mode one block whose
    // data are exactly n bytes (a packed block unpacking to exactly n). True
    // only when all n bytes were read (decoded when asked) or written; a
    // short item is a failure, never zero-filled or half-written data.
    bool readItem(void* buffer, unsigned int n, bool decode = false);
    bool writeItem(const void* buffer, unsigned int n, bool encode = false);

    // The keystream generator: seeds the table from seed and the
    // zero-terminated key (at most 127 bytes used), then rnd() gives the next
    // byte in its low 8 bits.
    void init_rnd_coder(int seed, uchar* key);
    int rnd();

private:
    unsigned int readCall(void* buffer, unsigned int n, bool decode, bool* complete);
    unsigned int writeCall(const void* buffer, unsigned int n, bool encode, bool* complete);
    bool coding(bool requested) const;
    void code(uchar* data, size_t size);
    bool writeWords(const quint32* words, int count);
    unsigned int writePackedBlock(unsigned int n, const uchar* packed, size_t size, bool* complete);
    bool readWord(quint32* word);
    quint64 bytesLeft();

    QString fileName;
    FILE* file;
    // False for an attached stream, which is its owner's to close.
    bool ownsFile;
    bool compressed;
    QString password;
    uchar coderTable[127];
    uchar coderIndex;
};

// File markers of the Korva formats. A compressed file begins with a stored
// block holding the compressed marker; a coded file then (or at the start of
// an uncompressed file) carries the coded marker written plain and a check
// item written coded, whose plain content is korvaCodedCheckItem. Each is one
// write call, so each is its own block in a compressed file.
inline constexpr int korvaMarkerSize = 8;
inline constexpr int korvaCheckItemSize = 16;
inline constexpr unsigned char korvaCompressedMarker[korvaMarkerSize] = {'g', 'z', '!', 0x1A, 0x0D, 0x0A, 0xFF, 0x00};
inline constexpr unsigned char korvaCodedMarker[korvaMarkerSize] = {'g', 'e', '!', 0x1A, 0x0D, 0x0A, 0xFF, 0x00};
inline constexpr unsigned char korvaCodedCheckItem[korvaCheckItemSize]
    = {'g', 'e', '!', 'e', 'n', 'c', 'r', 'y', 'p', 't', '7', 0x1A, 0x0D, 0x0A, 0xFF, 0x00};

// Writes the markers that an open container's layers call for: the
// compressed marker in block mode, the coded marker and check item when it
// has a password. False when a write falls short.
KORVADESK_COMMON_EXPORT bool writeKorvaFileMarkers(KorvaFileIO& io);

// The packed form that write() gives n bytes in block mode, made ahead of
// the write and on any thread, for writePacked. Empty when write() stores
// the bytes as they are (255 bytes or fewer, or zlib refuses them). With
// `stop`, packing looks at it every megabyte and gives up, empty, once it
// is set: a block of tens of megabytes takes seconds to pack.
KORVADESK_COMMON_EXPORT QByteArray packKorvaBlock(const void* data, unsigned int n,
                                                  const std::atomic<bool>* stop = nullptr);

// What openKorvaFileForReading found.
enum class KorvaOpenResult {
    Failed, // cannot be opened or shorter than its markers
    WrongPassword, // coded, and the password does not decode the check item
    Opened
};

// Opens the container's file for reading (type 1), taking the compressed
// marker (reopening in block mode, mode 7) and the coded marker with its
// check item, and returns the first 8 content bytes, the format's magic.
// With verifyPassword the check item must decode with the password (an
// empty password fails on a coded file); without, it is read and dropped.
// On Opened the container stays open past the magic, the password kept;
// `coded` tells whether the file carries the coded marker. On failure the
// container is closed.
KORVADESK_COMMON_EXPORT KorvaOpenResult openKorvaFileForReading(KorvaFileIO& io, const QString& password,
                                                                bool verifyPassword,
                                                                unsigned char magic[korvaMarkerSize],
                                                                bool* coded = nullptr);

} // namespace korva

// Makes a new closed container; the caller owns it.
KORVADESK_COMMON_EXPORT korva::KorvaFileIO* createKorvaFileIO();

} // namespace common
} // namespace korvadesk

#endif
