#ifndef LARGEBLOCKS_H
#define LARGEBLOCKS_H

// glibc's malloc raises the size from which it maps blocks apart to that of
// every mapped block freed, up to 32 MB. After one pass with large glyphs,
// their images and the chains' intermediate pictures then come from the
// threads' heaps, and the heaps keep them once freed: an idle program stayed
// megabytes above where it was before the pass. A fixed threshold keeps
// every block of a quarter megabyte or more mapped, so it goes back to the
// system when freed. Process-wide and idempotent; elsewhere a no-op.
void keepLargeBlocksMapped();

// glibc gives every thread that meets a busy heap a heap of its own, each
// reserving up to 64 MB of address space, up to eight per processor the
// machine has: lanes, their helpers and Qt's threads reserved gigabytes, and
// under an address-space limit a new thread could then not get its stack.
// Bounded by the lanes that work at once (and the owner's and the worker's
// threads beside them), the address space follows the work. Process-wide;
// the largest bound asked for stays; elsewhere a no-op.
void boundThreadHeaps(int lanes);

#endif
