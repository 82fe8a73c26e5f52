#ifndef FNTWRITER_H
#define FNTWRITER_H

#include "engine/fnt.h"

#include <QString>

#include <atomic>
#include <functional>

namespace korvadesk {
namespace common {
namespace misc {
class AtomicFile;
} // namespace misc
} // namespace common
} // namespace korvadesk

// Writes the glyph set as a Korva bitmap font (".fnt") of the given depth (8,
// 16, 24 or 32; 8 needs the 768-byte palette) with the character-group mask
// (1..31), optionally compressed in blocks and coded with the password.
// The file is built beside the target under a unique temporary name and
// renamed over it only once every byte is known to be on disk, so a failure
// leaves an existing target as it was. True when the new file is in place;
// when writing failed, `error` (if given) receives the system's error
// number, and 0 for arguments that were refused before any file was made.
// A set whose data the format's offsets cannot address is refused before
// any byte is written, with `problem` (if given) saying how large it is.
bool writeFnt(const Fnt* glyphs, const QString& fileName, const int& depth, const uint& characterGroups,
              const uchar* palette, const bool& compress, const QString& password, int* error = nullptr,
              QString* problem = nullptr);

// The same into a target whose temporary file was made beforehand, so that
// a target that cannot be written is known before its glyphs are rendered.
// The target is put in place on success and left as it was on failure.
// Once the control's stop is set the write gives up within a glyph's
// packing and returns false with `error` 0; the target is then not
// replaced.
struct FntWriteControl
{
    const std::atomic<bool>* stop = nullptr;
    // For tests: called before each glyph's data are written, with how
    // many glyphs were written so far.
    std::function<void(int)> beforeGlyph;
};
bool writeFnt(const Fnt* glyphs, korvadesk::common::misc::AtomicFile& target, const int& depth,
              const uint& characterGroups, const uchar* palette, const bool& compress, const QString& password,
              int* error = nullptr, QString* problem = nullptr, const FntWriteControl& control = {});

// How many glyphs the file of the set holds: the records with an image,
// the space's included.
int writtenGlyphCount(const Fnt& glyphs);

#endif
