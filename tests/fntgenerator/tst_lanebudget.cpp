// How many lanes a pass runs and how many heaps malloc may make, under an
// address-space limit and without. The expected figures are worked out by
// hand: 8 MB stacks, 64 MB heaps, 192 MB kept for the window and 96 MB of
// working memory a lane, two passes at once.

#include "engine/lanebudget.h"

#include <QtTest>

namespace {

constexpr std::size_t MB = std::size_t(1) << 20;

} // namespace

class LaneBudgetTest : public QObject
{
    Q_OBJECT

private slots:
    void lanesAndHeapsFitTheLimit_data()
    {
        QTest::addColumn<int>("processors");
        QTest::addColumn<qulonglong>("limitMB");
        QTest::addColumn<qulonglong>("inUseMB");
        QTest::addColumn<int>("lanes");
        QTest::addColumn<int>("heaps");

        // No limit: a lane per processor, a heap for each thread of both
        // passes (worker and lanes) and the main thread.
        QTest::newRow("no limit") << 8 << 0ull << 150ull << 8 << 19;
        QTest::newRow("no limit, one processor") << 1 << 0ull << 150ull << 1 << 3;
        QTest::newRow("no processor counted") << 0 << 0ull << 150ull << 1 << 3;
        // Shared heaps (3, two reserved): room = limit - 150 - 192 - 128;
        // two passes of n lanes take 2 x ((n + 1) x 8 + n x 96), of one lane
        // 2 x (8 + 96) = 208. Less room than that: the main heap alone.
        QTest::newRow("500 MB") << 8 << 500ull << 150ull << 1 << 1; // 30 < 208
        QTest::newRow("700 MB") << 8 << 700ull << 150ull << 1 << 3; // 230 < 432 for two lanes
        QTest::newRow("1 GB") << 8 << 1000ull << 150ull << 2 << 3; // 432 <= 530 < 640
        QTest::newRow("2 GB") << 8 << 2000ull << 150ull << 7 << 3; // 1472 <= 1530 < 1680
        // Every lane with its own heap fits: 4000 - 150 - 192 - 18 x 64 =
        // 2506 >= 1680.
        QTest::newRow("4 GB") << 8 << 4000ull << 150ull << 8 << 19;
        QTest::newRow("already beyond") << 8 << 400ull << 450ull << 1 << 1;
        QTest::newRow("one processor, limited") << 1 << 4000ull << 150ull << 1 << 3;
        QTest::newRow("unknown use") << 64 << 1000ull << 0ull << 3 << 3; // 640 <= 680 < 848
    }

    void lanesAndHeapsFitTheLimit()
    {
        QFETCH(int, processors);
        QFETCH(qulonglong, limitMB);
        QFETCH(qulonglong, inUseMB);
        LaneBudgetInputs inputs;
        inputs.processors = processors;
        inputs.limit = limitMB * MB;
        inputs.inUse = inUseMB * MB;
        inputs.threadStack = 8 * MB;
        inputs.threadHeap = 64 * MB;
        const LaneBudget budget = laneBudget(inputs);
        QTEST(budget.lanesPerPass, "lanes");
        QTEST(budget.threadHeaps, "heaps");
    }
};

QTEST_GUILESS_MAIN(LaneBudgetTest)
#include "tst_lanebudget.moc"
