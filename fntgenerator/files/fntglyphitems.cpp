#include "files/fntglyphitems.h"

#include "engine/fnt.h"
#include "engine/lanebudget.h"
#include "engine/palettesearch.h"
#include "korva/korvafileio.h"
#include "platform/helperthreads.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>

namespace {

// At most this many helpers: packing scales no further against one writer.
constexpr int MostHelpers = 8;

// How often a wait looks at the stop flag, which nobody signals.
constexpr std::chrono::milliseconds StopPoll(20);

// The item of one image; false when memory was refused.
bool makeItem(const QImage& image, int depth, const uchar* palette, bool pack, const std::atomic<bool>* stop,
              PaletteSearch* search, FntGlyphItems::Item& item)
{
    try {
        // 32-bit data are the image's own bytes on a little-endian machine:
        // they are packed and written from the image itself.
        if (depth == 32 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN && image.format() == QImage::Format_ARGB32
            && image.bytesPerLine() == image.width() * 4) {
            item.pixels = QByteArray::fromRawData(reinterpret_cast<const char*>(image.constBits()),
                                                  int(fntGlyphDataSize(image, depth)));
        } else {
            item.pixels = convertGlyphImage(&image, depth, palette, search);
        }
        if (item.pixels.isEmpty())
            return false;
        if (pack)
            item.packed
                = korvadesk::common::korva::packKorvaBlock(item.pixels.constData(), uint(item.pixels.size()), stop);
    } catch (const std::bad_alloc&) {
        item = FntGlyphItems::Item();
        return false;
    }
    return true;
}

} // namespace

FntGlyphItems::FntGlyphItems(int depth, const uchar* palette, bool pack, const std::atomic<bool>* stop,
                             quint64 bytesAhead)
    : mDepth(depth), mPalette(palette), mPack(pack), mStop(stop), mBytesAhead(bytesAhead)
{
    mSlots.fill(Slot::Absent);
}

FntGlyphItems::~FntGlyphItems()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mClosing = true;
    mChanged.notify_all();
    mChanged.wait(lock, [this] { return mHelping == 0; });
}

bool FntGlyphItems::makes(int depth, const uchar* palette, bool pack) const
{
    if (depth != mDepth || pack != mPack)
        return false;
    return depth != 8 || (palette && mPalette && std::memcmp(palette, mPalette, 768) == 0);
}

int FntGlyphItems::error() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mError;
}

quint64 FntGlyphItems::mostAhead() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mMostAhead;
}

quint64 FntGlyphItems::cost(int code) const
{
    const quint64 bytes = fntGlyphDataSize(*mImages[size_t(code)], mDepth);
    return mPack ? 2 * bytes : bytes;
}

int FntGlyphItems::helperCount() const
{
    // Converting without packing runs at the speed of memory: one helper
    // keeps it beside the writing. Packing and the palette search take the
    // processors, as many as a pass's lanes.
    return mPack || mDepth == 8 ? std::min(passLaneCount(), MostHelpers) : 1;
}

void FntGlyphItems::expect(const QByteArray& codes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const char code : codes) {
        if (mSlots[uchar(code)] == Slot::Absent)
            mSlots[uchar(code)] = Slot::Expected;
    }
    mKnown = true;
}

void FntGlyphItems::add(uchar code, const QImage* image)
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (mSlots[code] != Slot::Expected)
        return; // complete() takes it from the set
    const bool data = image && !image->isNull();
    mSlots[code] = data ? Slot::Told : Slot::Absent;
    mImages[code] = data ? image : nullptr;
    // This glyph is still in the calling lane's caches: converted here, it
    // is read from memory once. It is the only one worth a look: while the
    // glyphs are rendered the amount waiting only grows (the writer takes
    // nothing yet), so a glyph told earlier that did not fit then does not
    // fit now.
    if (mClosing || mError != 0 || stopped() || !claimableLeft() || !mayClaim(code))
        return;
    claimCode(code);
    makeAlone(code, lock);
}

