// Generator passes against the machine's limits: the memory of a large pass
// goes back once it ends, and a pass that cannot get its memory or threads
// ends as a failed pass instead of hanging.

#include "fntgenerator.h"
#include "testsupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>

#include <sys/resource.h>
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

// Runs one pass to its end: "generated" or "aborted".
QString runPass(FntGenerator& generator, const QString& text, std::unique_ptr<Fnt>* result = nullptr)
{
    QString outcome;
    QEventLoop loop;
    QObject::connect(&generator, &FntGenerator::fntGenerated, &loop, [&](Fnt* fnt) {
        if (result)
            result->reset(fnt);
        else
            delete fnt;
        outcome = QStringLiteral("generated");
        loop.quit();
    });
    QObject::connect(&generator, &FntGenerator::fntGenerationAborted, &loop, [&] {
        outcome = QStringLiteral("aborted");
        loop.quit();
    });
    generator.generate(text);
    loop.exec();
    return outcome;
}

// The child's side: a large preview under an address-space limit of the
// given kilobytes. With 0 the limit comes after a pass without stroke, 32 MB
// above what the process then uses: the lanes and font engines are there,
// the stroke's working memory is not. Prints how the pass ended.
int limitedPass(int argc, char** argv)
{
    const rlim_t kilobytes = argc > 2 ? rlim_t(QByteArray(argv[2]).toULongLong()) : 0;
    if (kilobytes > 0 && !korvatest::limitAddressSpace(qint64(kilobytes) * 1024))
        return 3;
    QApplication app(argc, argv);
    const QString family = loadFamily();
    if (family.isEmpty())
        return 4;
    std::unique_ptr<FntGenerator> generator = largePreviewGenerator(family, 0.0);
    if (kilobytes == 0) {
        if (runPass(*generator, QStringLiteral("Korva Desk")) != QLatin1String("generated"))
            return 5;
        const qint64 used = korvatest::addressSpaceBytes();
        if (used < 0 || !korvatest::limitAddressSpace(used + (qint64(32) << 20)))
            return 3;
    }
    generator->strokeWidth = 100.0;
    std::printf("%s\n", qPrintable(runPass(*generator, QStringLiteral("Korva Desk"))));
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
        QCOMPARE(runPass(*generator, QStringLiteral("Korva Desk")), QStringLiteral("generated"));
        const qint64 before = korvatest::residentBytes();
        QVERIFY(before > 0);
        generator->strokeWidth = 100.0;
        std::unique_ptr<Fnt> fnt;
        QCOMPARE(runPass(*generator, QStringLiteral("Korva Desk"), &fnt), QStringLiteral("generated"));
        QVERIFY(fnt && fnt->glyphs['K'] && fnt->glyphs['K']->image->width() > 200);
        fnt.reset();
        const qint64 after = korvatest::residentBytes();
        qInfo("resident before %.1f MB, after %.1f MB", double(before) / 1e6, double(after) / 1e6);
        QVERIFY2(after - before < 10 * 1000 * 1000, qPrintable(QString::number(after - before)));
    }

    void passUnderMemoryLimitEnds_data()
    {
        QTest::addColumn<QString>("kilobytes");
        QTest::newRow("ulimit -v 1000000") << QStringLiteral("1000000");
        QTest::newRow("32 MB beyond a warm generator") << QStringLiteral("0");
    }

    // Run in a child process, whose whole address space is limited: the
    // pass either delivers or fails, and does so in bounded time.
    void passUnderMemoryLimitEnds()
    {
        if (korvatest::kSanitized)
            QSKIP("the sanitizer's shadow memory does not fit an address-space limit");
        QFETCH(QString, kilobytes);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kLimitedPassArgument), kilobytes, QStringLiteral("-platform"),
                     QStringLiteral("offscreen")});
        QVERIFY(child.waitForStarted());
        const bool ended = child.waitForFinished(180000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY2(ended, "the pass hangs under the limit");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QString outcome = QString::fromLatin1(child.readAllStandardOutput()).trimmed();
        qInfo("%s: %s", qPrintable(kilobytes), qPrintable(outcome));
        QVERIFY2(outcome == QLatin1String("generated") || outcome == QLatin1String("aborted"), qPrintable(outcome));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kLimitedPassArgument) == 0)
        return limitedPass(argc, argv);
    QApplication app(argc, argv);
    FntGeneratorLimitsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fntgeneratorlimits.moc"
