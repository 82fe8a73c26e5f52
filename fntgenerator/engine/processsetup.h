#ifndef PROCESSSETUP_H
#define PROCESSSETUP_H

// What every generator of the process relies on, set up once before the
// first is made: large blocks mapped apart, the passes' lanes and malloc's
// heaps sized to the address space, OpenCV's own threads off, the glyph
// cache cleared when the font database changes. main() calls it once the
// application object exists and the plug-ins are loaded (their libraries
// take address space that the sizes must leave), before the window makes
// its first generator; other threads (the application's own) may run by
// then. Every generator's constructor calls it too, for processes that did
// not. The first call does the work; further calls, from any thread, wait
// for it to be done and do nothing.
void prepareProcessForGenerators();

#endif
