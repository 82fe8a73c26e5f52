// Generator passes, depth conversion and the font writer, with DejaVu Sans
// loaded from its file so that the figures are reproducible.

#include "engine/fntgenerator.h"
#include "engine/glyphrenderer.h"
#include "files/fntwriter.h"
#include "korva/korvapalette.h"
#include "layerstylechains.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <sys/resource.h>

namespace {

using layerstylechains::runPass;

QString gFamily;

std::unique_ptr<FntGenerator> makeGenerator(double pointSize, double strokeWidth)
{
    auto generator = std::make_unique<FntGenerator>(nullptr);
    generator->fontFamily = gFamily;
    generator->fontPointSize = pointSize;
    generator->fontWeight = QFont::Normal;
    generator->fontStyle = QFont::StyleNormal;
    generator->strokeWidth = strokeWidth;
    generator->strokePosition = 1;
    generator->characterGroups = 0x1F;
    return generator;
}

// CPU time of the whole process (worker and lanes), which unlike wall time
// does not depend on how busy the machine is.
double processCpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int glyphCount(const Fnt& fnt)
{
    int count = 0;
    for (const FntGlyph* glyph : fnt.glyphs)
        count += glyph ? 1 : 0;
    return count;
}

// 8 bits with the default palette, compressed: what the window writes most.
OutputOptions defaultPaletteOptions()
{
    OutputOptions options;
    options.format.depth = 8;
    options.palette
        = QByteArray(reinterpret_cast<const char*>(korvadesk::common::korva::getKorvaDefaultPalette()), 768);
    return options;
}

// Argument: the centre stroke width (0 shows the cost without stroke).
void BM_PreviewPass_KorvaDesk_24pt(benchmark::State& state)
{
    auto generator = makeGenerator(24, double(state.range(0)));
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        std::unique_ptr<Fnt> fnt = runPass(*generator, QStringLiteral("Korva Desk"));
        if (!fnt)
            state.SkipWithError("pass aborted");
    }
    state.counters["cpuMsPerPass"] = (processCpuSeconds() - cpuBefore) * 1e3 / double(state.iterations());
}
BENCHMARK(BM_PreviewPass_KorvaDesk_24pt)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The steps of one glyph ('W', 24 pt, centre stroke 2) on the calling
// thread, to show where a pass spends its time.
void BM_GlyphStep(benchmark::State& state)
{
    QFont font(gFamily);
    font.setPointSizeF(24);
    font.setKerning(false);
    const int ascent = QFontMetrics(font).ascent();
    std::unique_ptr<FntGlyph> fill(renderGlyph(font, ascent, QLatin1Char('W'), true));
    korvadesk::common::imageproc::StrokeWorkspace workspace;
    std::unique_ptr<FntGlyph> stroke(strokeGlyph(*fill, 2.0, 1, workspace));
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            delete renderGlyph(font, ascent, QLatin1Char('W'), true);
            break;
        case 1:
            delete strokeGlyph(*fill, 2.0, 1, workspace);
            break;
        default:
            delete composeGlyphs(*fill, *stroke);
            break;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "render" : state.range(0) == 1 ? "stroke" : "compose");
}
BENCHMARK(BM_GlyphStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One glyph ('W') at the extreme: 200 pt, centre stroke 100, on the calling
// thread. Bounds how long a restart can take at that setting.
void BM_ExtremeGlyph(benchmark::State& state)
{
    QFont font(gFamily);
    font.setPointSizeF(200);
    font.setKerning(false);
    const int ascent = QFontMetrics(font).ascent();
    korvadesk::common::imageproc::StrokeWorkspace workspace;
    for (auto _ : state) {
        std::unique_ptr<FntGlyph> fill(renderGlyph(font, ascent, QLatin1Char('W'), true));
        std::unique_ptr<FntGlyph> stroke(strokeGlyph(*fill, 100.0, 1, workspace));
        delete composeGlyphs(*fill, *stroke);
    }
}
BENCHMARK(BM_ExtremeGlyph)->Unit(benchmark::kMillisecond)->Iterations(2);

// Arguments: point size, centre stroke width.
void BM_WholeFontPass(benchmark::State& state)
{
    auto generator = makeGenerator(double(state.range(0)), double(state.range(1)));
    int glyphs = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        std::unique_ptr<Fnt> fnt = runPass(*generator, QString());
        glyphs = fnt ? glyphCount(*fnt) : 0;
    }
    state.counters["glyphs"] = glyphs;
    state.counters["cpuSecondsPerPass"] = (processCpuSeconds() - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_WholeFontPass)->Args({32, 2})->Unit(benchmark::kMillisecond)->UseRealTime();
// Wide strokes: the cost grows with the width through the morphology.
BENCHMARK(BM_WholeFontPass)->Args({64, 100})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// The extreme the controls allow: 200 pt with a 100-pixel centre stroke.
BENCHMARK(BM_WholeFontPass)->Args({200, 100})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The 8-bit conversion against the default palette and the compressed
// write, on the glyph set of the pass above.
void BM_WholeFont_32pt_Convert8Bit(benchmark::State& state)
{
    auto generator = makeGenerator(32, 2);
    std::unique_ptr<Fnt> fnt = runPass(*generator, QString());
    const uchar* palette = korvadesk::common::korva::getKorvaDefaultPalette();
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const FntGlyph* glyph : fnt->glyphs) {
            if (glyph && glyph->image)
                bytes += convertGlyphImage(glyph->image, 8, palette).size();
        }
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WholeFont_32pt_Convert8Bit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeFont_32pt_Write8BitCompressed(benchmark::State& state)
{
    auto generator = makeGenerator(32, 2);
    std::unique_ptr<Fnt> fnt = runPass(*generator, QString());
    const OutputOptions options = defaultPaletteOptions();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.fnt"));
    for (auto _ : state) {
        if (!writeFnt(fnt.get(), path, 0x1Fu, options).written())
            state.SkipWithError("write failed");
    }
    state.counters["fileBytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_WholeFont_32pt_Write8BitCompressed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole request: pass, then conversion and compressed write.
void BM_WholeFont_32pt_PassConvertWrite(benchmark::State& state)
{
    auto generator = makeGenerator(32, 2);
    const OutputOptions options = defaultPaletteOptions();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.fnt"));
    for (auto _ : state) {
        std::unique_ptr<Fnt> fnt = runPass(*generator, QString());
        if (!fnt || !writeFnt(fnt.get(), path, 0x1Fu, options).written())
            state.SkipWithError("pass or write failed");
    }
}
BENCHMARK(BM_WholeFont_32pt_PassConvertWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// What "Generate Font..." does for a 32 pt font with stroke 2, 8 bits,
// compressed: a fresh clone of a preview generator that has run renders the
// whole font, and the set is written.
void BM_WholeFont_32pt_OutputClone8BitCompressed(benchmark::State& state)
{
    auto preview = makeGenerator(32, 2);
    runPass(*preview, QStringLiteral("Korva Desk"));
    const uchar* palette = korvadesk::common::korva::getKorvaDefaultPalette();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.fnt"));
    for (auto _ : state) {
        if (!layerstylechains::generateFont(*preview, path, 8, palette, true))
            state.SkipWithError("pass or write failed");
    }
}
BENCHMARK(BM_WholeFont_32pt_OutputClone8BitCompressed)->Unit(benchmark::kMillisecond)->UseRealTime();

// At the extreme setting: the time from a new request during a whole-font
// pass until the restarted pass has delivered the requested glyph.
void BM_RestartLatency_200pt_CentreStroke100(benchmark::State& state)
{
    auto generator = makeGenerator(200, 100);
    for (auto _ : state) {
        std::unique_ptr<Fnt> result;
        QEventLoop loop;
        QObject::connect(generator.get(), &FntGenerator::fntGenerated, &loop, [&](Fnt* fnt) {
            result.reset(fnt);
            loop.quit();
        });
        generator->generate(QString());
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        QElapsedTimer timer;
        timer.start();
        generator->generate(QStringLiteral("W"));
        loop.exec();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!result || !result->glyphs['W'])
            state.SkipWithError("restart did not deliver the new text");
    }
}
BENCHMARK(BM_RestartLatency_200pt_CentreStroke100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    layerstylechains::prepareProcess();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (id < 0) {
        fprintf(stderr, "DejaVu Sans (fonts-dejavu-core) is needed\n");
        return 1;
    }
    gFamily = QFontDatabase::applicationFontFamilies(id).value(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
