// apply() of each filter plug-in over a glyph-sized and a large image, and of
// the layer styles over real glyphs, the plug-ins loaded from the build's
// plugins folder as the program loads them.
#include "engine/pluginregistry.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstring>
#include <memory>

namespace {

QImage testImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            row[x] = quint32((x * 7 + y * 3) & 0xFF) << 24 | quint32(x & 0xFF) << 16 | quint32(y & 0xFF) << 8
                | quint32((x ^ y) & 0xFF);
    }
    return image;
}

void applyPlugin(benchmark::State& state, const char* suffix)
{
    PluginEntry* entry
        = pluginRegistry.value(QStringLiteral("korvadesk.graphics.transformations.") + QLatin1String(suffix));
    if (!entry) {
        state.SkipWithError("plug-in not built");
        return;
    }
    std::unique_ptr<ITransformation> transformation(entry->createTransformation());
    QImage image = testImage(int(state.range(0)));
    const QRect rect = image.rect();
    for (auto _ : state) {
        QPointF offset;
        std::unique_ptr<QImage> result(transformation->apply(&image, &rect, &offset));
        benchmark::DoNotOptimize(result.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

QString gFamily;

// The letter "g" of DejaVu Sans at the point size, antialiased, in an image
// that just holds it, as the generator hands glyphs to the chain.
QImage glyphImage(int pointSize)
{
    QFont font(gFamily);
    font.setPointSize(pointSize);
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(QLatin1Char('g'));
    QImage image(bounds.size() + QSize(2, 2), QImage::Format_ARGB32);
    image.fill(0);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(1 - bounds.left(), 1 - bounds.top()), QStringLiteral("g"));
    return image;
}

// Arguments: point size, fill type (0 colour, 1 gradient, 2 pattern). A
// 4-pixel centred band with the default gradient and pattern.
void applyStroke(benchmark::State& state)
{
    PluginEntry* entry = pluginRegistry.value(QStringLiteral("korvadesk.graphics.transformations.stroke"));
    if (!entry) {
        state.SkipWithError("plug-in not built");
        return;
    }
    std::unique_ptr<ITransformation> stroke(entry->createTransformation());
    QByteArray block;
    QBuffer buffer(&block);
    buffer.open(QIODevice::WriteOnly);
    stroke->save(&buffer);
    const float size = 4.0f;
    const qint32 position = 1;
    const qint32 fillType = qint32(state.range(1));
    std::memcpy(block.data() + 8, &size, 4);
    std::memcpy(block.data() + 12, &position, 4);
    std::memcpy(block.data() + 16, &fillType, 4);
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    stroke->load(&buffer);

    QImage image = glyphImage(int(state.range(0)));
    const QRect rect = image.rect();
    for (auto _ : state) {
        QPointF offset;
        std::unique_ptr<QImage> result(stroke->apply(&image, &rect, &offset));
        benchmark::DoNotOptimize(result.get());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()).toStdString());
}

void appendWord(QByteArray& bytes, quint32 value)
{
    uchar word[4];
    qToLittleEndian(value, word);
    bytes.append(reinterpret_cast<const char*>(word), 4);
}

// A glow block with the default colour, stops, opacity and spread.
QByteArray glowBlock(bool inner, quint32 technique, quint32 size)
{
    QByteArray body;
    appendWord(body, 0);
    body.append(3, '\0');
    appendWord(body, 2);
    for (const quint32 word : {0x00000000u, 0xFF000000u, 0x3F800000u, 0xFFFFFFFFu})
        appendWord(body, word);
    body.append(char(192));
    appendWord(body, technique);
    if (inner)
        appendWord(body, 0);
    appendWord(body, 0);
    appendWord(body, size);
    QByteArray block;
    appendWord(block, quint32(8 + body.size()));
    appendWord(block, 1);
    return block + body;
}

// A new transformation of the plug-in, or null with the benchmark skipped.
std::unique_ptr<ITransformation> createOrSkip(benchmark::State& state, const char* suffix)
{
    PluginEntry* entry
        = pluginRegistry.value(QStringLiteral("korvadesk.graphics.transformations.") + QLatin1String(suffix));
    if (!entry)
        state.SkipWithError("plug-in not built");
    return std::unique_ptr<ITransformation>(entry ? entry->createTransformation() : nullptr);
}

bool loadBlock(ITransformation& transformation, QByteArray block)
{
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    return transformation.load(&buffer) == block.size();
}

// Times apply() over the image. OpenCV keeps to the calling thread, so the
// figures are those of one core.
void applyOnOneCore(benchmark::State& state, ITransformation& transformation, QImage image)
{
    const QRect rect = image.rect();
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    for (auto _ : state) {
        QPointF offset;
        std::unique_ptr<QImage> result(transformation.apply(&image, &rect, &offset));
        benchmark::DoNotOptimize(result.get());
    }
    cv::setNumThreads(threads);
    state.SetLabel(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()).toStdString());
}

