#include "engine/fntgenerator.h"
#include "engine/passprogress.h"
#include "testsupport.h"

#include <QFontDatabase>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Report
{
    int done;
    int total;
};

// Calls glyphDone() `total` times spread over `threads` threads at once.
// The report takes a while and keeps its own record under a lock of its
// own, so that a count reported after the progress's lock is let go would
// come out of order, and two reports at once would show.
std::vector<Report> countFromThreads(int total, int threads, PassProgress::Clock::duration interval,
                                     bool* overlapped = nullptr)
{
    std::vector<Report> reports;
    std::mutex reportsMutex;
    std::atomic<int> reporting{0};
    std::atomic<bool> overlap{false};
    PassProgress progress(
        total,
        [&](int done, int all) {
            if (reporting.fetch_add(1) != 0)
                overlap = true;
            for (int i = 0; i < 3; ++i)
                std::this_thread::yield();
            {
                std::lock_guard<std::mutex> lock(reportsMutex);
                reports.push_back({done, all});
            }
            reporting.fetch_sub(1);
        },
        interval);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = t; i < total; i += threads)
                progress.glyphDone();
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    if (overlapped)
        *overlapped = overlap;
    return reports;
}

} // namespace

// How far a pass is: what its lanes count and what the generator's owner
// receives.
class PassProgressTest : public QObject
{
    Q_OBJECT

private slots:
    // Lanes finish glyphs at once and in any order; the counts still come
    // out one by one, rising, each exactly once.
    void withoutIntervalEveryGlyphInOrder()
    {
        const int total = 4000;
        bool overlapped = true;
        const std::vector<Report> reports
            = countFromThreads(total, 4, PassProgress::Clock::duration::zero(), &overlapped);
        QVERIFY(!overlapped);
        QCOMPARE(int(reports.size()), total);
        for (int i = 0; i < total; ++i) {
            QCOMPARE(reports[size_t(i)].done, i + 1);
            QCOMPARE(reports[size_t(i)].total, total);
        }
    }

    // A pass faster than the interval posts one event, for its last glyph.
    void withinTheIntervalOnlyTheLast()
    {
        const std::vector<Report> reports = countFromThreads(224, 4, std::chrono::hours(1));
        QCOMPARE(int(reports.size()), 1);
        QCOMPARE(reports.front().done, 224);
        QCOMPARE(reports.front().total, 224);
    }

    // Glyphs slower than the interval are each reported.
    void slowGlyphsEachReported()
    {
        std::vector<int> done;
        PassProgress progress(
            3, [&](int count, int) { done.push_back(count); }, std::chrono::milliseconds(5));
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            progress.glyphDone();
        }
        QCOMPARE(done, (std::vector<int>{1, 2, 3}));
    }

    // The generator's reports reach its owner's thread queued, rising, up
    // to every glyph of the set (10 digits, 26 capitals and the space),
    // before the glyph set.
    void generatorReportsEveryGlyphOfAPass()
    {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kDejaVuSans));
        QVERIFY2(id >= 0, "DejaVu Sans (fonts-dejavu-core) is needed");
        FntGenerator generator;
        generator.fontFamily = QFontDatabase::applicationFontFamilies(id).value(0);
        generator.fontPointSize = 30.0;
        generator.characterGroups = 0x01 | 0x02;

        QObject receiver;
        QList<Report> reports;
        std::unique_ptr<Fnt> fnt;
        int reportsBeforeSet = -1;
        connect(&generator, &FntGenerator::glyphsDone, &receiver, [&](int done, int total) {
            QVERIFY(QThread::currentThread() == receiver.thread());
            reports.append({done, total});
        });
        connect(&generator, &FntGenerator::fntGenerated, &receiver, [&](Fnt* set) {
            fnt.reset(set);
            reportsBeforeSet = reports.size();
        });
        generator.generate(QString());
        QTRY_VERIFY_WITH_TIMEOUT(fnt, korvatest::kWideTimeoutMs);
        generator.wait();
        QCoreApplication::processEvents();

        QVERIFY(!reports.isEmpty());
        QCOMPARE(reportsBeforeSet, reports.size());
        QVERIFY(reports.size() <= 37);
        for (int i = 0; i < reports.size(); ++i) {
            QCOMPARE(reports[i].total, 37);
            QVERIFY(reports[i].done >= 1);
            if (i > 0)
                QVERIFY(reports[i].done > reports[i - 1].done);
        }
        QCOMPARE(reports.last().done, 37);
    }
};

QTEST_MAIN(PassProgressTest)
#include "tst_passprogress.moc"
