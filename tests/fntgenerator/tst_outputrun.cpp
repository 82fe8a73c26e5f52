#include "engine/fntgenerator.h"
#include "engine/processsetup.h"
#include "files/outputrun.h"
#include "fileseams.h"
#include "misc/atomicfile.h"
#include "platform/threadpriority.h"
#include "testsupport.h"
#include "testtransformation.h"

#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <ctime>

using korvadesk::common::misc::AtomicFile;

int TestTransformation::workerNiceValue()
{
    return currentThreadNiceValue();
}

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

qint64 processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Holds the writing thread before a chosen glyph until the test lets it go.
struct WriteGate
{
    int atGlyph = 2;
    std::atomic<bool> reached{false};
    std::atomic<bool> released{false};

    std::function<void(int)> hook()
    {
        return [this](int written) {
            if (written != atGlyph)
                return;
            reached = true;
            while (!released)
                QThread::usleep(200);
        };
    }
};

} // namespace

class OutputRunTest : public QObject
{
    Q_OBJECT

    QString mFamily;
    QTemporaryDir mDir;

    // A run of the digits, the space among them, into `path`.
    std::unique_ptr<OutputRun> newRun(const QString& path, const OutputOptions& options = OutputOptions(),
                                      TestTransformation* step = nullptr)
    {
        FntGenerator preview;
        preview.fontFamily = mFamily;
        preview.fontPointSize = 20;
        preview.characterGroups = 1;
        if (step)
            preview.fillTransformations << testEntry(step);
        auto target = std::make_unique<AtomicFile>(path);
        return std::make_unique<OutputRun>(preview.clone(), std::move(target), path, options);
    }

    static bool waitUntilEnded(OutputRun& run)
    {
        return QTest::qWaitFor([&] { return !run.isActive(); }, korvatest::kWideTimeoutMs);
    }

