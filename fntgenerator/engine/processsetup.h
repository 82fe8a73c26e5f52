#ifndef PROCESSSETUP_H
#define PROCESSSETUP_H

// What every generator of the process relies on, set up once before the
// first is made (from main(), and from tests that run generators): large
// blocks mapped apart, the passes' lanes and malloc's heaps sized to the
// address space, OpenCV's own threads off, the glyph cache cleared when the
// font database changes. Needs the application object; further calls do
// nothing.
void prepareProcessForGenerators();

#endif
