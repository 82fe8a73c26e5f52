#include "filterplugintest.h"
#include "hostileload.h"
#include "strokeblock.h"

#include <QtTest>

#include <limits>

using namespace filterplugintest;

namespace {

// Fill placement as the overlays store it: translation, rotation, scale,
// shear, order, blend mode and opacity, all at their defaults.
QByteArray defaultPlacement()
{
    return words({0, 0, 0, floatBits(100.0f), floatBits(100.0f), 0, 0, 0, 0, 255});
}

} // namespace

// Parameter blocks from a hostile template, for every plug-in that reads a
// count or a size: counts and sizes that the bytes left cannot hold, or that
// no editor allows, are refused at once, allocate nothing large and keep
// every parameter; load reports only the bytes it read.
class HostileBlocksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void hostileBlocks_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("consumed");
        // Loaded first, so that a load that resets parameters shows; empty
        // for the plug-in's defaults.
        QTest::addColumn<QByteArray>("before");

        const QByteArray tail = defaultPlacement();
        QTest::newRow("pattern 32768 square")
            << "patternoverlay" << words({0, 1, 32768, 32768}) + tail << 16 << QByteArray();
        QTest::newRow("pattern 32769") << "patternoverlay" << words({0, 1, 32769, 1, 0}) + tail << 16 << QByteArray();
        QTest::newRow("pattern height -1")
            << "patternoverlay" << words({0, 1, 2, 0xFFFFFFFFu}) + tail << 16 << QByteArray();
        QTest::newRow("pattern 32767 square")
            << "patternoverlay" << words({0, 1, 32767, 32767}) + tail << 16 << QByteArray();
        QTest::newRow("pattern 4097 square")
            << "patternoverlay" << words({0, 1, 4097, 4097}) + tail << 16 << QByteArray();
        QTest::newRow("gradient stops 0x7FFFFFFF")
            << "gradientoverlay" << words({0, 2, 0, 0, 0x7FFFFFFF}) + tail << 20 << QByteArray();
        QTest::newRow("gradient stops INT_MIN")
            << "gradientoverlay" << words({0, 2, 0, 0, 0x80000000u}) + tail << 20 << QByteArray();
        QTest::newRow("gradient cut in the stops")
            << "gradientoverlay" << words({0, 2, 0, 0, 3, 0, 0}) << 20 << QByteArray();
        QTest::newRow("map stops 0x7FFFFFFF") << "gradientmap" << words({0, 1, 0x7FFFFFFF, 0, 0}) << 12 << QByteArray();
        QTest::newRow("map stops -1") << "gradientmap" << words({0, 1, 0xFFFFFFFFu}) << 12 << QByteArray();

        const QByteArray stroke = everyFieldSet().bytes();
        StrokeBlock stops;
        stops.stopCount = -1;
        stops.stops.clear();
        QTest::newRow("stroke stops 0xFFFFFFFF") << "stroke" << stops.bytes() << 35 << stroke;
        StrokeBlock huge;
        huge.width = 32767, huge.height = 32767;
        QTest::newRow("stroke pattern 32767 square") << "stroke" << huge.bytes() << 55 + 16 << stroke;
        StrokeBlock negative;
        negative.width = -1, negative.height = 7;
        QTest::newRow("stroke pattern width -1") << "stroke" << negative.bytes() << 55 + 16 << stroke;
        // Pixels the bytes left cannot hold are not read at all.
        QTest::newRow("stroke cut in the pixels") << "stroke" << stroke.left(55 + 24 + 10) << 55 + 24 << stroke;

        const QByteArray curve = words({32, 1, 1, 2, 0, floatBits(1.0f), floatBits(1.0f), 0});
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("curve knots 0x7FFFFFFF") << "alphacurves" << words({16, 1, 3, 0x7FFFFFFF, 0, 0}) << 16 << curve;
        QTest::newRow("curve knots -1") << "alphacurves" << words({16, 1, 3, 0xFFFFFFFFu}) << 16 << curve;
        // More than the editor allows, though the block holds them.
        QTest::newRow("curve knots 20") << "alphacurves" << words({16, 1, 3, 20}) + QByteArray(160, '\0') << 16
                                        << curve;
        QTest::newRow("curve knot NaN") << "alphacurves" << words({32, 1, 3, 2, 0, 0, floatBits(nan), floatBits(1.0f)})
                                        << 32 << curve;
    }
    void hostileBlocks()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, block);
        QFETCH(int, consumed);
        QFETCH(QByteArray, before);
        auto t = createTransformation(suffix);
        if (!before.isEmpty())
            QCOMPARE(loadBlock(t.get(), before), before.size());
        const QByteArray kept = savedBlock(t.get());

        // The plug-in's own block is the valid one: like the rows' blocks,
        // it is tens to hundreds of bytes long.
        const auto loads = [&](const QByteArray& bytes, int read) {
            return [&, bytes, read] {
                qint64 position = 0;
                return loadBlock(t.get(), bytes, &position) == read && position == read && savedBlock(t.get()) == kept;
            };
        };
        const QString fault = korvatest::checkHostileLoad(loads(block, consumed), loads(kept, kept.size()));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_MAIN(HostileBlocksTest)
#include "tst_hostileblocks.moc"
