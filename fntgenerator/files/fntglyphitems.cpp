#include "files/fntglyphitems.h"

#include "engine/fnt.h"
#include "engine/palettesearch.h"
#include "korva/korvafileio.h"
#include "platform/usableprocessors.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
#include <exception>

namespace {

// At most this many helpers: packing scales no further against one writer.
constexpr int MostHelpers = 8;

// How often a wait looks at the stop flag, which nobody signals.
constexpr std::chrono::milliseconds StopPoll(20);

} // namespace

FntGlyphItems::FntGlyphItems(std::vector<const QImage*> images, int depth, const uchar* palette, bool pack,
                             const std::atomic<bool>* stop, quint64 bytesAhead)
    : mImages(std::move(images)),
      mDepth(depth),
      mPalette(palette),
      mPack(pack),
      mStop(stop),
      mBytesAhead(bytesAhead),
      mItems(mImages.size()),
      mReady(mImages.size(), 0)
{
    // Converting without packing runs at the speed of memory: one helper
    // keeps it beside the writing. Packing and the palette search take
    // the processors.
    const int helpers = mPack || mDepth == 8 ? std::min(usableProcessorCount(), MostHelpers) : 1;
    for (int i = 0; i < helpers && size_t(i) < mImages.size(); ++i) {
        try {
            mHelpers.emplace_back([this] { help(); });
        } catch (const std::exception&) {
            break; // no thread or no memory for one: next() makes what no helper does
        }
    }
}

FntGlyphItems::~FntGlyphItems()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mClosing = true;
    }
    mChanged.notify_all();
    for (std::thread& helper : mHelpers)
        helper.join();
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

quint64 FntGlyphItems::cost(size_t index) const
{
    const quint64 bytes = fntGlyphDataSize(*mImages[index], mDepth);
    return mPack ? 2 * bytes : bytes;
}

bool FntGlyphItems::mayClaim() const
{
    return mClaimed < mImages.size() && (mAhead == 0 || mAhead + cost(mClaimed) <= mBytesAhead);
}

bool FntGlyphItems::make(size_t index, Item& item, PaletteSearch* search) const
{
    const QImage& image = *mImages[index];
    try {
        // 32-bit data are the image's own bytes on a little-endian machine:
        // they are packed and written from the image itself.
        if (mDepth == 32 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN && image.format() == QImage::Format_ARGB32
            && image.bytesPerLine() == image.width() * 4) {
            item.pixels = QByteArray::fromRawData(reinterpret_cast<const char*>(image.constBits()),
                                                  int(fntGlyphDataSize(image, mDepth)));
        } else {
            item.pixels = convertGlyphImage(&image, mDepth, mPalette, search);
        }
        if (item.pixels.isEmpty())
            return false;
        if (mPack)
            item.packed
                = korvadesk::common::korva::packKorvaBlock(item.pixels.constData(), uint(item.pixels.size()), mStop);
    } catch (const std::bad_alloc&) {
        item = Item();
        return false;
    }
    return true;
}

void FntGlyphItems::help()
{
    std::unique_ptr<PaletteSearch> search;
    try {
        if (mDepth == 8 && mPalette)
            search = std::make_unique<PaletteSearch>(mPalette);
    } catch (const std::bad_alloc&) {
        // convertGlyphImage makes one per glyph
    }
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        while (!mClosing && mError == 0 && !stopped() && !mayClaim()) {
            if (mClaimed >= mImages.size())
                return;
            mChanged.wait_for(lock, StopPoll);
        }
        if (mClosing || mError != 0 || stopped() || mClaimed >= mImages.size())
            return;
        const size_t index = mClaimed++;
        mAhead += cost(index);
        mMostAhead = std::max(mMostAhead, mAhead);
        lock.unlock();
        Item item;
        const bool made = make(index, item, search.get());
        lock.lock();
        if (!made)
            mError = ENOMEM;
        mItems[index] = std::move(item);
        mReady[index] = 1;
        mChanged.notify_all();
    }
}

bool FntGlyphItems::next(Item& item)
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (mTaken >= mImages.size())
        return false;
    const size_t index = mTaken;
    if (mHelpers.empty() && mClaimed == index) {
        // No thread could be started: made here, one at a time.
        ++mClaimed;
        mAhead += cost(index);
        mMostAhead = std::max(mMostAhead, mAhead);
        lock.unlock();
        const bool made = make(index, mItems[index], nullptr);
        lock.lock();
        if (!made)
            mError = ENOMEM;
        mReady[index] = 1;
    }
    while (!mReady[index] && mError == 0 && !stopped())
        mChanged.wait_for(lock, StopPoll);
    if (!mReady[index] || mError != 0 || stopped())
        return false;
    item = std::move(mItems[index]);
    mItems[index] = Item();
    mAhead -= cost(index);
    ++mTaken;
    lock.unlock();
    mChanged.notify_all();
    return true;
}