void FntGlyphItems::complete(const Fnt& glyphs)
{
    std::unique_lock<std::mutex> lock(mMutex);
    const auto imageOf = [&](int code) {
        const FntGlyph* glyph = glyphs.glyphs[code];
        return hasImage(glyph) ? glyph->image : nullptr;
    };
    bool agrees = true;
    for (int code = 0; code < Codes && agrees; ++code) {
        if (mSlots[size_t(code)] == Slot::Absent)
            agrees = !imageOf(code);
        else if (mSlots[size_t(code)] != Slot::Expected)
            agrees = mImages[size_t(code)] == imageOf(code);
    }
    if (!agrees) {
        // Not the glyphs told: what was made is of no use, and nothing has
        // been taken yet.
        mItems.fill(Item());
        mSlots.fill(Slot::Expected);
        mClaimed = 0;
        mAhead = 0;
    }
    for (int code = 0; code < Codes; ++code) {
        if (mSlots[size_t(code)] == Slot::Expected) {
            mImages[size_t(code)] = imageOf(code);
            mSlots[size_t(code)] = mImages[size_t(code)] ? Slot::Told : Slot::Absent;
        }
    }
    mKnown = true;
    while (mClaimed < Codes && mSlots[size_t(mClaimed)] != Slot::Told)
        ++mClaimed;
    if (mClaimed == Codes)
        return; // every item made while rendering
    const int helpers = helperCount();
    mHelping = helpers;
    lock.unlock();
    const int lent = HelperThreads::shared().lend([this] { help(); }, helpers);
    lock.lock();
    // next() makes what no helper does.
    mHelping -= helpers - lent;
    mChanged.notify_all();
}

bool FntGlyphItems::claimableLeft()
{
    if (!mKnown)
        return false;
    while (mClaimed < Codes && mSlots[size_t(mClaimed)] != Slot::Expected && mSlots[size_t(mClaimed)] != Slot::Told)
        ++mClaimed;
    return mClaimed < Codes;
}

bool FntGlyphItems::mayClaim(int code) const
{
    // The next item of the file may be made alone when it is larger than
    // the amount; any later one whose glyph is finished may be made while
    // the amount allows, so that the lanes pack side by side instead of
    // one lane packing the run behind a glyph finished late.
    return mSlots[size_t(code)] == Slot::Told
        && (mAhead + cost(code) <= mBytesAhead || (code == mClaimed && mAhead == 0));
}

int FntGlyphItems::claim()
{
    if (!claimableLeft())
        return -1;
    for (int code = mClaimed; code < Codes; ++code) {
        if (mayClaim(code))
            return claimCode(code);
    }
    return -1;
}

int FntGlyphItems::claimCode(int code)
{
    mSlots[size_t(code)] = Slot::Claimed;
    mAhead += cost(code);
    mMostAhead = std::max(mMostAhead, mAhead);
    return code;
}

void FntGlyphItems::make(int code, std::unique_lock<std::mutex>& lock, PaletteSearch* search)
{
    const QImage& image = *mImages[size_t(code)];
    lock.unlock();
    Item item;
    const bool made = makeItem(image, mDepth, mPalette, mPack, mStop, search, item);
    lock.lock();
    if (!made)
        mError = ENOMEM;
    mItems[size_t(code)] = std::move(item);
    mSlots[size_t(code)] = Slot::Made;
    mChanged.notify_all();
}

void FntGlyphItems::makeAlone(int code, std::unique_lock<std::mutex>& lock)
{
    // The code stays claimed meanwhile.
    lock.unlock();
    const SharedPaletteSearch search(mDepth == 8 ? mPalette : nullptr);
    lock.lock();
    make(code, lock, search.get());
}

void FntGlyphItems::makeClaimable(std::unique_lock<std::mutex>& lock, bool wait)
{
    std::optional<SharedPaletteSearch> search;
    while (!mClosing && mError == 0 && !stopped()) {
        const int code = claim();
        if (code >= 0) {
            if (!search) {
                // The code stays claimed meanwhile.
                lock.unlock();
                search.emplace(mDepth == 8 ? mPalette : nullptr);
                lock.lock();
            }
            make(code, lock, search->get());
        } else if (wait && mClaimed < Codes) {
            mChanged.wait_for(lock, StopPoll);
        } else {
            return;
        }
    }
}

void FntGlyphItems::help()
{
    std::unique_lock<std::mutex> lock(mMutex);
    makeClaimable(lock, true);
    --mHelping;
    // Under the lock: the object may end as soon as it is released.
    mChanged.notify_all();
}

bool FntGlyphItems::next(Item& item)
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mKnown)
        return false;
    while (mTaken < Codes && mSlots[size_t(mTaken)] == Slot::Absent)
        ++mTaken;
    if (mTaken == Codes)
        return false;
    const int code = mTaken;
    if (mSlots[size_t(code)] == Slot::Told && mError == 0 && !stopped()) {
        // No helper has come to it: made here, whatever waits after it,
        // since what waits is taken only after it.
        claimCode(code);
        makeAlone(code, lock);
    }
    while (mSlots[size_t(code)] != Slot::Made && mError == 0 && !stopped())
        mChanged.wait_for(lock, StopPoll);
    if (mSlots[size_t(code)] != Slot::Made || mError != 0 || stopped())
        return false;
    item = std::move(mItems[size_t(code)]);
    mItems[size_t(code)] = Item();
    mSlots[size_t(code)] = Slot::Taken;
    mAhead -= cost(code);
    ++mTaken;
    lock.unlock();
    mChanged.notify_all();
    return true;
}
