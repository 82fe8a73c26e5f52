#ifndef PROCESSSETUP_H
#define PROCESSSETUP_H

// What every generator of the process relies on, set up once before the
// first is made: large blocks mapped apart, the passes' lanes and malloc's
// heaps sized to the address space, OpenCV's own threads off, the glyph
// cache cleared when the font database changes. main() calls it before the
// window, while the process has one thread; every generator's constructor
// calls it too, for processes that did not. Needs the application object;
// further calls, from any thread, do nothing.
void prepareProcessForGenerators();

#endif
