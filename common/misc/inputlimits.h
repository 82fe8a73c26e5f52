#ifndef MISC_INPUTLIMITS_H
#define MISC_INPUTLIMITS_H

#include <QtGlobal>

namespace korvadesk {
namespace common {
namespace misc {

// The largest file of each kind that is read at all. A file beyond its limit
// is refused by its size before a byte of it is read: a link to a huge file
// (or a file of gigabytes of nonsense) would otherwise hold the window for
// as long as it takes to read, and ask for memory in proportion. Each limit
// lies far above what the program, or the programs it trades files with,
// write of that kind.

// Images (patterns, MAP, PNG, BMP, TGA, JPEG, PCX) and the Korva files whose
// palette is read (".fnt", ".fpg"). The readers take pictures of up to 32768
// pixels a side, which is 4 GiB at 32 bits unpacked; run-length coding at its
// worst (PCX) doubles that, and headers and palettes add little. A ".fnt"
// addresses its glyphs with 32-bit offsets, so it stays below 4 GiB.
constexpr qint64 kMaxImageFileBytes = 2 * qint64(32768) * 32768 * 4 + (qint64(64) << 20);

// Colour and gradient collections (".krxclr", ".krxgrd", ".grd", ".ggr",
// ".aco", ".ase", ".gpl", ".PspGradient"), the user's preset files among
// them; these are read whole into memory. The largest sets that paint
// programs ship are a few megabytes, and a collection of 10,000 gradients of
// 32 stops each takes under 5 MB in the program's own format.
constexpr qint64 kMaxCollectionFileBytes = qint64(64) << 20;

// Palette files (RIFF and JASC ".pal", ".act"): 256 colours, a few kilobytes
// in any of their formats.
constexpr qint64 kMaxPaletteFileBytes = qint64(1) << 20;

// Curves (".acv") and levels (".alv") presets: a few hundred bytes.
constexpr qint64 kMaxAdjustmentFileBytes = qint64(64) << 10;

// Another program's instance lock (QLockFile): its process number, its
// program's and its machine's names and two identifiers, a line each, well
// under 1 KB; Qt reads the whole file to learn the owner.
constexpr qint64 kMaxLockFileBytes = qint64(4) << 10;

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
