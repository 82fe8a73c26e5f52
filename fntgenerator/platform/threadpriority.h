#ifndef THREADPRIORITY_H
#define THREADPRIORITY_H

// QThread::LowPriority has no effect under Linux's default scheduler, so a
// worker that must not compete with the window lowers its own nice value.

// Raises the calling thread's nice value by `steps` (capped at the weakest
// priority); only this thread is affected. False when the system refuses.
bool lowerCurrentThreadPriority(int steps = 10);

// The calling thread's nice value.
int currentThreadNiceValue();

#endif