    // Waits for `done` without processing an event.
    static bool waitWithoutEvents(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(korvatest::kWideTimeoutMs);
        while (!done() && !deadline.hasExpired())
            QThread::msleep(5);
        return done();
    }

private slots:
    void initTestCase()
    {
        prepareProcessForGenerators();
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kDejaVuSans));
        QVERIFY2(id >= 0, "DejaVu Sans (fonts-dejavu-core) is needed");
        mFamily = QFontDatabase::applicationFontFamilies(id).value(0);
        QVERIFY(mDir.isValid());
    }

    void cleanup() { TestTransformation::gateClosed = false; }

    // Rendering, then writing, then done, each said once; the font is in
    // place with its glyphs.
    void writesTheFont()
    {
        const QString path = mDir.filePath(QStringLiteral("digits.fnt"));
        std::unique_ptr<OutputRun> run = newRun(path);
        QList<OutputState> states;
        int finished = 0;
        connect(run.get(), &OutputRun::stateChanged, this, [&](OutputState state) { states << state; });
        connect(run.get(), &OutputRun::finished, this, [&] { ++finished; });
        QCOMPARE(run->state(), OutputState::NotStarted);
        QVERIFY(!run->isActive());
        run->start();
        QVERIFY(waitUntilEnded(*run));
        QCOMPARE(states, (QList<OutputState>{OutputState::Running, OutputState::Writing, OutputState::Done}));
        QCOMPARE(finished, 1);
        QCOMPARE(run->failureKind(), OutputFailureKind::None);
        QCOMPARE(run->writtenGlyphs(), 11);
        QVERIFY(korvatest::readFile(path).startsWith(QByteArray("\0\0\0\0\x08\0\0\0gz!", 11)));
        QCOMPARE(entriesOf(mDir.path()), QStringList(QStringLiteral("digits.fnt")));
        QFile::remove(path);
    }

    // The write follows the last glyph on the generator's thread: a window
    // busy with something else (or a slow event loop) does not hold it
    // back. Only the states wait for the loop.
    void writeNeedsNoTurnOfTheEventLoop()
    {
        const QString path = mDir.filePath(QStringLiteral("busy.fnt"));
        std::unique_ptr<OutputRun> run = newRun(path);
        QList<OutputState> states;
        connect(run.get(), &OutputRun::stateChanged, this, [&](OutputState state) { states << state; });
        run->start();
        QVERIFY(waitWithoutEvents([&] { return QFileInfo::exists(path); }));
        QCOMPARE(states, QList<OutputState>{OutputState::Running});
        QVERIFY(waitUntilEnded(*run));
        QCOMPARE(states, (QList<OutputState>{OutputState::Running, OutputState::Writing, OutputState::Done}));
        QCOMPARE(run->writtenGlyphs(), 11);
        QFile::remove(path);
    }

    // A stop asked for once the font is in place, before the window has
    // heard of it, comes too late: the run is done, as the file is.
    void stopAfterTheFontIsInPlaceLeavesItDone()
    {
        const QString path = mDir.filePath(QStringLiteral("placed.fnt"));
        QVERIFY(korvatest::writeFile(path, "old font"));
        std::unique_ptr<OutputRun> run = newRun(path);
        run->start();
        QVERIFY(waitWithoutEvents([&] { return korvatest::readFile(path) != QByteArray("old font"); }));
        run->requestStop();
        QVERIFY(waitUntilEnded(*run));
        QCOMPARE(run->state(), OutputState::Done);
        QCOMPARE(run->writtenGlyphs(), 11);
        QVERIFY(korvatest::readFile(path).startsWith(QByteArray("\0\0\0\0\x08\0\0\0gz!", 11)));
        QFile::remove(path);
    }

    void stopInEveryPhase_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<bool>("destroy");
        QTest::newRow("rendering, stopped") << false << false;
        QTest::newRow("writing, stopped") << true << false;
        QTest::newRow("rendering, run destroyed") << false << true;
        QTest::newRow("writing, run destroyed") << true << true;
    }

    // A stop, or the run's end with its owner, while the glyphs render or
    // while they are written: within a second of processor time, the old
    // file stays as it was and no temporary is left. Meanwhile the
    // caller's thread goes on: the write is not on it.
    void stopInEveryPhase()
    {
        QFETCH(bool, writing);
        QFETCH(bool, destroy);
        const QString path = mDir.filePath(QStringLiteral("kept.fnt"));
        QVERIFY(korvatest::writeFile(path, "old font"));
        WriteGate gate;
        std::unique_ptr<OutputRun> run;
        if (writing) {
            OutputOptions options;
            options.beforeGlyphWritten = gate.hook();
            run = newRun(path, options);
        } else {
            TestTransformation::gateClosed = true;
            run = newRun(path, OutputOptions(), new TestTransformation(2));
        }
        run->start();
        if (writing) {
            QVERIFY(QTest::qWaitFor([&] { return gate.reached.load(); }, korvatest::kWideTimeoutMs));
            // Events are handled while the write is held.
            bool ticked = false;
            QTimer::singleShot(0, this, [&] { ticked = true; });
            QTRY_VERIFY(ticked);
            QTRY_COMPARE(run->state(), OutputState::Writing);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(TestTransformation::applyCount > 0, korvatest::kWideTimeoutMs);
        }

        const qint64 before = processCpuMilliseconds();
        if (destroy) {
            // The owner goes (a window closed by a signal): the destructor
            // stops the run and waits for it, which lets go of the gates
            // meanwhile.
            std::thread opener([&] {
                QThread::msleep(50);
                gate.released = true;
                TestTransformation::gateClosed = false;
            });
            run.reset();
            opener.join();
        } else {
            run->requestStop();
            QCOMPARE(run->state(), OutputState::Stopping);
            gate.released = true;
            TestTransformation::gateClosed = false;
            QVERIFY(waitUntilEnded(*run));
            QCOMPARE(run->state(), OutputState::Stopped);
        }
        const qint64 spent = processCpuMilliseconds() - before;
        QVERIFY2(spent < 1000 * korvatest::kSlowdown, qPrintable(QString::number(spent)));
        QCOMPARE(korvatest::readFile(path), QByteArray("old font"));
        QCOMPARE(entriesOf(mDir.path()), QStringList(QStringLiteral("kept.fnt")));
        QFile::remove(path);
    }

    // A stop that comes while the finished file is synced to disk (which
    // takes seconds on a slow disk) is kept up to the rename: the old font
    // stays, no temporary is left and the run ends Stopped.
    void stopDuringTheFinalSync()
    {
        const QString path = mDir.filePath(QStringLiteral("synced.fnt"));
        QVERIFY(korvatest::writeFile(path, "old font"));
        std::unique_ptr<OutputRun> run = newRun(path);
        std::atomic<bool> syncing{false};
        std::atomic<bool> released{false};
        const auto holdTheSync = [&] {
            syncing = true;
            // Bounded, so that a test that fails cannot hang.
            for (int i = 0; i < 100000 && !released; ++i)
                QThread::usleep(200);
        };
        bool reached = false;
        bool ended = false;
        korvatest::whileSyncing(mDir.path(), holdTheSync, [&] {
            run->start();
            reached = QTest::qWaitFor([&] { return syncing.load(); }, korvatest::kWideTimeoutMs);
            if (reached)
                run->requestStop();
            released = true;
            ended = waitUntilEnded(*run);
        });
        QVERIFY(reached);
        QVERIFY(ended);
        QCOMPARE(run->state(), OutputState::Stopped);
        QCOMPARE(korvatest::readFile(path), QByteArray("old font"));
        QCOMPARE(entriesOf(mDir.path()), QStringList(QStringLiteral("synced.fnt")));
        QFile::remove(path);
    }

    // A font beyond what its file addresses (a bound lowered here) fails
    // as such, with its size; nothing is written.
    void fontBeyondTheBoundFailsAsTooLarge()
    {
        const QString path = mDir.filePath(QStringLiteral("large.fnt"));
        OutputOptions options;
        options.format.largestDataEnd = 8 + 4 + 4096 + 100;
        std::unique_ptr<OutputRun> run = newRun(path, options);
        run->start();
        QVERIFY(waitUntilEnded(*run));
        QCOMPARE(run->state(), OutputState::Failed);
        QCOMPARE(run->failureKind(), OutputFailureKind::TooLarge);
        QVERIFY2(run->cause().startsWith(QStringLiteral("The font would need")), qPrintable(run->cause()));
        QCOMPARE(entriesOf(mDir.path()), QStringList());
    }

    // Memory refused while the glyphs are written is a failure of its own,
    // not one of the disk; the old file stays, alone.
    void memoryRefusedWhileWritingFailsAsNoMemory()
    {
        const QString path = mDir.filePath(QStringLiteral("kept.fnt"));
        QVERIFY(korvatest::writeFile(path, "old font"));
        OutputOptions options;
        options.beforeGlyphWritten = [](int written) {
            if (written == 1)
                throw std::bad_alloc();
        };
        std::unique_ptr<OutputRun> run = newRun(path, options);
        run->start();
        QVERIFY(waitUntilEnded(*run));
        QCOMPARE(run->state(), OutputState::Failed);
        QCOMPARE(run->failureKind(), OutputFailureKind::NoMemory);
        QCOMPARE(korvatest::readFile(path), QByteArray("old font"));
        QCOMPARE(entriesOf(mDir.path()), QStringList(QStringLiteral("kept.fnt")));
        QFile::remove(path);
    }

    // A write that fails at its end (a folder has taken the name) is told
    // with the system's reason, and the folder stays.
    void failedWriteTellsTheReason()
    {
        const QString path = mDir.filePath(QStringLiteral("taken.fnt"));
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        std::unique_ptr<OutputRun> run = newRun(path);
        run->start();
        QVERIFY(waitUntilEnded(*run));
        QCOMPARE(run->state(), OutputState::Failed);
        QCOMPARE(run->failureKind(), OutputFailureKind::Writing);
        QCOMPARE(run->error(), EISDIR);
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
        QCOMPARE(entriesOf(mDir.path()), QStringList(QStringLiteral("taken.fnt")));
        QDir(path).removeRecursively();
    }
};

QTEST_MAIN(OutputRunTest)
#include "tst_outputrun.moc"
