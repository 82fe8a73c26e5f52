#include "engine/palettesearch.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

namespace {

// As many as the threads that convert at once on most machines; a search
// holds about 110 KB.
constexpr size_t SearchesKept = 32;

struct KeptSearches
{
    std::mutex mutex;
    std::vector<std::unique_ptr<PaletteSearch>> searches;
};

// Never destroyed: threads that end while the program exits (the helper
// threads among them) still give their searches back.
KeptSearches& keptSearches()
{
    static KeptSearches* const kept = new KeptSearches;
    return *kept;
}

void keep(std::unique_ptr<PaletteSearch> search)
{
    std::unique_ptr<PaletteSearch> dropped;
    KeptSearches& kept = keptSearches();
    std::lock_guard<std::mutex> lock(kept.mutex);
    try {
        // The oldest gives way; it is most likely for a palette gone out of use.
        if (kept.searches.size() >= SearchesKept) {
            dropped = std::move(kept.searches.front());
            kept.searches.erase(kept.searches.begin());
        }
        kept.searches.push_back(std::move(search));
    } catch (const std::bad_alloc&) {
        // the search is freed here
    }
}

// The search a thread gave back last stays with the thread: its memo and
// tables are hot in that processor's caches, and a lane that converts glyph
// after glyph takes it back without a lock. A thread that ends leaves it to
// the kept ones, for the next write's threads.
struct ThreadSearch
{
    std::unique_ptr<PaletteSearch> search;
    ~ThreadSearch()
    {
        if (search)
            keep(std::move(search));
    }
};
thread_local ThreadSearch threadSearch;

} // namespace

SharedPaletteSearch::SharedPaletteSearch(const uchar* palette)
{
    if (!palette)
        return;
    if (threadSearch.search && threadSearch.search->isFor(palette)) {
        mSearch = std::move(threadSearch.search);
        return;
    }
    {
        KeptSearches& kept = keptSearches();
        std::lock_guard<std::mutex> lock(kept.mutex);
        for (auto search = kept.searches.rbegin(); search != kept.searches.rend(); ++search) {
            if ((*search)->isFor(palette)) {
                mSearch = std::move(*search);
                kept.searches.erase(std::next(search).base());
                break;
            }
        }
    }
    if (mSearch) {
        mSearch->forgetColours();
        return;
    }
    try {
        mSearch = std::make_unique<PaletteSearch>(palette);
    } catch (const std::bad_alloc&) {
        // the caller converts without one
    }
}

SharedPaletteSearch::~SharedPaletteSearch()
{
    if (!mSearch)
        return;
    std::swap(threadSearch.search, mSearch);
    if (mSearch)
        keep(std::move(mSearch));
}

PaletteSearch::PaletteSearch(const uchar* palette)
    : mCubeStart(CubesPerSide * CubesPerSide * CubesPerSide, -1),
      mCubeCount(CubesPerSide * CubesPerSide * CubesPerSide, 0),
      mMemoColours(MemoSlots, NoColour),
      mMemoEntries(MemoSlots, 0)
{
    std::memcpy(mPalette.data(), palette, mPalette.size());
}

void PaletteSearch::forgetColours()
{
    std::fill(mMemoColours.begin(), mMemoColours.end(), NoColour);
    mLastColour = NoColour;
}

bool PaletteSearch::isFor(const uchar* palette) const
{
    return std::memcmp(mPalette.data(), palette, mPalette.size()) == 0;
}

int PaletteSearch::scan(const uchar* palette, int red, int green, int blue)
{
    int best = 2;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 2; i < 256; ++i) {
        const uchar* entry = palette + 3 * i;
        const int dr = entry[0] - red;
        const int dg = entry[1] - green;
        const int db = entry[2] - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance == 0)
            return i;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

uchar PaletteSearch::nearest(QRgb colour)
{
    const quint32 rgb = colour & 0x00FFFFFFu;
    // Runs of one colour are the rule in glyphs: the last answer first.
    if (rgb == mLastColour)
        return mLastEntry;
    mLastColour = rgb;
    const quint32 slot = (rgb * 2654435761u) >> (32 - 14);
    if (mMemoColours[slot] != rgb) {
        mMemoEntries[slot] = search(rgb);
        mMemoColours[slot] = rgb;
    }
    mLastEntry = mMemoEntries[slot];
    return mLastEntry;
}

uchar PaletteSearch::search(quint32 rgb)
{
    const int red = int(rgb >> 16);
    const int green = int(rgb >> 8) & 0xFF;
    const int blue = int(rgb) & 0xFF;
    const int cube = ((red >> CubeBits) * CubesPerSide + (green >> CubeBits)) * CubesPerSide + (blue >> CubeBits);
    if (mCubeStart[size_t(cube)] < 0)
        findCandidates(cube);
    const uchar* candidate = mCandidates.data() + mCubeStart[size_t(cube)];
    const uchar* end = candidate + mCubeCount[size_t(cube)];
    int best = *candidate;
    int bestDistance = std::numeric_limits<int>::max();
    for (; candidate != end; ++candidate) {
        const uchar* entry = mPalette.data() + 3 * *candidate;
        const int dr = entry[0] - red;
        const int dg = entry[1] - green;
        const int db = entry[2] - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance == 0)
            return *candidate;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = *candidate;
        }
    }
    return uchar(best);
}

void PaletteSearch::findCandidates(int cube)
{
    constexpr int Side = 1 << CubeBits;
    const int low[3] = {(cube / (CubesPerSide * CubesPerSide)) * Side, (cube / CubesPerSide % CubesPerSide) * Side,
                        (cube % CubesPerSide) * Side};
    int nearestDistance[256];
    int farthestDistance = std::numeric_limits<int>::max();
    for (int i = 2; i < 256; ++i) {
        int nearestSum = 0;
        int farthestSum = 0;
        for (int c = 0; c < 3; ++c) {
            const int value = mPalette[size_t(3 * i + c)];
            const int below = low[c] - value; // > 0: the entry lies below the cube
            const int above = value - (low[c] + Side - 1); // > 0: above it
            const int gap = std::max({below, above, 0});
            const int reach = std::max(std::abs(below), std::abs(above));
            nearestSum += gap * gap;
            farthestSum += reach * reach;
        }
        nearestDistance[i] = nearestSum;
        farthestDistance = std::min(farthestDistance, farthestSum);
    }
    mCubeStart[size_t(cube)] = qint32(mCandidates.size());
    for (int i = 2; i < 256; ++i) {
        if (nearestDistance[i] <= farthestDistance)
            mCandidates.push_back(uchar(i));
    }
    mCubeCount[size_t(cube)] = quint16(mCandidates.size() - size_t(mCubeStart[size_t(cube)]));
}
