#ifndef MISC_MISC_H
#define MISC_MISC_H

#include "korvadesk_common_global.h"

#include <QByteArray>
#include <QPointF>

namespace korvadesk {
namespace common {
namespace misc {

KORVADESK_COMMON_EXPORT int minimumI(int a, int b);
KORVADESK_COMMON_EXPORT int maximumI(int a, int b);
KORVADESK_COMMON_EXPORT float minimumF(float a, float b);
KORVADESK_COMMON_EXPORT float maximumF(float a, float b);
// maximum(minimum(value, max), min): min wins when min > max.
KORVADESK_COMMON_EXPORT int clampI(int value, int min, int max);
KORVADESK_COMMON_EXPORT float clampF(float value, float min, float max);

KORVADESK_COMMON_EXPORT int dotProduct2DI(int x1, int y1, int x2, int y2);
KORVADESK_COMMON_EXPORT float dotProduct2DF(float x1, float y1, float x2, float y2);
KORVADESK_COMMON_EXPORT float dotProduct2DF(const QPointF& a, const QPointF& b);

// Distance between two points; the integer form truncates toward zero.
KORVADESK_COMMON_EXPORT int calculateLengthI(int x1, int y1, int x2, int y2);
KORVADESK_COMMON_EXPORT float calculateLengthF(float x1, float y1, float x2, float y2);
KORVADESK_COMMON_EXPORT float calculateLengthF(const QPointF& a, const QPointF& b);

// Angle of the line from the first point to the second in radians, [-pi, pi],
// with the screen's y axis taken as pointing up.
KORVADESK_COMMON_EXPORT float calculateAngleF(float x1, float y1, float x2, float y2);
KORVADESK_COMMON_EXPORT float calculateAngleF(const QPointF& a, const QPointF& b);

// The point of segment a-b nearest to p.
KORVADESK_COMMON_EXPORT QPointF closestPointInSegment(const QPointF& p, const QPointF& a, const QPointF& b);

// The current local time and date as MS-DOS (zip) time and date words.
KORVADESK_COMMON_EXPORT unsigned int FATTimeStamp();
KORVADESK_COMMON_EXPORT unsigned int FATDateStamp();

// The CRC-32 of zip and PNG (reflected, polynomial 0xEDB88320); 0 when empty.
KORVADESK_COMMON_EXPORT int crc32(const QByteArray& data);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
