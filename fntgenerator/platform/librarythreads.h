#ifndef LIBRARYTHREADS_H
#define LIBRARYTHREADS_H

// The generator's lanes are its parallelism. OpenCV would otherwise split
// each blur inside a lane over threads of its own: lanes then wait on each
// other's helpers, and under an address-space limit a helper that cannot
// start throws inside its own thread, where nothing can catch it. Once per
// process, before the first pass; further calls do nothing.
void keepLibraryWorkOnCallingThread();

#endif
