#ifndef FNTWRITER_H
#define FNTWRITER_H

#include "engine/fnt.h"
#include "files/outputoptions.h"

#include <QString>

#include <atomic>

namespace korvadesk {
namespace common {
namespace misc {
class AtomicFile;
} // namespace misc
} // namespace common
} // namespace korvadesk

class FntGlyphItems;

// How a write of a glyph set ended.
enum class FntWriteEnd {
    Written, // the new file is in place
    Refused, // arguments the format cannot take; no file was made
    TooLarge, // the set's data pass the data format's bound; nothing was written
    Stopped, // the stop was set; the target is as it was
    Failed, // the write failed; the target is as it was
};

struct FntWriteOutcome
{
    FntWriteEnd end = FntWriteEnd::Refused;
    // Failed: the system's error number.
    int error = 0;
    // TooLarge: how large the set is, for the user.
    QString problem;

    bool written() const { return end == FntWriteEnd::Written; }
};

// Writes the glyph set as a Korva bitmap font (".fnt") of the options'
// depth (8, 16, 24 or 32; 8 needs the 768-byte palette) with the
// character-group mask (1..31), optionally compressed in blocks and coded
// with the password. The file is built beside the target under a unique
// temporary name and renamed over it only once every byte is known to be
// on disk, so that a failure leaves an existing target as it was. A set
// whose data pass the data format's bound is refused before any byte is
// written.
FntWriteOutcome writeFnt(const Fnt* glyphs, const QString& fileName, uint characterGroups,
                         const OutputOptions& options);

// The same into a target whose temporary file was made beforehand, so that
// a target that cannot be written is known before its glyphs are rendered.
// The target is put in place on success and left as it was on failure.
// Once `stop` is set, at any moment up to the final rename, the write
// gives up within a glyph's packing or right after the final sync. `items`,
// when made for the options' depth, palette and packing, are the glyphs'
// data made while they were rendered.
FntWriteOutcome writeFnt(const Fnt* glyphs, korvadesk::common::misc::AtomicFile& target, uint characterGroups,
                         const OutputOptions& options, const std::atomic<bool>* stop = nullptr,
                         FntGlyphItems* items = nullptr);

// How many glyphs the file of the set holds: the records with an image,
// the space's included.
int writtenGlyphCount(const Fnt& glyphs);

#endif
