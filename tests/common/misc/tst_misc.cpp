/*
 * Checks the small helpers behind checksums, clamping, plane geometry, FAT time stamps and the
 * folder remembered per kind of file. Checksums are measured against zlib, stamps against Qt's
 * clock, and the rest against values worked out by hand. The cases run in one process in the order
 * they are declared, which matters because the checksum table and the remembered folders outlive a
 * single call.
 */
#include "misc/lastfolders.h"
#include "misc/misc.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <thread>
#include <vector>
#include <zlib.h>

namespace misc = korvadesk::common::misc;

namespace {

// The inner call with Z_NULL returns zlib's starting value, which the outer call then carries over
// the data.
quint32 zlibCrc(const QByteArray& data)
{
    return quint32(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

} // namespace

class MiscTest : public QObject
{
    Q_OBJECT

private slots:
    // Must stay the first case: it is the table's first use in this process.
    void crcFirstUseFromManyThreads()
    {
        QByteArray data(100000, '\0');
        // A fixed seed gives the same bytes on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (char& c : data)
            c = char(random.bounded(256));
        const quint32 expected = zlibCrc(data);

        std::vector<quint32> results(8, 0);
        std::vector<std::thread> threads;
        // Each thread writes only its own element and the vector keeps its size, so no lock is
        // needed.
        for (size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&results, &data, i] { results[i] = quint32(misc::crc32(data)); });
        // Joining comes before the comparisons: a failed QCOMPARE returns at once, and destroying
        // a thread still joinable would end the process.
        for (std::thread& t : threads)
            t.join();
        for (quint32 result : results)
            QCOMPARE(result, expected);
    }

    void crcMatchesZlib()
    {
        QCOMPARE(misc::crc32(QByteArray()), 0);
        // The well-known CRC-32 check value has its top bit set, hence the unsigned comparison.
        QCOMPARE(quint32(misc::crc32(QByteArray("123456789"))), 0xCBF43926u);
        QRandomGenerator random(11);
        for (int size : { 1, 2, 255, 256, 4097 }) {
            QByteArray data(size, '\0');
            for (char& c : data)
                c = char(random.bounded(256));
            QCOMPARE(quint32(misc::crc32(data)), zlibCrc(data));
        }
    }

    void clamps()
    {
        // With the bounds reversed the first one wins and they are not swapped: 5 between 10 and 0
        // gives 10, not 5.
        QCOMPARE(misc::clampI(5, 10, 0), 10);
        QCOMPARE(misc::clampI(-3, 0, 255), 0);
        QCOMPARE(misc::clampI(300, 0, 255), 255);
        QCOMPARE(misc::clampF(0.5f, 0.0f, 1.0f), 0.5f);
        QCOMPARE(misc::clampF(2.0f, 1.0f, 0.0f), 1.0f);
        QCOMPARE(misc::minimumI(3, -2), -2);
        QCOMPARE(misc::maximumF(-1.5f, -2.5f), -1.5f);
    }

    void geometry()
    {
        QCOMPARE(misc::calculateLengthI(0, 0, 3, 4), 5);
        QCOMPARE(misc::calculateLengthI(0, 0, 1, 1), 1);
        // The distance of 140000 squares to 19,600,000,000, beyond 32 bits; only the sign of the
        // result is checked.
        QCOMPARE(misc::calculateLengthI(-70000, 0, 70000, 0) >= 0, true);
        QCOMPARE(misc::calculateLengthF(QPointF(1, 1), QPointF(4, 5)), 5.0f);
        QCOMPARE(misc::dotProduct2DI(2, 3, 4, 5), 23);
        QCOMPARE(misc::dotProduct2DF(QPointF(0.5, 2), QPointF(4, 0.25)), 2.5f);

        // Angles take y as growing downwards, so a point 10 below gives minus a quarter turn.
        QCOMPARE(misc::calculateAngleF(0, 0, 0, 10), float(-M_PI / 2));
        QCOMPARE(misc::calculateAngleF(0, 0, 10, 0), 0.0f);
        // Half a turn may come out as plus or minus pi, so the sign is dropped.
        QCOMPARE(std::fabs(misc::calculateAngleF(QPointF(1, 1), QPointF(0, 1))), float(M_PI));
        QCOMPARE(misc::calculateAngleF(QPointF(0, 0), QPointF(1, -1)), float(M_PI / 4));
    }

    void closestPoint_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<QPointF>("expected");
        // A segment of no length has no direction to project on; its single point is the answer.
        QTest::newRow("degenerate") << QPointF(5, 5) << QPointF(1, 2) << QPointF(1, 2) << QPointF(1, 2);
        QTest::newRow("beyond b") << QPointF(20, 1) << QPointF(0, 0) << QPointF(10, 0) << QPointF(10, 0);
        QTest::newRow("before a") << QPointF(-3, 4) << QPointF(0, 0) << QPointF(10, 0) << QPointF(0, 0);
        QTest::newRow("midpoint") << QPointF(5, 7) << QPointF(0, 0) << QPointF(10, 0) << QPointF(5, 0);
        // The projection falls at (0*4 + 4*4) / (4*4 + 4*4) = 0.5 of the way, which is (2, 2).
        QTest::newRow("diagonal") << QPointF(0, 4) << QPointF(0, 0) << QPointF(4, 4) << QPointF(2, 2);
    }

