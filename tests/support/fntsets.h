#ifndef KORVA_FNTSETS_H
#define KORVA_FNTSETS_H

#include "files/fnt.h"

#include <QString>

#include <memory>

class FntGenerator;

namespace korvatest {

// Slot by slot: the same glyphs with the same pixels and placement. Where
// the two glyph sets first differ, or empty when they are the same.
QString firstDifference(const Fnt& a, const Fnt& b);

// Runs one pass of the generator for the text to its end: "generated",
// "aborted" or "failed". The glyph set goes to `result` when given.
QString runPass(FntGenerator& generator, const QString& text, std::unique_ptr<Fnt>* result = nullptr);

} // namespace korvatest

#endif
