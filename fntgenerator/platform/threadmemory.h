#ifndef THREADMEMORY_H
#define THREADMEMORY_H

#include <cstddef>

// The address space a thread costs beyond what it allocates: its stack, and
// the heap glibc's malloc gives a thread that meets a busy one. Such a heap
// reserves 64 MB of address space at once, and glibc makes up to eight per
// processor of the machine: lanes, their helpers and Qt's threads reserved
// gigabytes, and under an address-space limit a new thread could then not
// get its stack, or a library its memory.

// Caps the heaps malloc makes for all threads together (the main thread's
// included). Process-wide; the largest cap asked for stays; elsewhere a
// no-op.
void boundThreadHeaps(int heaps);

// What one more heap reserves; 0 where threads have none of their own.
std::size_t threadHeapBytes();

// The stack a thread gets when its creator names no size.
std::size_t defaultThreadStackBytes();

#endif
