// The glyphs a pass keeps for the next: only the same font, character and
// stroke take them, a step that changes a kept image never changes what the
// next pass starts from, and the kept bytes stay bounded.

#include "filterplugintest.h"
#include "engine/fntgenerator.h"
#include "fntsets.h"
#include "engine/glyphcache.h"
#include "engine/pluginregistry.h"
#include "engine/processsetup.h"

#include <QFontDatabase>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace filterplugintest;

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const QString kText = QStringLiteral("Ag@\u00E9");

// One pass over the text; the glyph set, or null when it did not finish.
std::unique_ptr<Fnt> generateOnce(FntGenerator& generator)
{
    std::unique_ptr<Fnt> result;
    korvatest::runPass(generator, kText, &result);
    return result;
}

struct Parameters
{
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 18.0;
    int weight = QFont::Normal;
    int style = QFont::StyleNormal;
    bool antialias = true;
    double strokeWidth = 2.0;
    int strokePosition = 0;
};

std::unique_ptr<FntGenerator> newGenerator(const Parameters& parameters)
{
    auto generator = std::make_unique<FntGenerator>(nullptr);
    generator->fontFamily = parameters.family;
    generator->fontPointSize = parameters.pointSize;
    generator->fontWeight = parameters.weight;
    generator->fontStyle = parameters.style;
    generator->antialias = parameters.antialias;
    generator->strokeWidth = parameters.strokeWidth;
    generator->strokePosition = parameters.strokePosition;
    return generator;
}

// A glyph of the size with a solid image, counting how often it was made.
std::function<FntGlyph*()> maker(int& made, int side)
{
    return [&made, side] {
        ++made;
        auto* glyph = new FntGlyph;
        glyph->image = new QImage(side, side, QImage::Format_ARGB32);
        glyph->image->fill(0xFF102030u);
        glyph->top = 3;
        glyph->anchorX = 4.0;
        glyph->anchorY = 5.0;
        return glyph;
    };
}

// Looks the key up and lets the glyph go.
void fetch(const GlyphCacheKey& key, const std::function<FntGlyph*()>& make)
{
    std::unique_ptr<FntGlyph> glyph(cachedGlyph(key, make));
}

} // namespace

Q_DECLARE_METATYPE(Parameters)

class GlyphCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fonts at the screen's resolution, as in the program, not at the
        // 96 dpi that QTEST_MAIN asks for: the offscreen screen has 100.
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
        prepareProcessForGenerators();
        QVERIFY2(QFontDatabase::addApplicationFont(QString::fromLatin1(kDejaVuSans)) >= 0,
                 "DejaVu Sans (fonts-dejavu-core) is needed");
        loadFilterPlugins();
        QVERIFY(pluginRegistry.size() >= 24);
    }

    void cleanupTestCase() { unloadFilterPlugins(); }

    void init() { clearGlyphCache(); }

    // Each key field tells glyphs apart; a kept glyph comes back sharing
    // its image with its place and anchor; a failure is not kept.
    void keysAndCopies()
    {
        int made = 0;
        const GlyphCacheKey key{QStringLiteral("font A"), 'a', 2.0f, 0};
        std::unique_ptr<FntGlyph> first(cachedGlyph(key, maker(made, 8)));
        std::unique_ptr<FntGlyph> again(cachedGlyph(key, maker(made, 8)));
        QCOMPARE(made, 1);
        QCOMPARE(again->image->cacheKey(), first->image->cacheKey());
        QCOMPARE(again->top, 3);
        QCOMPARE(again->anchorX, 4.0);
        QCOMPARE(again->anchorY, 5.0);

        const GlyphCacheKey others[] = {
            {QStringLiteral("font B"), 'a', 2.0f, 0}, {QStringLiteral("font A"), 'b', 2.0f, 0},
            {QStringLiteral("font A"), 'a', 2.5f, 0}, {QStringLiteral("font A"), 'a', 2.0f, 1},
            {QStringLiteral("font A"), 'a', 0.0f, 0},
        };
        for (const GlyphCacheKey& other : others)
            fetch(other, maker(made, 8));
        QCOMPARE(made, 6);

        // Changing a glyph handed out leaves the kept one as it was.
        again->image->fill(0u);
        std::unique_ptr<FntGlyph> third(cachedGlyph(key, maker(made, 8)));
        QCOMPARE(made, 6);
        QCOMPARE(third->image->pixel(0, 0), 0xFF102030u);

        int failed = 0;
        const GlyphCacheKey missing{QStringLiteral("font A"), 'z', 0.0f, 0};
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!cachedGlyph(missing, [&failed]() -> FntGlyph* {
                ++failed;
                return nullptr;
            }));
        }
        QCOMPARE(failed, 2);
    }

    // The kept images stay within 32 MB: one that would go beyond is made
    // again each time, and another font's glyphs give way to a new font's.
    void keptBytesAreBounded()
    {
        const int side = 2400; // 23 MB of ARGB32
        int made = 0;
        const GlyphCacheKey a1{QStringLiteral("font A"), '1', 0.0f, 0};
        const GlyphCacheKey a2{QStringLiteral("font A"), '2', 0.0f, 0};
        const GlyphCacheKey b1{QStringLiteral("font B"), '1', 0.0f, 0};
        fetch(a1, maker(made, side));
        fetch(a2, maker(made, side));
        fetch(a2, maker(made, side));
        QCOMPARE(made, 3); // a2 did not fit beside a1 of its own font
        fetch(a1, maker(made, side));
        QCOMPARE(made, 3);

        fetch(b1, maker(made, side));
        fetch(b1, maker(made, side));
        QCOMPARE(made, 4); // font A made room
        fetch(a1, maker(made, side));
        QCOMPARE(made, 5);
    }

    // Clearing forgets everything, including a glyph being made meanwhile;
    // new fonts clear too, as a family may now resolve to another font.
    void clearing()
    {
        int made = 0;
        const GlyphCacheKey key{QStringLiteral("font A"), 'a', 0.0f, 0};
        fetch(key, maker(made, 8));
        clearGlyphCache();
        fetch(key, [&] {
            clearGlyphCache(); // as another thread would, while this one renders
            return maker(made, 8)();
        });
        fetch(key, maker(made, 8));
        QCOMPARE(made, 3);

        clearGlyphCacheOnFontChanges();
        fetch(key, maker(made, 8));
        QCOMPARE(made, 3);
        const QByteArray font = [] {
            QFile file(QString::fromLatin1(kDejaVuSans));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const int id = QFontDatabase::addApplicationFontFromData(font);
        QVERIFY(id >= 0);
        fetch(key, maker(made, 8));
        QCOMPARE(made, 4);
        QVERIFY(QFontDatabase::removeApplicationFont(id));
        fetch(key, maker(made, 8));
        QCOMPARE(made, 5);
    }

    // Lanes of several passes look glyphs up, keep them and clear the cache
    // at once (the threaded suite runs this under ThreadSanitizer): every
    // glyph handed out is the one made for its key.
    void sharedByThreads()
    {
        constexpr int kThreads = 4;
        constexpr int kLookups = 3000;
        std::atomic<int> wrong{0};
        std::atomic<int> made{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kLookups; ++i) {
                    const int character = (i * 7 + t) % 40;
                    const GlyphCacheKey key{QStringLiteral("font %1").arg(i % 3), uint(character), float(i % 2), 0};
                    const QRgb colour = qRgba(character, i % 3, i % 2, 255);
                    std::unique_ptr<FntGlyph> glyph(cachedGlyph(key, [&] {
                        ++made;
                        auto* fresh = new FntGlyph;
                        fresh->image = new QImage(6, 6, QImage::Format_ARGB32);
                        fresh->image->fill(colour);
                        fresh->top = character;
                        return fresh;
                    }));
                    if (!glyph || glyph->top != character || glyph->image->pixel(5, 5) != colour)
                        ++wrong;
                    if (t == 0 && i % 500 == 499)
                        clearGlyphCache();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
        // Kept between the clearings: 240 keys, seven times over, and a few
        // made by two threads at once, are far fewer than the lookups.
        QVERIFY2(made < kThreads * kLookups / 2, qPrintable(QString::number(made)));
    }

    // Every plug-in, twice in both chains: the pass that starts from kept
    // glyphs gives what the pass that rendered them gave, so no step wrote
    // into a kept image.
    void keptGlyphsStayAsRendered_data()
    {
        QTest::addColumn<QString>("id");
        QStringList ids = pluginRegistry.keys();
        ids.sort();
        for (const QString& id : ids)
            QTest::newRow(qPrintable(id)) << id;
    }

    void keptGlyphsStayAsRendered()
    {
        QFETCH(QString, id);
        std::unique_ptr<FntGenerator> generator = newGenerator(Parameters());
        for (int i = 0; i < 2; ++i) {
            generator->fillTransformations.append(new TransformationEntry(id));
            generator->strokeTransformations.append(new TransformationEntry(id));
        }
        const std::unique_ptr<Fnt> rendered = generateOnce(*generator);
        QVERIFY(rendered);
        const std::unique_ptr<Fnt> kept = generateOnce(*generator);
        QVERIFY(kept);
        QCOMPARE(korvatest::firstDifference(*rendered, *kept), QString());
    }

    // A pass after one with other parameters gives what it gives on its own.
    void otherParametersRenderAnew_data()
    {
        QTest::addColumn<Parameters>("before");
        QTest::addColumn<Parameters>("changed");
        Parameters p;
        p.pointSize = 19.0;
        QTest::newRow("size") << Parameters() << p;
        // Sizes that agree to six digits but resolve to 13 and 14 and to 27
        // and 28 pixels at 100 dpi.
        Parameters b;
        for (const auto& sizes : {std::make_pair(9.716399, 9.716401), std::make_pair(19.79637, 19.79643)}) {
            b.pointSize = sizes.first;
            p.pointSize = sizes.second;
            QTest::newRow(qPrintable(QStringLiteral("size %1").arg(sizes.second, 0, 'g', 7))) << b << p;
        }
        p = Parameters();
        p.weight = QFont::Bold;
        QTest::newRow("weight") << Parameters() << p;
        p = Parameters();
        p.style = QFont::StyleItalic;
        QTest::newRow("style") << Parameters() << p;
        p = Parameters();
        p.antialias = false;
        QTest::newRow("antialias") << Parameters() << p;
        p = Parameters();
        p.family = QStringLiteral("DejaVu Serif");
        QTest::newRow("family") << Parameters() << p;
        p = Parameters();
        p.strokeWidth = 2.5;
        QTest::newRow("stroke width") << Parameters() << p;
        p = Parameters();
        p.strokePosition = 1;
        QTest::newRow("stroke position") << Parameters() << p;
        p = Parameters();
        p.strokeWidth = 0.0;
        QTest::newRow("no stroke") << Parameters() << p;
    }

    void otherParametersRenderAnew()
    {
        QFETCH(Parameters, before);
        QFETCH(Parameters, changed);
        const std::unique_ptr<FntGenerator> earlier = newGenerator(before);
        const std::unique_ptr<FntGenerator> after = newGenerator(changed);
        const std::unique_ptr<Fnt> first = generateOnce(*earlier);
        const std::unique_ptr<Fnt> following = generateOnce(*after);
        clearGlyphCache();
        const std::unique_ptr<Fnt> alone = generateOnce(*after);
        QVERIFY(first && following && alone);
        QVERIFY(!korvatest::firstDifference(*first, *alone).isEmpty()); // the change shows at all
        QCOMPARE(korvatest::firstDifference(*following, *alone), QString());
    }
};

QTEST_MAIN(GlyphCacheTest)
#include "tst_glyphcache.moc"
