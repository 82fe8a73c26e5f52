/*
 * Numeric helpers for integers, floats and points, the local clock packed into date and time
 * words, and a table-driven checksum. The only shared state is the checksum table, which is only
 * read once built. Integer products and distances are computed unsigned, so that overflow wraps
 * instead of being undefined.
 */
#include "misc/misc.h"

#include <cmath>
#include <ctime>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

std::tm localNow()
{
    // localtime() shares one buffer between threads; the zip writers may run
    // on any thread.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return parts;
}

struct CrcTable {
    quint32 entries[256];

    CrcTable()
    {
        // Each entry is the effect of one byte value after eight single-bit steps, low bit first,
        // so that crc32 can take a whole byte at a time.
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            entries[n] = c;
        }
    }
};

const CrcTable& crcTable()
{
    // Built once, on first use; the language makes concurrent first calls wait.
    static const CrcTable table;
    return table;
}

} // namespace

int minimumI(int a, int b)
{
    return a > b ? b : a;
}

int maximumI(int a, int b)
{
    return a < b ? b : a;
}

float minimumF(float a, float b)
{
    return a > b ? b : a;
}

float maximumF(float a, float b)
{
    return a < b ? b : a;
}

int clampI(int value, int min, int max)
{
    return maximumI(minimumI(value, max), min);
}

float clampF(float value, float min, float max)
{
    // A NaN value comes back as NaN: both comparisons are false, and each helper then returns its
    // first argument.
    return maximumF(minimumF(value, max), min);
}

int dotProduct2DI(int x1, int y1, int x2, int y2)
{
    return int(quint32(x1) * quint32(x2) + quint32(y1) * quint32(y2));
}

float dotProduct2DF(float x1, float y1, float x2, float y2)
{
    return float(double(x1) * x2 + double(y1) * y2);
}

float dotProduct2DF(const QPointF& a, const QPointF& b)
{
    return float(a.x() * b.x() + a.y() * b.y());
}

int calculateLengthI(int x1, int y1, int x2, int y2)
{
    // A negative difference still squares correctly modulo 2^32: -3 is held as 2^32 - 3, whose
    // square wraps to 9.
    const quint32 dx = quint32(x2) - quint32(x1);
    const quint32 dy = quint32(y2) - quint32(y1);
    // The sum wraps in 32 bits; taken unsigned, a wrapped sum still has a
    // root instead of giving NaN.
    return int(std::sqrt(double(dx * dx + dy * dy)));
}

float calculateLengthF(float x1, float y1, float x2, float y2)
{
    return float(std::hypot(double(x2) - x1, double(y2) - y1));
}

float calculateLengthF(const QPointF& a, const QPointF& b)
{
    return float(std::hypot(b.x() - a.x(), b.y() - a.y()));
}

float calculateAngleF(float x1, float y1, float x2, float y2)
{
    return float(std::atan2(-(double(y2) - y1), double(x2) - x1));
}

float calculateAngleF(const QPointF& a, const QPointF& b)
{
    return float(std::atan2(-(b.y() - a.y()), b.x() - a.x()));
}

QPointF closestPointInSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    // Coinciding ends would make the division below 0 / 0.
    if (d.x() == 0 && d.y() == 0)
        return a;
    // The projection of p on the line, as a fraction of the way from a to b: for a (0,0), b (10,0)
    // and p (3,4) it is 0.3, giving (3,0).
    const double t = ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / (d.x() * d.x() + d.y() * d.y());
    if (t < 0)
        return a;
    if (t > 1)
        return b;
    return a + t * d;
}

unsigned int FATTimeStamp()
{
    const std::tm now = localNow();
    // Seconds are kept in steps of two to fit five bits: 13:45:30 packs as 13, 45 and 15.
    return unsigned(now.tm_hour) << 11 | unsigned(now.tm_min) << 5 | unsigned(now.tm_sec) / 2;
}

unsigned int FATDateStamp()
{
    const std::tm now = localNow();
    // tm_year counts from 1900 and tm_mon from 0, while the packed year counts from 1980 and its
    // month from 1.
    return unsigned(now.tm_year + 1900 - 1980) << 9 | unsigned(now.tm_mon + 1) << 5 | unsigned(now.tm_mday);
}

int crc32(const QByteArray& data)
{
    if (data.isEmpty())
        return 0;
    const quint32* table = crcTable().entries;
    quint32 c = 0xFFFFFFFFu;
    const uchar* bytes = reinterpret_cast<const uchar*>(data.constData());
    for (int i = 0, n = data.size(); i < n; ++i)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    // The final inversion pairs with the all-ones start; the int keeps the same 32 bits, so it may
    // be negative.
    return int(c ^ 0xFFFFFFFFu);
}

} // namespace misc
} // namespace common
} // namespace korvadesk
