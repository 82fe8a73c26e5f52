#ifndef GLYPHCACHE_H
#define GLYPHCACHE_H

#include "engine/fnt.h"

#include <QString>

#include <functional>

// Rendering a character (text layout, the font's hinting program, the
// rasteriser) and building its stroke band cost about half of what a glyph
// takes through a short chain, yet depend only on the font and the stroke.
// A pass after a change to the transformations, or the output pass after the
// preview, therefore takes them from here. Shared by every lane of every
// generator; the images are shared with the glyphs handed out, and a step
// that changes one works on its own copy.

struct GlyphCacheKey
{
    // Tells a font's renders apart: built by the generator from every field
    // it makes the font from, with the ascent and the edge smoothing.
    QString font;
    uint character = 0;
    // The stroke band's width and position; both 0 for the rendered fill.
    float strokeWidth = 0.0f;
    int strokePosition = 0;
};

// A new glyph sharing the image kept for the key, or else the one `make`
// returns, kept for the passes after this one when it fits. Null when
// `make` fails.
FntGlyph* cachedGlyph(const GlyphCacheKey& key, const std::function<FntGlyph*()>& make);

// Forgets every glyph, for a pass that ran out of memory or new fonts.
void clearGlyphCache();

// Forgets every glyph whenever fonts are added or removed, so that a family
// that now resolves to another font is rendered anew. Call on the
// application's thread; once is enough.
void clearGlyphCacheOnFontChanges();

#endif
