#ifndef FONTSYSTEMHEADROOM_H
#define FONTSYSTEMHEADROOM_H

#include <cstddef>

// Qt lays text out through fontconfig, FreeType and HarfBuzz, none of which
// survives an allocation refused part way: a match, the sort of every
// installed font that a fallback search makes, a font table copied for
// shaping then write through a null pointer and the process ends by a
// signal. Under an address-space limit the generator therefore only asks
// them for a glyph while they still have their headroom, and otherwise
// fails the glyph as memory; without a limit nothing is checked.

// Has fontconfig read its configuration and the installed fonts now, as Qt
// does at its first text: main() calls it before it measures the start's
// headroom, so that what they take is counted as in use by then.
void loadFontSystem();

// What the font system may take for a glyph's text at most: a fixed part
// for a font's tables and engine, and a part for each installed font, which
// every fallback search sorts.
std::size_t fontSystemHeadroomBytes();

// Whether the address space leaves the font system its headroom.
bool fontSystemHasHeadroom();

#endif
