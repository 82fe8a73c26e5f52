#include "engine/fntgenerator.h"
#include "engine/glyphrenderer.h"
#include "engine/lanebudget.h"
#include "engine/processsetup.h"
#include "fntsets.h"
#include "imageproc/ellipticmorphology.h"
#include "imageproc/gaussianblur.h"
#include "platform/threadpriority.h"
#include "testsupport.h"
#include "testtransformation.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

#include <malloc.h>

int TestTransformation::workerNiceValue()
{
    return currentThreadNiceValue();
}

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Collects what a generator reports, owning the glyph sets it receives.
// One at a time per generator, since each takes the sets it sees.
struct Outcome
{
    explicit Outcome(FntGenerator* generator)
    {
        QObject::connect(generator, &FntGenerator::fntGenerated, &receiver, [this](Fnt* fnt) {
            glyphSets.emplace_back(fnt);
            events.append(QStringLiteral("generated"));
        });
        QObject::connect(generator, &FntGenerator::fntGenerationAborted, &receiver,
                         [this] { events.append(QStringLiteral("aborted")); });
        QObject::connect(generator, &FntGenerator::fntGenerationRestarted, &receiver,
                         [this] { events.append(QStringLiteral("restarted")); });
        QObject::connect(generator, &FntGenerator::fntGenerationFailed, &receiver,
                         [this](const QString& cause, GenerationFailureKind kind) {
                             causes.append(cause);
                             kinds.append(kind);
                             events.append(QStringLiteral("failed"));
                         });
    }

    bool ended() const
    {
        return !events.isEmpty()
            && (events.last() == QLatin1String("generated") || events.last() == QLatin1String("aborted")
                || events.last() == QLatin1String("failed"));
    }

    Fnt* last() const { return glyphSets.empty() ? nullptr : glyphSets.back().get(); }

    QObject receiver; // lives on the test's thread: every report arrives queued
    std::vector<std::unique_ptr<Fnt>> glyphSets;
    QStringList events;
    QStringList causes;
    QList<GenerationFailureKind> kinds;
};

QList<int> codesOf(const Fnt* fnt)
{
    QList<int> codes;
    for (int code = 0; code < 256; ++code) {
        if (fnt->glyphs[code])
            codes.append(code);
    }
    return codes;
}

qint64 alphaSum(const QImage& image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(line[x]);
    }
    return sum;
}

bool onlyBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] & 0x00FFFFFFu)
                return false;
        }
    }
    return true;
}

// A step that works through the kit's long loops (a wide blur and a wide
// dilation of a large plane, in turn) for many minutes unless its pass is
// stopped: what it counts tells whether the kit gave up part way.
class LongKitStep : public ITransformation
{
public:
    static constexpr int Rounds = 400;

    ITransformation* clone() override { return new LongKitStep; }
    QImage* apply(QImage* image, const QRect*, QPointF*) override
    {
        using namespace korvadesk::common::imageproc;
        cv::Mat plane(2500, 2500, CV_8UC1, cv::Scalar(0));
        cv::circle(plane, cv::Point(1250, 1250), 600, cv::Scalar(255), cv::FILLED);
        cv::Mat out;
        ++started;
        for (int round = 0; round < Rounds; ++round) {
            const bool done = round % 2 == 0 ? gaussianBlur(plane, out, cv::Size(0, 0), 60.0, 60.0, cv::BORDER_DEFAULT)
                                             : dilateEllipse(plane, out, 201);
            if (!done) {
                ++gaveUp;
                return nullptr;
            }
        }
        ++finished;
        return new QImage(image->copy());
    }
    int load(QIODevice*) override { return 0; }
    int save(QIODevice*) override { return 0; }
    QHash<QString, QString> info() override { return {{QStringLiteral("name"), QStringLiteral("long step")}}; }

    static inline std::atomic<int> started{0};
    static inline std::atomic<int> gaveUp{0};
    static inline std::atomic<int> finished{0};
};

// A step whose result has one size, whatever it is given.
class SizedTransformation : public ITransformation
{
public:
    explicit SizedTransformation(QSize size) : mSize(size) {}
    ITransformation* clone() override { return new SizedTransformation(mSize); }
    QImage* apply(QImage*, const QRect*, QPointF*) override
    {
        auto* result = new QImage(mSize, QImage::Format_ARGB32);
        result->fill(0xFF000000u);
        return result;
    }
    int load(QIODevice*) override { return 0; }
    int save(QIODevice*) override { return 0; }
    QHash<QString, QString> info() override { return {{QStringLiteral("id"), QStringLiteral("sized")}}; }

private:
    QSize mSize;
};

} // namespace

class FntGeneratorTest : public QObject
{
    Q_OBJECT

    QString mFamily;

    FntGenerator* newGenerator(double pointSize = 20.0)
    {
        auto* generator = new FntGenerator(nullptr);
        generator->fontFamily = mFamily;
        generator->fontPointSize = pointSize;
        generator->fontWeight = QFont::Normal;
        generator->fontStyle = QFont::StyleNormal;
        return generator;
    }

