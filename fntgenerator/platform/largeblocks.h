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

#endif
