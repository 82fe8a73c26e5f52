// Generator passes against the machine's limits: the memory of a large pass
// goes back once it ends, and a pass that cannot get its memory or threads
// ends as a failed pass instead of hanging.

#include "engine/fntgenerator.h"
#include "engine/processsetup.h"
#include "fntsets.h"
#include "testmain.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kLimitedPassArgument[] = "--limited-pass";

QString loadFamily()
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kDejaVuSans));
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

// The preview the window runs at the largest settings of its controls.
std::unique_ptr<FntGenerator> largePreviewGenerator(const QString& family, double strokeWidth)
{
    auto generator = std::make_unique<FntGenerator>();
    generator->fontFamily = family;
    generator->fontPointSize = 200.0;
    generator->strokeWidth = strokeWidth;
    generator->strokePosition = 1;
    return generator;
}

// The most address space the process has had, from /proc/self/status.
qint64 peakAddressSpaceBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The child's side: a large preview (200 pt, centre stroke 100) under an
// address-space limit set once the generator is warm (lanes, font engines
// and caches made by a pass without stroke). The limit is what the process
// then uses plus either 32 MB (argument 0: below what the stroke's working
// memory needs) or the given per cent of what one stroke pass was measured
// to need here, on this runner's lanes, at the most over two passes. Prints how the limited pass ended.
int limitedPass(int argc, char** argv)
{
    const qint64 percent = argc > 2 ? QByteArray(argv[2]).toLongLong() : 0;
    QApplication app(argc, argv);
    prepareProcessForGenerators();
    const QString family = loadFamily();
    if (family.isEmpty())
        return 4;
    std::unique_ptr<FntGenerator> generator = largePreviewGenerator(family, 0.0);
    const QString text = QStringLiteral("Korva Desk");
    if (korvatest::runPass(*generator, text) != QLatin1String("generated"))
        return 5;
    generator->strokeWidth = 100.0;
    qint64 allowance = qint64(32) << 20;
    if (percent > 0) {
        // Two passes: which lane meets which glyph, and so which thread heaps
        // grow, changes from pass to pass.
        const qint64 before = korvatest::addressSpaceBytes();
        for (int pass = 0; pass < 2; ++pass) {
            if (korvatest::runPass(*generator, text) != QLatin1String("generated"))
                return 6;
        }
        const qint64 need = peakAddressSpaceBytes() - before;
        if (before < 0 || need <= 0)
            return 7;
        allowance = need * percent / 100;
        std::fprintf(stderr, "a stroke pass needs %.1f MB of address space\n", double(need) / 1e6);
    }
    const qint64 used = korvatest::addressSpaceBytes();
    if (used < 0 || !korvatest::limitAddressSpace(used + allowance))
        return 3;
    std::printf("%s\n", qPrintable(korvatest::runPass(*generator, text)));
    std::fflush(stdout);
    return 0;
}

} // namespace

class FntGeneratorLimitsTest : public QObject
{
    Q_OBJECT

    QString mFamily;

private slots:
    void initTestCase()
    {
        prepareProcessForGenerators();
        mFamily = loadFamily();
        if (mFamily.isEmpty())
            QSKIP("DejaVu Sans (fonts-dejavu-core) is needed");
    }

    // The lanes stay for the next pass, but the working memory of a wide
    // stroke of large glyphs goes back when the pass ends.
    void memoryReturnsAfterLargePass()
    {
        if (korvatest::kSanitized)
            QSKIP("the sanitizer's allocator keeps freed memory in quarantine");
        std::unique_ptr<FntGenerator> generator = largePreviewGenerator(mFamily, 0.0);
        // The same glyphs without stroke first, so that lanes, font engines
        // and caches exist before the measure.
        QCOMPARE(korvatest::runPass(*generator, QStringLiteral("Korva Desk")), QStringLiteral("generated"));
        const qint64 before = korvatest::residentBytes();
        QVERIFY(before > 0);
        generator->strokeWidth = 100.0;
        std::unique_ptr<Fnt> fnt;
        QCOMPARE(korvatest::runPass(*generator, QStringLiteral("Korva Desk"), &fnt), QStringLiteral("generated"));
        QVERIFY(fnt && fnt->glyphs['K'] && fnt->glyphs['K']->image->width() > 200);
        fnt.reset();
        const qint64 after = korvatest::residentBytes();
        qInfo("resident before %.1f MB, after %.1f MB", double(before) / 1e6, double(after) / 1e6);
        QVERIFY2(after - before < 10 * 1000 * 1000, qPrintable(QString::number(after - before)));
    }

    void passUnderMemoryLimitEnds_data()
    {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<bool>("mustRender");
        QTest::newRow("32 MB beyond a warm generator") << QStringLiteral("0") << false;
        QTest::newRow("half of what the pass needs") << QStringLiteral("50") << false;
        QTest::newRow("twice what the pass needs") << QStringLiteral("200") << true;
    }

    // Run in a child process, whose whole address space is limited: the
    // pass either delivers or fails, and does so in bounded time; with room
    // for what it needs, it delivers.
    void passUnderMemoryLimitEnds()
    {
        if (korvatest::kSanitized)
            QSKIP("the sanitizer's shadow memory does not fit an address-space limit");
        QFETCH(QString, percent);
        QFETCH(bool, mustRender);
        QByteArray output;
        const QString fault
            = korvatest::runChildMode({QString::fromLatin1(kLimitedPassArgument), percent}, &output, 180000);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString outcome = QString::fromLatin1(output).trimmed();
        qInfo("%s %%: %s", qPrintable(percent), qPrintable(outcome));
        if (mustRender)
            QCOMPARE(outcome, QStringLiteral("generated"));
        else
            QVERIFY2(outcome == QLatin1String("generated") || outcome == QLatin1String("aborted")
                         || outcome == QLatin1String("failed"),
                     qPrintable(outcome));
    }
};

KORVA_TEST_MAIN_WITH_CHILD(FntGeneratorLimitsTest, kLimitedPassArgument, limitedPass)

#include "tst_fntgeneratorlimits.moc"
