#ifndef PROCESSORBINDING_H
#define PROCESSORBINDING_H

// Lanes woken together for a pass can be placed on one processor while
// another stays idle: the scheduler then leaves one of them waiting for a
// time slice, milliseconds in a pass of a few. A lane bound to a processor
// of its own starts at once. Work is handed out glyph by glyph, so a lane
// whose processor is busy with another program only does less of it.
//
// Binds the calling thread to the processor at `index` (counted round) in
// its affinity mask. False, leaving the thread as it was, when the mask has
// a single processor or cannot be read or set.
bool bindCurrentThreadToProcessor(int index);

#endif
