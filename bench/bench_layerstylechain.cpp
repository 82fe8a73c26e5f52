// The layer-style chain as the user meets it: a preview of "Korva Desk"
// (24, 32 and 60 pt) and a whole font (32 and 60 pt) written 8-bit and
// compressed, with gradient overlay, drop shadow, outer glow and inner
// shadow on the fill and a colour overlay on a 2-pixel outside stroke; on
// every CPU the process may use and on two of them; each as a pass after
// others with the same font, and as the first pass after the font was
// chosen, when no glyph kept from earlier passes helps. Compare with
// OPENCV_FOR_THREADS_NUM=1 to see OpenCV's own threads apart from the
// chain's work. Qt picks its pixel routines by processor once per process:
// each set this machine can run (AVX-512, AVX2, SSE4.1, plain) is measured
// in a child process of its own, or only the one QT_NO_CPU_FEATURE names
// where it is given.

#include "engine/glyphcache.h"
#include "korva/korvapalette.h"
#include "layerstylechains.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sched.h>
#include <sys/resource.h>

using namespace layerstylechains;

namespace {

QString gFamily;

double processCpuMs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Every thread of the process, and the threads they start, on the first
// `count` CPUs of the mask the process started with (0: all of them), as
// taskset would; the mask comes back when the object goes.
class CpuLimit
{
public:
    explicit CpuLimit(int count)
    {
        sched_getaffinity(0, sizeof(mAll), &mAll);
        cpu_set_t limited;
        CPU_ZERO(&limited);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && (count == 0 || taken < count); ++cpu) {
            if (CPU_ISSET(cpu, &mAll)) {
                CPU_SET(cpu, &limited);
                ++taken;
            }
        }
        mCount = taken;
        applyToAllThreads(limited);
    }
    ~CpuLimit() { applyToAllThreads(mAll); }
    int count() const { return mCount; }

private:
    static void applyToAllThreads(const cpu_set_t& mask)
    {
        const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& task : tasks)
            sched_setaffinity(pid_t(task.toInt()), sizeof(mask), &mask);
    }
    cpu_set_t mAll;
    int mCount = 0;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5))];
}

// Arguments: point size; CPUs (0 = all the process may use); 1 for a new
// font.
void BM_LayerStyleChain_Preview(benchmark::State& state)
{
    auto generator = makeGenerator(gFamily, double(state.range(0)), Chain::ShadowsAndGlow);
    if (!generator) {
        state.SkipWithError("a plug-in of the chain is not built");
        return;
    }
    const CpuLimit limit(int(state.range(1)));
    runPass(*generator, QStringLiteral("Korva Desk"));
    std::vector<double> times;
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        if (state.range(2))
            clearGlyphCache();
        QElapsedTimer timer;
        timer.start();
        if (!runPass(*generator, QStringLiteral("Korva Desk")))
            state.SkipWithError("pass aborted");
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["cpus"] = limit.count();
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p90_ms"] = percentile(times, 0.9);
    state.counters["cpuMsPerPass"] = (processCpuMs() - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_LayerStyleChain_Preview)
    ->ArgsProduct({{24, 32, 60}, {0, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// What "Generate Font..." does: a clone of the preview generator converts and
// packs on its lanes, then the file is written. Arguments: point size; CPUs;
// 1 for a new font.
void BM_LayerStyleChain_WholeFont8BitCompressed(benchmark::State& state)
{
    auto preview = makeGenerator(gFamily, double(state.range(0)), Chain::ShadowsAndGlow);
    QTemporaryDir dir;
    if (!preview || !dir.isValid()) {
        state.SkipWithError("a plug-in of the chain is not built");
        return;
    }
    const CpuLimit limit(int(state.range(1)));
    runPass(*preview, QStringLiteral("Korva Desk"));
    const uchar* palette = korvadesk::common::korva::getKorvaDefaultPalette();
    const QString path = dir.filePath(QStringLiteral("chain.fnt"));
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        if (state.range(2))
            clearGlyphCache();
        if (!generateFont(*preview, path, 8, palette, true))
            state.SkipWithError("pass or write failed");
    }
    state.counters["cpus"] = limit.count();
    state.counters["cpuMsPerFont"] = (processCpuMs() - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_LayerStyleChain_WholeFont8BitCompressed)
    ->ArgsProduct({{32, 60}, {0, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

// The benchmarks once per set of Qt's routines, each in a child process
// with QT_NO_CPU_FEATURE set for it; the worst exit status.
int runPerRoutineSet(int argc, char** argv)
{
    struct RoutineSet
    {
        const char* name;
        const char* disabled;
    };
    // Naming avx512f turns off "avx" as well: Qt's AVX2 routines, with its
    // SSE4.1 premultiplication. SSE2 is the floor of an x86-64 build.
    const RoutineSet sets[] = {{"avx512", ""},
                               {"avx2", "avx512f"},
                               {"sse4", "avx512f avx2"},
                               {"plain", "avx512f avx2 avx sse4.2 sse4.1 ssse3 sse3"}};
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int status = 0;
    for (const RoutineSet& set : sets) {
        printf("== Qt routines: %s (QT_NO_CPU_FEATURE=\"%s\")\n", set.name, set.disabled);
        fflush(stdout);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_NO_CPU_FEATURE"), QString::fromLatin1(set.disabled));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.setProcessEnvironment(environment);
        child.start(QString::fromLocal8Bit(argv[0]), arguments);
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            status = 1;
    }
    return status;
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_NO_CPU_FEATURE"))
        return runPerRoutineSet(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    layerstylechains::prepareProcess();
    gFamily = loadFamily();
    if (gFamily.isEmpty()) {
        fprintf(stderr, "DejaVu Sans (fonts-dejavu-core) is needed\n");
        return 1;
    }
    loadPluginsFrom(QStringLiteral(KORVA_PLUGIN_BENCH_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unloadPlugins();
    return 0;
}