// Arguments: technique (0 softer, 1 precise); 0 for the defaults on a 32 pt
// glyph, 1 for size 250 on a 200 pt glyph.
void applyGlow(benchmark::State& state, const char* suffix)
{
    std::unique_ptr<ITransformation> transformation = createOrSkip(state, suffix);
    if (!transformation)
        return;
    const bool large = state.range(1) != 0;
    if (!loadBlock(*transformation,
                   glowBlock(std::strcmp(suffix, "innerglow") == 0, quint32(state.range(0)), large ? 250 : 2))) {
        state.SkipWithError("block refused");
        return;
    }
    applyOnOneCore(state, *transformation, glyphImage(large ? 200 : 32));
}

// The shadows and the satin. Argument 0: the defaults on a 32 pt glyph; 1:
// size 250 (the int32 at byte 24 of all three blocks) on a 200 pt glyph.
void applyLightStyle(benchmark::State& state, const char* suffix)
{
    std::unique_ptr<ITransformation> transformation = createOrSkip(state, suffix);
    if (!transformation)
        return;
    const bool large = state.range(0) != 0;
    if (large) {
        QByteArray block;
        QBuffer buffer(&block);
        buffer.open(QIODevice::WriteOnly);
        transformation->save(&buffer);
        if (block.size() < 28 || !loadBlock(*transformation, block.replace(24, 4, QByteArray::fromHex("FA000000")))) {
            state.SkipWithError("block refused");
            return;
        }
    }
    applyOnOneCore(state, *transformation, glyphImage(large ? 200 : 32));
}

// The box blur at a radius (argument 1) over a square of the side
// (argument 0): up to the 4,096-pixel planes of the largest glyphs.
void applyBoxBlurAtRadius(benchmark::State& state)
{
    std::unique_ptr<ITransformation> transformation = createOrSkip(state, "boxblur");
    if (!transformation)
        return;
    QByteArray block;
    for (const quint32 word : {12u, 1u, quint32(state.range(1))})
        appendWord(block, word);
    if (!loadBlock(*transformation, block)) {
        state.SkipWithError("block refused");
        return;
    }
    applyOnOneCore(state, *transformation, testImage(int(state.range(0))));
}

// A precise glow of size 250 over a square of the side: two distance
// transforms (outer) or one (inner) of the whole plane.
void applyPreciseGlowOnSquare(benchmark::State& state, const char* suffix)
{
    std::unique_ptr<ITransformation> transformation = createOrSkip(state, suffix);
    if (!transformation)
        return;
    if (!loadBlock(*transformation, glowBlock(std::strcmp(suffix, "innerglow") == 0, 1, 250))) {
        state.SkipWithError("block refused");
        return;
    }
    applyOnOneCore(state, *transformation, testImage(int(state.range(0))));
}

} // namespace

BENCHMARK(applyBoxBlurAtRadius)
    ->ArgNames({"side", "radius"})
    ->ArgsProduct({{1024, 4000}, {3, 60, 250}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(applyPreciseGlowOnSquare, innerglow, "innerglow")->Arg(1024)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(applyPreciseGlowOnSquare, outerglow, "outerglow")->Arg(1024)->Arg(3500)->Unit(benchmark::kMillisecond);

BENCHMARK(applyStroke)->ArgNames({"pt", "fill"})->ArgsProduct({{32, 200}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

#define FILTER_BENCHMARK(suffix)                                                                                       \
    BENCHMARK_CAPTURE(applyPlugin, suffix, #suffix)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond)

FILTER_BENCHMARK(posterize);
FILTER_BENCHMARK(threshold);
FILTER_BENCHMARK(invert);
FILTER_BENCHMARK(histogramequalization);
FILTER_BENCHMARK(alphathreshold);
FILTER_BENCHMARK(opacity);
FILTER_BENCHMARK(gaussianblur);
FILTER_BENCHMARK(boxblur);
FILTER_BENCHMARK(coloroverlay);
FILTER_BENCHMARK(gradientoverlay);
FILTER_BENCHMARK(patternoverlay);
FILTER_BENCHMARK(gradientmap);
FILTER_BENCHMARK(curves);
FILTER_BENCHMARK(alphacurves);
FILTER_BENCHMARK(levels);
FILTER_BENCHMARK(alphalevels);
FILTER_BENCHMARK(brightnesscontrast);
FILTER_BENCHMARK(huesaturation);

#define GLOW_BENCHMARK(suffix)                                                                                         \
    BENCHMARK_CAPTURE(applyGlow, suffix, #suffix)                                                                      \
        ->ArgNames({"precise", "large"})                                                                               \
        ->ArgsProduct({{0, 1}, {0, 1}})                                                                                \
        ->Unit(benchmark::kMicrosecond)

GLOW_BENCHMARK(innerglow);
GLOW_BENCHMARK(outerglow);

#define LIGHT_STYLE_BENCHMARK(suffix)                                                                                  \
    BENCHMARK_CAPTURE(applyLightStyle, suffix, #suffix)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)

LIGHT_STYLE_BENCHMARK(innershadow);
LIGHT_STYLE_BENCHMARK(dropshadow);
LIGHT_STYLE_BENCHMARK(satin);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int font
        = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    gFamily = QFontDatabase::applicationFontFamilies(font).value(0);
    loadPluginsFrom(QStringLiteral(KORVA_PLUGIN_BENCH_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    unloadPlugins();
    return 0;
}
