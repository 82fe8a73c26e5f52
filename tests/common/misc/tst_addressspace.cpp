// The rule that refuses a large block under an address-space limit: only
// when the block would eat into the headroom, never for want of a figure.

#include "misc/addressspace.h"

#include <QtTest>

#include <sys/resource.h>

using namespace korvadesk::common::misc;

namespace {

constexpr std::size_t MB = std::size_t(1) << 20;

} // namespace

class AddressSpaceTest : public QObject
{
    Q_OBJECT

private slots:
    void blockLeavesHeadroom_data()
    {
        QTest::addColumn<qulonglong>("limitMB");
        QTest::addColumn<qulonglong>("usedMB");
        QTest::addColumn<qulonglong>("blockMB");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("no limit") << 0ull << 900ull << 4000ull << true;
        // What is in use unknown (an unreadable /proc/self/statm): allowed.
        QTest::newRow("use unknown") << 500ull << 0ull << 64ull << true;
        QTest::newRow("fits with headroom") << 500ull << 300ull << 184ull << true;
        QTest::newRow("eats into the headroom") << 500ull << 300ull << 185ull << false;
        QTest::newRow("larger than the limit") << 500ull << 300ull << 600ull << false;
        QTest::newRow("already beyond") << 500ull << 501ull << 1ull << false;
    }

    void blockLeavesHeadroom()
    {
        QFETCH(qulonglong, limitMB);
        QFETCH(qulonglong, usedMB);
        QFETCH(qulonglong, blockMB);
        QTEST(korvadesk::common::misc::blockLeavesHeadroom(limitMB * MB, usedMB * MB, blockMB * MB, 16 * MB),
              "allowed");
    }

    // The process's own figures: a limit set is the one read back, and what
    // is in use is read and lies below it.
    void processFigures()
    {
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
        const std::size_t inUse = addressSpaceInUse();
        QVERIFY(inUse > 0);
        rlimit limited = old;
        limited.rlim_cur = rlim_t(inUse + 4096 * MB);
        if (old.rlim_max != RLIM_INFINITY && limited.rlim_cur > old.rlim_max)
            limited.rlim_cur = old.rlim_max;
        QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
        const std::size_t limit = addressSpaceLimit();
        const bool small = addressSpaceLeaves(MB, 16 * MB);
        const bool huge = addressSpaceLeaves(std::size_t(limited.rlim_cur), 0);
        QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);
        QCOMPARE(limit, std::size_t(limited.rlim_cur));
        QVERIFY(small);
        QVERIFY(!huge);
    }
};

QTEST_GUILESS_MAIN(AddressSpaceTest)
#include "tst_addressspace.moc"
