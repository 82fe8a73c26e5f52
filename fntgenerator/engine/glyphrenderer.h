#ifndef GLYPHRENDERER_H
#define GLYPHRENDERER_H

#include "engine/fnt.h"
#include "imageproc/stroke.h"

#include <QChar>
#include <QFont>
#include <QFontMetrics>

#include <functional>
#include <memory>
#include <vector>

class ITransformation;

// The steps a generator pass takes for one glyph. Each returns a new glyph
// that the caller owns, or null when it cannot be made.

// The character as an opaque black shape on a transparent ARGB32 image whose
// left edge touches the shape; `top` is the shape's first row (rounded down)
// below the top of the ascent, the anchor its horizontal centre and baseline.
// Null when the image is refused, recorded as memory in the step context.
// With `checkHeadroom` (a process under an address-space limit), null too,
// and recorded as memory, when the font system's headroom is not left.
FntGlyph* renderGlyph(const QFont& font, int ascent, QChar character, bool antialias, bool checkHeadroom = true);

// Widths that the stroke band quantises to nothing (above 0, below 0.25)
// draw no stroke, as 0 does; only other widths build one.
bool isNoStroke(double width);
// The narrowest width that draws a stroke, as the user is told it.
constexpr double SmallestStrokeWidth = 0.25;

// The black band around the glyph's shape, its anchor and top moved by the
// margin the band adds. Null when the band cannot be built.
FntGlyph* strokeGlyph(const FntGlyph& glyph, double width, int position,
                      korvadesk::common::imageproc::StrokeWorkspace& workspace);

// The largest side a glyph image may reach along a chain. The widest bold
// glyphs at 200 points with an outside stroke of 100 and an outer glow and
// a drop shadow of size 250 in both chains measure about 1500 pixels a
// side; a chain that goes beyond this bound only enlarges (repeated blurs
// from a damaged template), and each further step costs more than the last.
constexpr int MaximumGlyphSide = 4096;

enum class ChainOutcome { Finished, Interrupted, GlyphTooLarge, StepFailed };

// Runs the glyph through the transformations in order; a transformation that
// returns nothing and reports no failure leaves the glyph as it was. Stops
// early as soon as `interrupted` says so, when a result has a side beyond
// MaximumGlyphSide (the glyph keeps that result), or when a step reports a
// failure to the calling thread's step context: `failedStep` then names it
// and the context says why.
ChainOutcome applyTransformations(FntGlyph& glyph, const std::vector<std::unique_ptr<ITransformation>>& chain,
                                  const std::function<bool()>& interrupted, ITransformation** failedStep = nullptr);

// Fill and stroke aligned on their anchors, the stroke drawn over the fill.
// Null when the image is refused, recorded as memory in the step context.
FntGlyph* composeGlyphs(const FntGlyph& fill, const FntGlyph& stroke);

// The transparent space: the font's space advance wide, one row high.
FntGlyph* makeSpaceGlyph(int width);

#endif
