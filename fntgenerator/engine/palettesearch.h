#ifndef PALETTESEARCH_H
#define PALETTESEARCH_H

#include <QRgb>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The nearest of palette entries 2..255 to a colour, exactly as the plain
// scan finds it (squared distance; an exact match at once, else the
// smallest distance, the lower index on a tie), but without scanning all
// 254 entries for every colour.
//
// Colour space is cut into cubes of 16 levels a side. For a cube, an entry
// is a candidate when its nearest possible distance to any colour of the
// cube is no more than the smallest farthest distance of any entry: the
// others are strictly farther than some candidate from every colour there,
// so they can neither win nor tie. Candidates are kept in index order and
// scanned with the plain rule, which therefore picks the same entry. A
// cube's candidates are found the first time a colour falls into it, and a
// direct-mapped memo remembers recent colours, the last one apart. One
// object per thread.
class PaletteSearch
{
public:
    // The 768 bytes (red, green, blue per entry) are copied.
    explicit PaletteSearch(const uchar* palette);

    bool isFor(const uchar* palette) const;

    // The entry's index, 2..255.
    uchar nearest(QRgb colour);
    const uchar* entry(QRgb colour) { return mPalette.data() + 3 * nearest(colour); }

    // Empties the memo: writing it anew brings it into this processor's
    // caches, where a memo filled on another processor would be read from
    // memory colour by colour. The candidates of the cubes stay.
    void forgetColours();

    // The plain scan of all 254 entries; the reference the search keeps to.
    static int scan(const uchar* palette, int red, int green, int blue);

private:
    static constexpr int CubeBits = 4;
    static constexpr int CubesPerSide = 256 >> CubeBits;
    static constexpr int MemoSlots = 1 << 14;
    static constexpr quint32 NoColour = 0xFFFFFFFFu;

    uchar search(quint32 rgb);
    void findCandidates(int cube);

    std::array<uchar, 768> mPalette;
    // Per cube: where its candidates start in mCandidates, -1 until found,
    // and how many there are.
    std::vector<qint32> mCubeStart;
    std::vector<quint16> mCubeCount;
    std::vector<uchar> mCandidates;
    std::vector<quint32> mMemoColours;
    std::vector<uchar> mMemoEntries;
    quint32 mLastColour = NoColour;
    uchar mLastEntry = 0;
};

// A search for the palette, borrowed for as long as the object lives from
// the searches the program keeps: the one this thread gave back last where
// it is for the palette, else any. A new one's memo and tables are faulted
// in and filled anew, which costs more than converting a small glyph. Null
// when the palette is null or memory was refused.
class SharedPaletteSearch
{
public:
    explicit SharedPaletteSearch(const uchar* palette);
    // Gives the search back.
    ~SharedPaletteSearch();
    SharedPaletteSearch(const SharedPaletteSearch&) = delete;
    SharedPaletteSearch& operator=(const SharedPaletteSearch&) = delete;

    PaletteSearch* get() const { return mSearch.get(); }

private:
    std::unique_ptr<PaletteSearch> mSearch;
};

#endif
