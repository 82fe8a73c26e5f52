#ifndef KORVADESK_IMAGEPROC_QTIMAGEPOOL_H
#define KORVADESK_IMAGEPROC_QTIMAGEPOOL_H

#include <QtGlobal>

namespace korvadesk {
namespace common {
namespace imageproc {

// Qt hands the smooth scaling and format conversion of images of this many
// bytes and more to its global thread pool and waits there. Inside the
// generator's lanes that nests threads, and when the system refuses the pool
// a thread the wait never ends: such work is done in smaller pieces, each of
// which stays on the calling thread.
constexpr qint64 QtImagePoolThreshold = 128 * 1024;

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
