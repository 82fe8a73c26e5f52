#ifndef KORVA_FNTSETS_H
#define KORVA_FNTSETS_H

#include "engine/fnt.h"

#include <QString>

#include <memory>

class FntGenerator;

namespace korvatest {

// Slot by slot: the same glyphs with the same pixels and placement. Where
// the two glyph sets first differ, or empty when they are the same.
QString firstDifference(const Fnt& a, const Fnt& b);

// Runs one pass of the generator for the text to its end: "generated",
// "aborted" or "failed". The glyph set goes to `result` and the failure's
// message to `cause` when given.
QString runPass(FntGenerator& generator, const QString& text, std::unique_ptr<Fnt>* result = nullptr,
                QString* cause = nullptr);

// The 8-bit conversion's palette entry for a colour, by the plain rule:
// entries 2..255 in order, squared distance, an exact match taken at once,
// else the first entry with the smallest distance (the best distance
// starting at 250000 as a float).
int plainNearestEntry(const QByteArray& palette, int red, int green, int blue);

} // namespace korvatest

#endif
