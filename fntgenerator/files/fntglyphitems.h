#ifndef FNTGLYPHITEMS_H
#define FNTGLYPHITEMS_H

#include <QByteArray>
#include <QImage>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

class PaletteSearch;
struct Fnt;

// The file data of a font's glyphs, one item per glyph with an image, in
// the file's order (by code): converted to the depth and, for a file in
// blocks, packed. While the glyphs are rendered, each finished one is told
// with add(), and the thread that tells it makes its item where the amount
// allows; once the set is complete, the program's helper threads make the
// rest a few glyphs ahead of the writer, the next in the file's order
// first.
// Only a bounded amount of data waits at once (plus the glyph the writer
// needs next, when what waits is later in the file), so a small font
// is ready when its last glyph is, and a write of gigabytes holds the
// glyphs plus that and never a second copy of the font.
class FntGlyphItems
{
public:
    struct Item
    {
        QByteArray pixels; // convertGlyphImage of the glyph's image
        QByteArray packed; // packKorvaBlock of pixels, or empty
    };

    // What may wait at once by default, in bytes of data before packing
    // (twice that when packed).
    static constexpr quint64 BytesAhead = 64ull << 20;

    // For the data of the depth (8 needs the 768-byte palette, which must
    // outlive the object), packed or not. `stop`, when set, ends the making
    // within a packing step.
    FntGlyphItems(int depth, const uchar* palette, bool pack, const std::atomic<bool>* stop,
                  quint64 bytesAhead = BytesAhead);
    // Stops the helpers and waits for them.
    ~FntGlyphItems();
    FntGlyphItems(const FntGlyphItems&) = delete;
    FntGlyphItems& operator=(const FntGlyphItems&) = delete;

    // Whether the items are the data of that depth, palette and packing.
    bool makes(int depth, const uchar* palette, bool pack) const;

    // While the glyphs are rendered. The codes whose glyphs will be told;
    // nothing is made before this is known.
    void expect(const QByteArray& codes);
    // From any thread: the glyph of an expected code is finished, with its
    // image (null or empty when it has none), which must stay as it is
    // until complete() or the object's end. Makes its item on the calling
    // thread where the amount allows it.
    void add(uchar code, const QImage* image);

    // The finished set, whose glyphs are the ones told, if any; the codes
    // not told are taken from it. The items left are then made ahead of
    // next().
    void complete(const Fnt& glyphs);
    // The next glyph's item, after complete(); false once every item was
    // taken, a stop was asked for, or memory was refused (error() is then
    // ENOMEM).
    bool next(Item& item);
    int error() const;
    // The most that waited at once, in the measure of bytesAhead.
    quint64 mostAhead() const;

private:
    enum class Slot : uchar { Absent, Expected, Told, Claimed, Made, Taken };
    static constexpr int Codes = 256;

    bool stopped() const { return mStop && *mStop; }
    quint64 cost(int code) const;
    // Under the lock: moves past the slots nobody may claim any more;
    // whether any is left.
    bool claimableLeft();
    // Under the lock, after claimableLeft(): whether the code's glyph is
    // told and the amount allows its item.
    bool mayClaim(int code) const;
    // Under the lock: the code to make next, the first in file order that
    // may be claimed, or -1 when none may be.
    int claim();
    // Under the lock: marks the code claimed and counts its cost.
    int claimCode(int code);
    // Makes and stores the item of a claimed code; the lock is released
    // meanwhile.
    void make(int code, std::unique_lock<std::mutex>& lock, PaletteSearch* search);
    // make() with a palette search borrowed for that one item, outside the
    // lock.
    void makeAlone(int code, std::unique_lock<std::mutex>& lock);
    // Under the lock: makes what may be claimed; with `wait`, waits for the
    // amount to allow more until nothing is left to claim.
    void makeClaimable(std::unique_lock<std::mutex>& lock, bool wait);
    void help();
    int helperCount() const;

    const int mDepth;
    const uchar* const mPalette;
    const bool mPack;
    const std::atomic<bool>* const mStop;
    const quint64 mBytesAhead;

    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::array<Slot, Codes> mSlots;
    std::array<const QImage*, Codes> mImages{};
    std::array<Item, Codes> mItems;
    bool mKnown = false; // expect() or complete() told which codes come
    int mClaimed = 0; // the first slot nobody makes yet; later ones may be claimed
    int mTaken = 0; // the slots before it are taken or absent
    quint64 mAhead = 0; // cost of the items claimed and not yet taken
    quint64 mMostAhead = 0;
    int mError = 0;
    bool mClosing = false;
    int mHelping = 0; // helpers lent and not yet returned
};

#endif