    void closestPoint()
    {
        QFETCH(QPointF, p);
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(QPointF, expected);
        QCOMPARE(misc::closestPointInSegment(p, a, b), expected);
    }

    void fatStampsFollowLocalTime()
    {
        // Retried when a second ticks over between the two readings.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const QDateTime before = QDateTime::currentDateTime();
            const unsigned time = misc::FATTimeStamp();
            const unsigned date = misc::FATDateStamp();
            const QDateTime after = QDateTime::currentDateTime();
            if (before.toSecsSinceEpoch() != after.toSecsSinceEpoch())
                continue;
            const QTime t = before.time();
            const QDate d = before.date();
            // Seconds are halved to fit five bits: 13:45:30 packs as 26624 + 1440 + 15 = 28079.
            QCOMPARE(time, unsigned(t.hour() << 11 | t.minute() << 5 | t.second() / 2));
            // Years count from 1980 in the top seven bits, so 16 bits last until 2107.
            QCOMPARE(date, unsigned((d.year() - 1980) << 9 | d.month() << 5 | d.day()));
            QVERIFY(time <= 0xFFFF && date <= 0xFFFF);
            return;
        }
        QFAIL("clock did not hold still");
    }

    // A kind of file is its name, wherever it is defined: the curves editors
    // of two plug-ins share a folder, another kind keeps its own.
    void lastFolderPerKindName()
    {
        const misc::FileKind curves("curves");
        char sameName[] = "curves";
        // The array has another address than the literal, so this kind matches only if names are
        // compared by their characters.
        const misc::FileKind alphaCurves(sameName);
        const misc::FileKind levels("levels");
        // Folders that exist: one that is gone gives the home folder.
        QTemporaryDir some;
        QTemporaryDir other;
        QCOMPARE(misc::lastFolder(curves), QDir::homePath());
        misc::rememberFolder(curves, some.filePath(QStringLiteral("shape.acv")));
        // An empty path leaves the kind without a folder, as the home folder below shows.
        misc::rememberFolder(levels, QString());
        QCOMPARE(misc::lastFolder(alphaCurves), some.path());
        QCOMPARE(misc::lastFolder(levels), QDir::homePath());
        misc::rememberFolder(levels, other.filePath(QStringLiteral("a.alv")));
        QCOMPARE(misc::lastFolder(levels), other.path());
        QCOMPARE(misc::lastFolder(curves), some.path());
        // The folder goes after it was remembered, so its existence has to be checked at the
        // lookup.
        some.remove();
        QCOMPARE(misc::lastFolder(curves), QDir::homePath());
    }
};

QTEST_GUILESS_MAIN(MiscTest)
#include "tst_misc.moc"
