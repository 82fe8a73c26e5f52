// The program's start and the first opening of its Family list on a machine
// with many font families installed: 250, 1,000 and 2,000 families made
// from a test fixture font, in a font folder of their own added to the
// system's fonts through a fontconfig file (korvatest::MadeFontFolder).
// Each figure is processor time of the program's own main() in a child
// process (this program again, started with --child), read there:
// - Start: the whole process's, from its start to the main window's first
//   paint, the first preview's lanes included;
// - FirstOpening: opening the window's Family list, positioned among the
//   made families, until it is painted;
// - QtFirstOpening: the same for a plain QFontComboBox, as a reference.
// The child runs without plug-ins (none sit beside this program) and with
// its settings in a temporary folder.
#include "widgets/fontcombobox.h"

#include "madefonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#include <sys/resource.h>

int fntgeneratorMain(int argc, char** argv);

namespace {

const char ChildArgument[] = "--child";
bool childMode = false;
bool qtList = false;
QString shownFamily;

double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

const korvatest::MadeFontFolder& fontFolder(int count)
{
    static std::map<int, std::unique_ptr<korvatest::MadeFontFolder>> folders;
    auto& folder = folders[count];
    if (!folder)
        folder = std::make_unique<korvatest::MadeFontFolder>(count);
    return *folder;
}

// Runs the child on `count` families and returns its figure named `figure`,
// or a negative number when it did not report one.
double childFigure(int count, const char* figure, bool ofQtList)
{
    const korvatest::MadeFontFolder& folder = fontFolder(count);
    QTemporaryDir home;
    if (!folder.ready() || !home.isValid())
        return -1;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), folder.configFile());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folderName = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folderName);
        QFile::setPermissions(folderName, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(name), folderName);
    }
    if (environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QString::fromLatin1(ChildArgument), korvatest::madeFamilyName(count / 2)};
    if (ofQtList)
        arguments << QStringLiteral("--qt-list");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(600000))
        return -1;
    const QByteArray wanted = QByteArray(figure) + '=';
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).toDouble();
    }
    return -1;
}

void runChildren(benchmark::State& state, const char* figure, bool ofQtList)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        const double seconds = childFigure(count, figure, ofQtList);
        if (seconds < 0) {
            state.SkipWithError("the child reported nothing");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["families"] = count;
}

void Start(benchmark::State& state)
{
    runChildren(state, "start", false);
}

void FirstOpening(benchmark::State& state)
{
    runChildren(state, "opening", false);
}

void QtFirstOpening(benchmark::State& state)
{
    runChildren(state, "opening", true);
}

BENCHMARK(Start)->Arg(250)->Arg(1000)->Arg(2000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstOpening)->Arg(250)->Arg(1000)->Arg(2000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(QtFirstOpening)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Opens `box`'s list and returns the processor time until it is painted.
double firstOpening(QComboBox* box)
{
    box->setCurrentIndex(box->findText(shownFamily));
    QCoreApplication::processEvents();
    const double before = threadSeconds();
    box->showPopup();
    QCoreApplication::processEvents();
    const double opened = threadSeconds() - before;
    box->hidePopup();
    return opened;
}

void reportStartAndOpening(QWidget* window)
{
    std::printf("start=%.6f\n", processSeconds());
    double opening = 0;
    if (qtList) {
        QFontComboBox box(window);
        box.resize(150, box.sizeHint().height());
        box.show();
        opening = firstOpening(&box);
    } else {
        opening = firstOpening(window->findChild<korvadesk::common::widgets::FontComboBox*>());
    }
    std::printf("opening=%.6f\n", opening);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// Reports once the main window is painted: the first paint of any of its
// widgets, the rest painted before the event loop turns again.
class FirstPaintWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (event->type() == QEvent::Paint && window->inherits("MainWindow")) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, window, [window] { reportStartAndOpening(window); });
        }
        return false;
    }
};

void watchForTheWindow()
{
    if (childMode)
        qApp->installEventFilter(new FirstPaintWatch);
}
Q_COREAPP_STARTUP_FUNCTION(watchForTheWindow)

} // namespace

// As the bench: Google Benchmark's options. As the child: "--child family
// [--qt-list]", the program's main() with that family shown in the list.
int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], ChildArgument) == 0) {
        childMode = true;
        shownFamily = QString::fromLocal8Bit(argv[2]);
        qtList = argc >= 4 && qstrcmp(argv[3], "--qt-list") == 0;
        char* programArguments[] = {argv[0], nullptr};
        return fntgeneratorMain(1, programArguments);
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