    // One pass from start to end; the glyph set, or null when aborted.
    std::unique_ptr<Fnt> generateOnce(FntGenerator* generator, const QString& text)
    {
        Outcome outcome(generator);
        generator->generate(text);
        if (!QTest::qWaitFor([&] { return outcome.ended(); }, korvatest::kWideTimeoutMs))
            return nullptr;
        if (outcome.events.last() != QLatin1String("generated"))
            return nullptr;
        return std::move(outcome.glyphSets.back());
    }

private slots:
    void initTestCase()
    {
        prepareProcessForGenerators();
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kDejaVuSans));
        QVERIFY2(id >= 0, "DejaVu Sans (fonts-dejavu-core) is needed");
        mFamily = QFontDatabase::applicationFontFamilies(id).value(0);
        QCOMPARE(mFamily, QStringLiteral("DejaVu Sans"));
    }

    void init()
    {
        TestTransformation::applyCount = 0;
        TestTransformation::delayMs = 0;
        TestTransformation::gateClosed = false;
        TestTransformation::refuseMemory = false;
        TestTransformation::appliesAfterAbort = 0;
    }

    void cleanup()
    {
        TestTransformation::gateClosed = false;
        TestTransformation::refuseMemory = false;
    }

    void selection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("AaA1! all groups") << "AaA1!" << 0x1F << QList<int>{' ', '!', '1', 'A', 'a'};
        QTest::newRow("AaA1! upper case") << "AaA1!" << 0x02 << QList<int>{' ', 'A'};
        QTest::newRow("unmappable dropped") << QStringLiteral("\u4E2Dx\u20AC") << 0x1F << QList<int>{' ', 'x', 0x80};
    }

    void selection()
    {
        QFETCH(QString, text);
        QFETCH(int, groups);
        QFETCH(QList<int>, codes);
        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->characterGroups = groups;
        // Each glyph is told as it is finished, the space's first, as it
        // ends up in the set.
        std::mutex toldMutex;
        QList<int> told;
        QHash<int, const FntGlyph*> toldGlyphs;
        generator->glyphFinished = [&](uchar code, const FntGlyph& glyph) {
            std::lock_guard<std::mutex> lock(toldMutex);
            told << code;
            toldGlyphs.insert(code, &glyph);
        };
        std::unique_ptr<Fnt> fnt = generateOnce(generator.get(), text);
        QVERIFY(fnt);
        QCOMPARE(codesOf(fnt.get()), codes);
        QCOMPARE(told.value(0), int(' '));
        std::sort(told.begin(), told.end());
        QCOMPARE(told, codes);
        for (int code : codes)
            QCOMPARE(toldGlyphs.value(code), fnt->glyphs[code]);
        QByteArray passCodes;
        for (int code : codes)
            passCodes.append(char(code));
        QCOMPARE(FntGenerator::passCodes(text, groups), passCodes);
        for (int code : codes) {
            const FntGlyph* glyph = fnt->glyphs[code];
            QVERIFY(glyph->image);
            QCOMPARE(glyph->image->format(), QImage::Format_ARGB32);
        }
        const FntGlyph* space = fnt->glyphs[' '];
        QCOMPARE(space->image->height(), 1);
        QCOMPARE(space->image->width(), QFontMetrics(QFont(mFamily, 20)).horizontalAdvance(' '));
        QCOMPARE(alphaSum(*space->image), 0);
        QCOMPARE(space->top, 0);
    }

    void wholeExtendedGroup()
    {
        std::unique_ptr<FntGenerator> generator(newGenerator(12));
        generator->characterGroups = 16;
        std::unique_ptr<Fnt> fnt = generateOnce(generator.get(), QString());
        QVERIFY(fnt);
        QCOMPARE(codesOf(fnt.get()).size(), 123 + 1);
        QVERIFY(!fnt->glyphs[0x81] && !fnt->glyphs['A'] && fnt->glyphs[0x80] && fnt->glyphs[0xFF]);
    }

    void nothingToRenderAborts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("groups");
        QTest::addColumn<double>("strokeWidth");
        QTest::newRow("one space") << " " << 0x1F << 0.0;
        QTest::newRow("groups 0") << "" << 0 << 0.0;
        QTest::newRow("unmappable only") << QStringLiteral("\u4E2D") << 0x1F << 0.0;
        QTest::newRow("negative stroke") << "A" << 0x1F << -2.0;
    }

    void nothingToRenderAborts()
    {
        QFETCH(QString, text);
        QFETCH(int, groups);
        QFETCH(double, strokeWidth);
        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->characterGroups = groups;
        generator->strokeWidth = strokeWidth;
        {
            Outcome outcome(generator.get());
            generator->generate(text);
            QTRY_VERIFY_WITH_TIMEOUT(outcome.ended(), korvatest::kWideTimeoutMs);
            QCOMPARE(outcome.events, QStringList{QStringLiteral("aborted")});
        }
        // The generator is usable again afterwards.
        generator->characterGroups = 0x1F;
        generator->strokeWidth = 0;
        QVERIFY(generateOnce(generator.get(), QStringLiteral("A")));
    }

    // Glyphs are black shapes whose first row and column are used, never cut
    // off: the top is rounded down even for shapes above the ascent.
    void glyphShapeIsWhole_data()
    {
        QTest::addColumn<int>("ascent");
        QTest::newRow("font ascent") << -1;
        QTest::newRow("shapes above the ascent") << 0;
        QTest::newRow("partly above") << 7;
    }

    void glyphShapeIsWhole()
    {
        QFETCH(int, ascent);
        QFont font(mFamily);
        font.setPointSizeF(17.3);
        const int usedAscent = ascent < 0 ? QFontMetrics(font).ascent() : ascent;
        for (const QChar character : QStringLiteral("AgjQ\u00C5\u00E9|_")) {
            std::unique_ptr<FntGlyph> glyph(renderGlyph(font, usedAscent, character, true));
            QVERIFY(glyph && glyph->image);
            const QImage& image = *glyph->image;
            QVERIFY(onlyBlack(image));
            QCOMPARE(glyph->anchorY, double(usedAscent - glyph->top));
            QCOMPARE(glyph->anchorX, double((image.width() - 1) / 2));

            // The same shape drawn with plenty of room holds no more ink.
            QPainterPath path;
            path.addText(QPointF(0, usedAscent), font, QString(character));
            QImage roomy(image.width() + 40, image.height() + 40, QImage::Format_ARGB32_Premultiplied);
            roomy.fill(0);
            QPainter painter(&roomy);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(path.translated(20 - path.boundingRect().x(), 20 - glyph->top), Qt::black);
            painter.end();
            QCOMPARE(alphaSum(image), alphaSum(roomy));
            QVERIFY2(alphaSum(image.copy(0, 0, image.width(), 1)) > 0, "top row unused");
            QVERIFY2(alphaSum(image.copy(0, 0, 1, image.height())) > 0, "left column unused");
        }
    }

    // A glyph's image holds its pixels and no raster paint engine, which
    // the glyph cache would keep beside every glyph without counting it.
    // QImage makes an engine on first request and keeps it: that first
    // request takes thousands of bytes, any later one none.
    void glyphImagesCarryNoPaintEngine()
    {
        if (korvatest::kSanitized)
            QSKIP("the sanitizer's allocator keeps malloc's statistics to itself");
        auto heapBytes = [] {
            const struct mallinfo2 info = mallinfo2();
            return qint64(info.uordblks + info.hblkhd);
        };
        auto engineBytes = [&](const QImage& image) {
            const qint64 before = heapBytes();
            image.paintEngine();
            return heapBytes() - before;
        };
        QFont font(mFamily);
        font.setPointSizeF(20);
        const int ascent = QFontMetrics(font).ascent();
        std::unique_ptr<FntGlyph> fill(renderGlyph(font, ascent, QLatin1Char('W'), true));
        std::unique_ptr<FntGlyph> stroke(renderGlyph(font, ascent + 2, QLatin1Char('O'), true));
        std::unique_ptr<FntGlyph> composed(composeGlyphs(*fill, *stroke));
        QVERIFY(fill && stroke && composed);
        const QImage fresh(fill->image->size(), QImage::Format_ARGB32);
        QVERIFY2(engineBytes(fresh) > 1000, "an engine made on request is not seen");
        QCOMPARE(engineBytes(fresh), qint64(0));
        QVERIFY2(engineBytes(*fill->image) > 1000, "the rendered glyph came with an engine");
        QVERIFY2(engineBytes(*composed->image) > 1000, "the composed glyph came with an engine");
    }

    void stroke_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("margin");
        QTest::newRow("no stroke") << 0.0 << 1 << -1;
        QTest::newRow("0.1 is no stroke") << 0.1 << 1 << -1;
        QTest::newRow("centre 3") << 3.0 << 1 << 3;
        QTest::newRow("outside 1.5") << 1.5 << 0 << 2;
        QTest::newRow("inside 2") << 2.0 << 2 << 0;
    }

    void stroke()
    {
        QFETCH(double, width);
        QFETCH(int, position);
        QFETCH(int, margin);
        std::unique_ptr<FntGenerator> plain(newGenerator());
        std::unique_ptr<Fnt> fill = generateOnce(plain.get(), QStringLiteral("O"));
        QVERIFY(fill);
        const FntGlyph* f = fill->glyphs['O'];

        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->strokeWidth = width;
        generator->strokePosition = position;
        std::unique_ptr<Fnt> fnt = generateOnce(generator.get(), QStringLiteral("O"));
        QVERIFY(fnt);
        const FntGlyph* g = fnt->glyphs['O'];
        if (margin < 0) {
            QCOMPARE(*g->image, *f->image);
            QCOMPARE(g->top, f->top);
            return;
        }
        QCOMPARE(g->image->size(), f->image->size() + QSize(2 * margin, 2 * margin));
        // The stroke's top is the fill's plus the margin (as stored files
        // have it), so the composed glyph keeps the fill's top.
        QCOMPARE(g->top, f->top);
        QCOMPARE(g->anchorX, f->anchorX + margin);
        QCOMPARE(g->anchorY, f->anchorY + margin);
        QVERIFY(onlyBlack(*g->image));
        // The band drawn over the fill: never less ink than the fill alone,
        // and ink in the O's hole when the band reaches inwards.
        QVERIFY(alphaSum(*g->image) > alphaSum(*f->image));
        const QPoint hole(int(g->anchorX), int(g->anchorY) - f->image->height() / 3);
        QCOMPARE(qAlpha(f->image->pixel(hole - QPoint(margin, margin))), 0);
    }

    // Fill chain moves the anchor by its margin and keeps the top; disabled
    // and empty links are skipped; the stroke chain paints only the stroke.
    void chains()
    {
        std::unique_ptr<FntGenerator> plain(newGenerator());
        std::unique_ptr<Fnt> reference = generateOnce(plain.get(), QStringLiteral("H"));
        QVERIFY(reference);
        const FntGlyph* r = reference->glyphs['H'];

        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->fillTransformations << testEntry(new TestTransformation(10, 0x00FF0000))
                                       << testEntry(new TestTransformation(50), true)
                                       << new TransformationEntry(QStringLiteral("not.registered"));
        std::unique_ptr<Fnt> fnt = generateOnce(generator.get(), QStringLiteral("H"));
        QVERIFY(fnt);
        const FntGlyph* g = fnt->glyphs['H'];
        QCOMPARE(g->image->size(), r->image->size() + QSize(20, 20));
        QCOMPARE(g->anchorX, r->anchorX + 10);
        QCOMPARE(g->anchorY, r->anchorY + 10);
        QCOMPARE(g->top, r->top);
        QCOMPARE(TestTransformation::applyCount.load(), 1);

        generator->strokeWidth = 2;
        generator->strokePosition = 0; // outside, so the fill's middle shows
        generator->strokeTransformations << testEntry(new TestTransformation(0, 0x000000FF));
        fnt = generateOnce(generator.get(), QStringLiteral("H"));
        QVERIFY(fnt);
        g = fnt->glyphs['H'];
        // Fill grown by 10, stroke by 2: the union is the fill's box.
        QCOMPARE(g->image->size(), r->image->size() + QSize(20, 20));
        QCOMPARE(g->top, r->top);
        bool red = false, blue = false;
        for (int y = 0; y < g->image->height(); ++y)
            for (int x = 0; x < g->image->width(); ++x) {
                const QRgb pixel = g->image->pixel(x, y);
                red |= qAlpha(pixel) == 255 && (pixel & 0xFFFFFF) == 0xFF0000;
                blue |= qAlpha(pixel) == 255 && (pixel & 0xFFFFFF) == 0x0000FF;
            }
        QVERIFY(red && blue);
    }

    // Where the glyph's shape lies in its image follows every step that
    // adds a border, in both chains and through their composition: the
    // shape's pixels all lie inside it and nearly fill it (the rendered
    // glyph and the stroke band keep a few spare pixels). The space has no
    // shape.
    void inkFollowsTheChains_data()
    {
        QTest::addColumn<int>("fillMargin");
        QTest::addColumn<double>("strokeWidth");
        QTest::addColumn<int>("strokePosition");
        QTest::addColumn<int>("strokeMargin");
        QTest::newRow("fill chain only") << 250 << 0.0 << 0 << 0;
        QTest::newRow("outside stroke, both chains") << 250 << 40.0 << 0 << 100;
        QTest::newRow("stroke chain larger") << 10 << 6.0 << 1 << 120;
        QTest::newRow("no chain") << 0 << 0.0 << 0 << 0;
    }
    void inkFollowsTheChains()
    {
        QFETCH(int, fillMargin);
        QFETCH(double, strokeWidth);
        QFETCH(int, strokePosition);
        QFETCH(int, strokeMargin);
        std::unique_ptr<FntGenerator> generator(newGenerator(40.0));
        generator->fillTransformations << testEntry(new TestTransformation(fillMargin));
        generator->strokeWidth = strokeWidth;
        generator->strokePosition = strokePosition;
        generator->strokeTransformations << testEntry(new TestTransformation(strokeMargin));
        std::unique_ptr<Fnt> fnt = generateOnce(generator.get(), QStringLiteral("H "));
        QVERIFY(fnt);
        const FntGlyph* g = fnt->glyphs['H'];
        QRect shape;
        for (int y = 0; y < g->image->height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(g->image->constScanLine(y));
            for (int x = 0; x < g->image->width(); ++x)
                if (qAlpha(line[x]) > 0)
                    shape |= QRect(x, y, 1, 1);
        }
        QVERIFY(!shape.isEmpty());
        const QString where = QStringLiteral("ink %1,%2 %3x%4, shape %5,%6 %7x%8")
                                  .arg(g->ink.x())
                                  .arg(g->ink.y())
                                  .arg(g->ink.width())
                                  .arg(g->ink.height())
                                  .arg(shape.x())
                                  .arg(shape.y())
                                  .arg(shape.width())
                                  .arg(shape.height());
        QVERIFY2(g->ink.contains(shape), qPrintable(where));
        QVERIFY2(g->ink.width() - shape.width() <= 8 && g->ink.height() - shape.height() <= 8, qPrintable(where));
        QVERIFY(fnt->glyphs[' ']->ink.isEmpty());
    }

    void fileDataBoundEndsThePass_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("glyphsWithin"); // how many 100 x 100 glyphs the bound leaves room for
        QTest::addColumn<int>("beyond"); // bytes the bound is lowered by
        QTest::addColumn<QString>("outcome");
        QTest::newRow("10 digits at the bound") << 1 << 10 << 0 << "generated";
        QTest::newRow("10 digits one byte beyond") << 1 << 10 << 1 << "failed";
        QTest::newRow("217 glyphs, room for 20") << 0x1F << 20 << 0 << "failed";
    }

    // An output pass adds up its glyphs' file data as it makes them, and
    // stops at the glyph whose data pass what the file can address: the
    // bound itself is still a font; beyond it the cause says what the whole
    // font would need, and the pass ends long before its last glyph.
    void fileDataBoundEndsThePass()
    {
        QFETCH(int, groups);
        QFETCH(int, glyphsWithin);
        QFETCH(int, beyond);
        QFETCH(QString, outcome);
        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->characterGroups = groups;
        auto* sized = new TransformationEntry(QString());
        sized->transformation = new SizedTransformation(QSize(100, 100));
        generator->fillTransformations << sized << testEntry(new TestTransformation(0));
        generator->dataFormat = FntDataFormat{32};
        const std::unique_ptr<Fnt> sample = generateOnce(generator.get(), QStringLiteral("1"));
        QVERIFY(sample);
        // Magic, group word and 256 records of 16 bytes; the space; the glyphs.
        const quint64 start = 8 + 4 + 256 * 16 + quint64(sample->glyphs[' ']->image->width()) * 4;
        const quint64 glyphBytes = 100 * 100 * 4;
        const int glyphs = groups == 1 ? 10 : 217;
        generator->dataFormat.largestDataEnd = start + glyphsWithin * glyphBytes - quint64(beyond);
        TestTransformation::applyCount = 0;

        Outcome passOutcome(generator.get());
        generator->generate(QString());
        QTRY_VERIFY_WITH_TIMEOUT(passOutcome.ended(), korvatest::kWideTimeoutMs);
        QCOMPARE(passOutcome.events, QStringList{outcome});
        if (outcome == QLatin1String("generated"))
            return;
        QCOMPARE(passOutcome.kinds, QList<GenerationFailureKind>{GenerationFailureKind::FileTooLarge});
        const QLocale locale;
        const quint64 needed = start + glyphs * glyphBytes;
        const QString expected = glyphs > glyphsWithin + 1
            ? QStringLiteral("The font would need about %1, but a font file can hold at most %2.")
                  .arg(locale.formattedDataSize(qint64(needed)),
                       locale.formattedDataSize(qint64(generator->dataFormat.largestDataEnd)))
            : QStringLiteral("The font would need %1 bytes, but a font file can hold at most %2 bytes.")
                  .arg(locale.toString(needed), locale.toString(generator->dataFormat.largestDataEnd));
        QVERIFY2(passOutcome.causes.first().startsWith(expected), qPrintable(passOutcome.causes.first()));
        // The glyph past the bound, and those the other lanes had started.
        QVERIFY2(TestTransformation::applyCount <= glyphsWithin + passLaneCount(),
                 qPrintable(QString::number(TestTransformation::applyCount)));
    }

    // The first glyph that a chain enlarges beyond the bound ends an output
    // pass of the whole character set: each lane makes at most the glyph it
    // has started.
    void firstOversizedGlyphEndsTheOutputPass()
    {
        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->fillTransformations << testEntry(new TestTransformation(MaximumGlyphSide / 2));
        generator->dataFormat = FntDataFormat{32};
        Outcome outcome(generator.get());
        generator->generate(QString());
        QTRY_VERIFY_WITH_TIMEOUT(outcome.ended(), korvatest::kWideTimeoutMs);
        QCOMPARE(outcome.kinds, QList<GenerationFailureKind>{GenerationFailureKind::GlyphTooLarge});
        QVERIFY2(TestTransformation::applyCount <= passLaneCount(),
                 qPrintable(QString::number(TestTransformation::applyCount)));
    }

    void glyphBeyondTheBoundFailsThePass_data()
    {
        QTest::addColumn<bool>("inStrokeChain");
        QTest::addColumn<QString>("chainName");
        QTest::newRow("fill") << false << QStringLiteral("fill");
        QTest::newRow("stroke") << true << QStringLiteral("stroke");
    }

    // A chain that grows a glyph past the bound stops at that step with a
    // cause naming the bound and the chain; the next pass, with the chain
    // fixed, renders again.
    void glyphBeyondTheBoundFailsThePass()
    {
        QFETCH(bool, inStrokeChain);
        QFETCH(QString, chainName);
        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->strokeWidth = inStrokeChain ? 1.0 : 0.0;
        QList<TransformationEntry*>& chain
            = inStrokeChain ? generator->strokeTransformations : generator->fillTransformations;
        auto* growing = new TestTransformation(MaximumGlyphSide / 2);
        chain << testEntry(new TestTransformation(1)) << testEntry(growing);
        for (int i = 0; i < 3; ++i)
            chain << testEntry(new TestTransformation(1));
        Outcome outcome(generator.get());
        generator->generate(QStringLiteral("H"));
        QTRY_VERIFY_WITH_TIMEOUT(outcome.ended(), korvatest::kWideTimeoutMs);
        QCOMPARE(outcome.events, QStringList{QStringLiteral("failed")});
        QCOMPARE(TestTransformation::applyCount.load(), 2); // nothing after the step beyond the bound
        QCOMPARE(outcome.kinds, QList<GenerationFailureKind>{GenerationFailureKind::GlyphTooLarge});
        QVERIFY2(outcome.causes.first().contains(QString::number(MaximumGlyphSide)),
                 qPrintable(outcome.causes.first()));
        QVERIFY2(outcome.causes.first().contains(chainName), qPrintable(outcome.causes.first()));
        QVERIFY(generator->abort);

        // One side within the bound is still a glyph.
        growing->setMargin((MaximumGlyphSide - 200) / 2);
        generator->generate(QStringLiteral("H"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome.events.size(), 2, korvatest::kWideTimeoutMs); // pictures of 16 megapixels
        QCOMPARE(outcome.events.last(), QStringLiteral("generated"));
        QVERIFY(outcome.last()->glyphs['H']->image->width() <= MaximumGlyphSide);
    }

    void sideAtTheBound_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("kept");
        QTest::newRow("4096 wide") << QSize(MaximumGlyphSide, 3) << true;
        QTest::newRow("4096 high") << QSize(3, MaximumGlyphSide) << true;
        QTest::newRow("4097 wide") << QSize(MaximumGlyphSide + 1, 3) << false;
        QTest::newRow("4097 high") << QSize(3, MaximumGlyphSide + 1) << false;
    }

    // A side of exactly 4,096 pixels is still a glyph, which the rest of the
    // chain goes on with; one more pixel fails the pass at that step.
    void sideAtTheBound()
    {
        QFETCH(QSize, size);
        QFETCH(bool, kept);
        std::unique_ptr<FntGenerator> generator(newGenerator());
        auto* sized = new TransformationEntry(QString());
        sized->transformation = new SizedTransformation(size);
        generator->fillTransformations << sized << testEntry(new TestTransformation(0, 0x00FF0000));
        Outcome outcome(generator.get());
        generator->generate(QStringLiteral("H"));
        QTRY_VERIFY_WITH_TIMEOUT(outcome.ended(), korvatest::kWideTimeoutMs);
        QCOMPARE(outcome.events, QStringList{kept ? QStringLiteral("generated") : QStringLiteral("failed")});
        QCOMPARE(TestTransformation::applyCount.load(), kept ? 1 : 0);
        if (kept) {
            const QImage* image = outcome.last()->glyphs['H']->image;
            QCOMPARE(image->size(), size);
            QCOMPARE(image->pixel(size.width() - 1, size.height() - 1), qRgb(255, 0, 0));
        }
    }

    // Memory refused on a lane ends the pass with the cause, never the
    // program; without the refusal the same generator renders again.
    void refusedMemoryFailsThePass()
    {
        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->fillTransformations << testEntry(new TestTransformation(1));
        TestTransformation::refuseMemory = true;
        Outcome outcome(generator.get());
        generator->generate(QString());
        QTRY_VERIFY_WITH_TIMEOUT(outcome.ended(), korvatest::kWideTimeoutMs);
        QCOMPARE(outcome.events, QStringList{QStringLiteral("failed")});
        QVERIFY2(outcome.causes.first().contains(QLatin1String("memory")), qPrintable(outcome.causes.first()));
        QCOMPARE(outcome.kinds, QList<GenerationFailureKind>{GenerationFailureKind::NoMemory});
        TestTransformation::refuseMemory = false;
        generator->generate(QStringLiteral("Ok"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome.events.size(), 2, korvatest::kWideTimeoutMs);
        QCOMPARE(outcome.events.last(), QStringLiteral("generated"));
        QCOMPARE(codesOf(outcome.last()), (QList<int>{' ', 'O', 'k'}));
    }

    // A stop, the generator's end or a restart reaches into a step that
    // would run for minutes: the kit's loops give up, so stop() and the
    // destructor return and the new pass starts, each as soon as the step
    // has seen it (no clock decides; a kit that did not look would hold the
    // test until its time-out).
    void stopReachesIntoALongStep_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stop") << QStringLiteral("stop");
        QTest::newRow("destroy") << QStringLiteral("destroy");
        QTest::newRow("restart") << QStringLiteral("restart");
    }

    void stopReachesIntoALongStep()
    {
        QFETCH(QString, how);
        LongKitStep::started = 0;
        LongKitStep::gaveUp = 0;
        LongKitStep::finished = 0;
        std::unique_ptr<FntGenerator> generator(newGenerator());
        auto* entry = new TransformationEntry(QString());
        entry->transformation = new LongKitStep;
        generator->fillTransformations << entry;
        Outcome outcome(generator.get());
        generator->generate(QStringLiteral("A"));
        QTRY_COMPARE_WITH_TIMEOUT(LongKitStep::started.load(), 1, 20000);
        if (how == QLatin1String("stop")) {
            generator->stop();
        } else if (how == QLatin1String("destroy")) {
            generator.reset();
        } else {
            generator->generate(QStringLiteral("B"));
            QTRY_COMPARE_WITH_TIMEOUT(LongKitStep::started.load(), 2, 20000);
            QCOMPARE(LongKitStep::gaveUp.load(), 1);
            generator->stop();
        }
        QCOMPARE(LongKitStep::gaveUp.load(), LongKitStep::started.load());
        QCOMPARE(LongKitStep::finished.load(), 0);
        if (generator) {
            QTRY_VERIFY_WITH_TIMEOUT(outcome.ended(), korvatest::kWideTimeoutMs);
            QCOMPARE(outcome.events.last(), QStringLiteral("aborted"));
        }
    }

    // The first pass is held inside its glyphs until the restart is asked
    // for, so it cannot end first however many lanes share it out.
    void restartDuringPass()
    {
        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->fillTransformations << testEntry(new TestTransformation);
        TestTransformation::gateClosed = true;
        Outcome outcome(generator.get());
        generator->generate(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        QTRY_VERIFY_WITH_TIMEOUT(TestTransformation::applyCount > 0, korvatest::kWideTimeoutMs);
        generator->generate(QStringLiteral("xy"));
        TestTransformation::gateClosed = false;
        QTRY_VERIFY_WITH_TIMEOUT(outcome.ended(), korvatest::kWideTimeoutMs);
        QCOMPARE(outcome.events, (QStringList{QStringLiteral("restarted"), QStringLiteral("generated")}));
        QCOMPARE(codesOf(outcome.last()), (QList<int>{' ', 'x', 'y'}));
    }

    // A request that arrives after the worker decided to end, while its
    // thread is still inside run(), starts a new pass. The worker is held
    // there, past its decision, until the request is in; generate() then
    // waits for it to leave.
    void requestWhileThreadFinishes()
    {
        std::unique_ptr<FntGenerator> generator(newGenerator());
        Outcome outcome(generator.get());
        std::atomic<bool> held{false};
        std::atomic<bool> first{true};
        // Emitted on the worker, in run(), once the pass has ended.
        connect(
            generator.get(), &FntGenerator::finishedSetWaiting, generator.get(),
            [&] {
                if (first.exchange(false)) {
                    held = true;
                    TestTransformation::waitAtGate();
                }
            },
            Qt::DirectConnection);
        TestTransformation::gateClosed = true;
        generator->generate(QStringLiteral("A"));
        QTRY_VERIFY_WITH_TIMEOUT(held.load(), korvatest::kWideTimeoutMs);
        QVERIFY(generator->isRunning());
        std::thread opener([&] {
            for (;;) {
                {
                    QMutexLocker locker(&generator->mutex);
                    if (generator->text == QLatin1String("B"))
                        break;
                }
                QThread::usleep(200);
            }
            TestTransformation::gateClosed = false;
        });
        generator->generate(QStringLiteral("B"));
        opener.join();
        QTRY_COMPARE_WITH_TIMEOUT(outcome.glyphSets.size(), size_t(2), korvatest::kWideTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(generator->isFinished(), korvatest::kWideTimeoutMs);
        QCoreApplication::processEvents();
        QCOMPARE(codesOf(outcome.last()), (QList<int>{' ', 'B'}));
    }

    void manyRequestsEndWithTheLastText()
    {
        std::unique_ptr<FntGenerator> generator(newGenerator(14));
        generator->strokeWidth = 1;
        Outcome outcome(generator.get());
        QRandomGenerator random(42);
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
        QString text;
        for (int i = 0; i < 500; ++i) {
            text.clear();
            const int length = random.bounded(1, 4);
            for (int n = 0; n < length; ++n)
                text += letters.at(random.bounded(letters.size()));
            if (i == 499)
                text += QLatin1Char('!');
            generator->generate(text);
            if (random.bounded(2))
                QThread::usleep(random.bounded(3000));
            else
                QTest::qWait(random.bounded(3));
        }
        QTRY_VERIFY_WITH_TIMEOUT(generator->isFinished() && outcome.ended(), korvatest::kWideTimeoutMs);
        QCoreApplication::processEvents();
        QCOMPARE(outcome.events.last(), QStringLiteral("generated"));
        QList<int> expected = {' '};
        for (const QChar c : text)
            if (c != QLatin1Char(' ') && !expected.contains(c.unicode()))
                expected.append(c.unicode());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(codesOf(outcome.last()), expected);
    }

    // Deleting a generator mid-pass waits for at most the glyphs in work
    // and hands out nothing: once the abort is raised, each lane starts at
    // most the step it had already decided on, where a wait for the whole
    // font would start a step for each of its 200 glyphs.
    void deleteDuringPass()
    {
        auto* generator = newGenerator(40);
        generator->fillTransformations << testEntry(new TestTransformation(2));
        TestTransformation::delayMs = 40;
        Outcome outcome(generator);
        QSignalSpy generated(generator, &FntGenerator::fntGenerated);
        TestTransformation::watchedAbort = &generator->abort;
        generator->generate(QString());
        QTRY_VERIFY_WITH_TIMEOUT(TestTransformation::applyCount >= 2, korvatest::kWideTimeoutMs);
        delete generator;
        TestTransformation::watchedAbort = nullptr;
        QVERIFY2(TestTransformation::appliesAfterAbort <= passLaneCount(),
                 qPrintable(QString::number(TestTransformation::appliesAfterAbort)));
        QCoreApplication::processEvents();
        QCOMPARE(generated.count(), 0);
    }

    // The pass is held inside its glyphs until the stop is asked for, so it
    // cannot end first however many lanes share it out; the gate opens once
    // the stop is seen, since stop() waits for the lanes.
    void stopThenGenerateAgain()
    {
        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->fillTransformations << testEntry(new TestTransformation);
        TestTransformation::gateClosed = true;
        Outcome outcome(generator.get());
        generator->generate(QString());
        QTRY_VERIFY_WITH_TIMEOUT(TestTransformation::applyCount > 0, korvatest::kWideTimeoutMs);
        std::thread opener([&] {
            while (!generator->abort)
                QThread::usleep(200);
            TestTransformation::gateClosed = false;
        });
        generator->stop();
        opener.join();
        QVERIFY(generator->isFinished());
        QVERIFY(generator->abort);
        generator->generate(QStringLiteral("k"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome.glyphSets.size(), size_t(1), korvatest::kWideTimeoutMs);
        QCOMPARE(outcome.events, (QStringList{QStringLiteral("aborted"), QStringLiteral("generated")}));
        QCOMPARE(codesOf(outcome.last()), (QList<int>{' ', 'k'}));
    }

    void cloneIsIndependent()
    {
        QObject owner;
        auto* generator = new FntGenerator(&owner);
        generator->fontFamily = mFamily;
        generator->fontPointSize = 31;
        generator->fontWeight = QFont::Bold;
        generator->fontStyle = QFont::StyleItalic;
        generator->strokeWidth = 2.5;
        generator->strokePosition = 2;
        generator->characterGroups = 6;
        generator->antialias = false;
        generator->text = QStringLiteral("abc");
        auto* original = new TestTransformation(4);
        generator->fillTransformations << testEntry(original, true);
        generator->strokeTransformations << new TransformationEntry(QString());
        generator->strokeTransformations.first()->disabled = true;

        std::unique_ptr<FntGenerator> copy(generator->clone());
        QCOMPARE(copy->parent(), &owner);
        QCOMPARE(copy->fontFamily, mFamily);
        QCOMPARE(copy->fontPointSize, 31.0);
        QCOMPARE(copy->fontWeight, int(QFont::Bold));
        QCOMPARE(copy->fontStyle, int(QFont::StyleItalic));
        QCOMPARE(copy->strokeWidth, 2.5);
        QCOMPARE(copy->strokePosition, 2);
        QCOMPARE(copy->characterGroups, 6);
        QCOMPARE(copy->antialias, false);
        QCOMPARE(copy->text, QStringLiteral("abc"));
        QCOMPARE(copy->fillTransformations.size(), 1);
        QVERIFY(copy->fillTransformations.first()->disabled);
        auto* cloned = static_cast<TestTransformation*>(copy->fillTransformations.first()->transformation);
        QVERIFY(cloned && cloned != original);
        QCOMPARE(cloned->margin(), 4);
        original->setMargin(9);
        QCOMPARE(cloned->margin(), 4);
        QCOMPARE(copy->strokeTransformations.size(), 1);
        QVERIFY(!copy->strokeTransformations.first()->transformation);
        QVERIFY(copy->strokeTransformations.first()->disabled);
        copy.reset();
    }

    void workerRunsAtLowerPriority()
    {
        std::unique_ptr<FntGenerator> generator(newGenerator());
        generator->fillTransformations << testEntry(new TestTransformation);
        QVERIFY(generateOnce(generator.get(), QStringLiteral("P")));
        QVERIFY(TestTransformation::lastNiceValue > currentThreadNiceValue()
                || currentThreadNiceValue() == 19);
    }
};

QTEST_MAIN(FntGeneratorTest)
#include "tst_fntgenerator.moc"
