#ifndef LANEWORKSPACE_H
#define LANEWORKSPACE_H

#include "imageproc/stroke.h"

#include <QtGlobal>

// What one lane keeps from glyph to glyph and lends to the calls it makes:
// the stroke's planes. Held by the pass, one per lane, so no call keeps
// anything per thread (a thread's own storage with a destructor needs
// memory the system may refuse, and then the process aborts).
class LaneWorkspace
{
public:
    korvadesk::common::imageproc::StrokeWorkspace stroke;

    // A lane that goes idle keeps none of the large memory.
    void releaseLarge() { stroke.releaseLarge(); }
};

#endif
