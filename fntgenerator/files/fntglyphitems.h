#ifndef FNTGLYPHITEMS_H
#define FNTGLYPHITEMS_H

#include <QByteArray>
#include <QImage>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class PaletteSearch;

// The file data of a font's glyphs, one item per glyph in the file's order:
// converted to the depth and, for a file in blocks, packed. Helper threads
// make them a few glyphs ahead of the writer, so that packing a font of
// gigabytes uses the processors while the file is written; only a bounded
// amount of data waits at once (one glyph alone when it is larger), so a
// write holds the glyphs plus that and never a second copy of the font.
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

    // The images must outlive the object; the palette (768 bytes) is
    // needed for depth 8. `stop`, when set, ends the making within a
    // packing step.
    FntGlyphItems(std::vector<const QImage*> images, int depth, const uchar* palette, bool pack,
                  const std::atomic<bool>* stop, quint64 bytesAhead = BytesAhead);
    // Stops the helpers and waits for them.
    ~FntGlyphItems();
    FntGlyphItems(const FntGlyphItems&) = delete;
    FntGlyphItems& operator=(const FntGlyphItems&) = delete;

    // The next glyph's item; false once every item was taken, a stop was
    // asked for, or memory was refused (error() is then ENOMEM).
    bool next(Item& item);
    int error() const;
    // The most that waited at once, in the measure of bytesAhead.
    quint64 mostAhead() const;

private:
    void help();
    bool stopped() const { return mStop && *mStop; }
    quint64 cost(size_t index) const;
    bool mayClaim() const;
    // Makes item `index` outside the lock; false when memory was refused.
    bool make(size_t index, Item& item, PaletteSearch* search) const;

    const std::vector<const QImage*> mImages;
    const int mDepth;
    const uchar* const mPalette;
    const bool mPack;
    const std::atomic<bool>* const mStop;
    const quint64 mBytesAhead;

    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Item> mItems;
    std::vector<char> mReady;
    size_t mClaimed = 0; // items 0..mClaimed-1 are made or being made
    size_t mTaken = 0;
    quint64 mAhead = 0; // cost of the items claimed and not yet taken
    quint64 mMostAhead = 0;
    int mError = 0;
    bool mClosing = false;
    std::vector<std::thread> mHelpers;
};

#endif
