#ifndef LANEWORKSPACE_H
#define LANEWORKSPACE_H

#include "engine/palettesearch.h"
#include "imageproc/stroke.h"

#include <QtGlobal>

#include <memory>

// What one lane keeps from glyph to glyph and lends to the calls it makes:
// the stroke's planes and the palette search. Held by the pass, one per
// lane, so no call keeps anything per thread (a thread's own storage with a
// destructor needs memory the system may refuse, and then the process
// aborts).
class LaneWorkspace
{
public:
    korvadesk::common::imageproc::StrokeWorkspace stroke;

    // The search for this palette, made again when the palette changes.
    PaletteSearch& paletteSearch(const uchar* palette)
    {
        if (!mPaletteSearch || !mPaletteSearch->isFor(palette))
            mPaletteSearch = std::make_unique<PaletteSearch>(palette);
        return *mPaletteSearch;
    }

    // A lane that goes idle keeps none of the large memory.
    void releaseLarge() { stroke.releaseLarge(); }

private:
    std::unique_ptr<PaletteSearch> mPaletteSearch;
};

#endif
