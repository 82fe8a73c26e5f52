#ifndef SANITIZER_H
#define SANITIZER_H

// The system's Qt is not built with ThreadSanitizer, so the hand-over that
// happens inside QMutex's contended path is invisible to it. Code that hands
// data from one thread to another under a QMutex marks the hand-over here;
// in any other build these are no-ops.

#if defined(__SANITIZE_THREAD__)
#define KORVA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVA_THREAD_SANITIZER 1
#endif
#endif

#if defined(KORVA_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
inline void annotateAcquire(void* address) { __tsan_acquire(address); }
inline void annotateRelease(void* address) { __tsan_release(address); }
#else
inline void annotateAcquire(void*) {}
inline void annotateRelease(void*) {}
#endif

#endif
