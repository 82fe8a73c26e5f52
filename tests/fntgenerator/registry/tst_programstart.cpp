// The program's own main(), started in a child process the way a user's
// machine may start it: with a settings file it did not write, from someone
// else's folder, with a processor count no machine has, with too little
// memory for its window. Each time it comes up, or says why it cannot.
#include "misc/addressspace.h"
#include "widgets/previewwidget.h"

#include "allocationrefusal.h"
#include "testmain.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

int fntgeneratorMain(int argc, char** argv);

namespace {

const char ChildArgument[] = "--start";
bool childMode = false;
bool waitForPreview = false;

QWidget* shownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("MainWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

bool previewShown(QWidget* window)
{
    for (auto* preview : window->findChildren<korvadesk::common::widgets::PreviewWidget*>()) {
        if (!preview->getImage().isNull())
            return true;
    }
    return false;
}

// Tells when a widget of `window` has been painted: the whole window is,
// once the event loop turns again.
class PaintSeen : public QObject
{
public:
    explicit PaintSeen(QWidget* window) : QObject(window), mWindow(window) { qApp->installEventFilter(this); }
    bool seen = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == mWindow)
            seen = true;
        return false;
    }

private:
    QWidget* mWindow;
};

// Inside the child's event loop: once the window is up and painted (and,
// when asked, its first preview shown), says what it shows and ends the
// loop.
void reportWhenUp()
{
    QWidget* window = shownMainWindow();
    static PaintSeen* painted = nullptr;
    if (window && !painted)
        painted = new PaintSeen(window);
    if (!window || !painted->seen || (waitForPreview && !previewShown(window))) {
        QTimer::singleShot(10, reportWhenUp);
        return;
    }
    auto* text = window->findChild<QLineEdit*>(QStringLiteral("textPreviewText"));
    std::printf("up\ntext=%s\ntranslated=%s\n", text ? qPrintable(text->text()) : "<none>",
                qPrintable(QCoreApplication::translate("TranslationProbe", "Generate Font...")));
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

void scheduleReport()
{
    if (childMode)
        QTimer::singleShot(0, reportWhenUp);
}
Q_COREAPP_STARTUP_FUNCTION(scheduleReport)

// "--start [--cwd folder] [--wait-preview] [--stderr file] [--limit MB]
// [--refuse n]": the program's main() from that folder, its errors to that
// file, its address space allowed to grow by that much only, the n-th
// allocation of 64 KB or more refused.
int childMain(int argc, char** argv)
{
    childMode = true;
    int limitMb = 0;
    for (int i = 2; i < argc; ++i) {
        const QByteArray option = argv[i];
        if (option == "--wait-preview") {
            waitForPreview = true;
        } else if (option == "--cwd" && i + 1 < argc) {
            if (chdir(argv[++i]) != 0)
                return 5;
        } else if (option == "--stderr" && i + 1 < argc) {
            const int file = open(argv[++i], O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (file < 0 || dup2(file, STDERR_FILENO) < 0)
                return 5;
            close(file);
        } else if (option == "--limit" && i + 1 < argc) {
            limitMb = QByteArray(argv[++i]).toInt();
        } else if (option == "--refuse" && i + 1 < argc) {
            korvatest::refusals.arm(64 * 1024, std::numeric_limits<long>::max());
            korvatest::refusals.after = QByteArray(argv[++i]).toLong() - 1;
        }
    }
    if (limitMb > 0) {
        const rlim_t bytes = rlim_t(korvadesk::common::misc::addressSpaceInUse() + (std::size_t(limitMb) << 20));
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return 5;
    }
    return fntgeneratorMain(argc, argv);
}

QString settingsFolder(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("data/Qorant Software/KorvaDesk.FntGenerator"));
}

QProcessEnvironment environmentIn(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    return environment;
}

// The text of a serialised list that claims `count` items, as Qt's INI
// format writes a value it serialises: type 9 (a list), then the count.
QByteArray variantList(const QByteArray& escapedCount)
{
    return "@Variant(\\0\\0\\0\\t" + escapedCount + ")";
}

QByteArray repeated(const QByteArray& item, int times, const QByteArray& separator)
{
    QByteArray result;
    result.reserve((item.size() + separator.size()) * times);
    for (int i = 0; i < times; ++i)
        result += (i ? separator : QByteArray()) + item;
    return result;
}

// The program's main() started with `options` and a fresh home: empty when
// it came up, or said that memory was short and ended with status 1; else
// how it ended and what it printed on the way.
QString upOrToldOfMemory(const QStringList& options)
{
    QTemporaryDir home;
    if (!home.isValid())
        return QStringLiteral("no temporary folder");
    const QString errors = home.filePath(QStringLiteral("errors.txt"));
    QByteArray printed;
    const QString fault
        = korvatest::runChildMode(QStringList{QLatin1String(ChildArgument), QStringLiteral("--stderr"), errors}
                                      + options,
                                  &printed, korvatest::kWideTimeoutMs, environmentIn(home));
    const QByteArray told = korvatest::readFile(errors);
    const bool cameUp = fault.isEmpty() && printed.contains("up\n");
    const bool saidWhy = fault == QStringLiteral("the child ended with code 1")
        && told.contains("Korva Desk Fnt Generator cannot start: there is not enough memory to open its window.");
    return cameUp || saidWhy ? QString() : fault + QLatin1Char('\n') + QString::fromLocal8Bit(told.right(2000));
}

} // namespace

class ProgramStartTest : public QObject
{
    Q_OBJECT

private slots:
    // The settings file holds a damaged value under a key the program reads
    // and under one it does not know; the program comes up with the rest of
    // the file as it was.
    void damagedSettingsFileStillStarts_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        const QByteArray billions = variantList("\\x7f\\xff\\xff\\xff");
        QTest::newRow("a list of 2^31 - 1 items") << billions + '\n';
        QTest::newRow("12,000 such lists in one value") << repeated(billions, 12000, ", ") + '\n';
        // Each level a list of one item, the next level.
        QTest::newRow("lists nested 200,000 deep") << "@Variant("
                + repeated("\\0\\0\\0\\t\\0\\0\\0\\x1", 200000, QByteArray()) + "\\0\\0\\0\\x2\\0\\0\\0\\x1)\n";
        QTest::newRow("a line cut short") << QByteArray("@Variant(\\0\\0\\0\\t\\x7f\\xff");
        QByteArray garbage(64 * 1024, '\0');
        QRandomGenerator random(43);
        for (char& byte : garbage)
            byte = char(random.bounded(256));
        QTest::newRow("binary garbage") << garbage;
        QTest::newRow("a 10 MB line") << QByteArray(10 << 20, 'a') + '\n';
    }

    void damagedSettingsFileStillStarts()
    {
        QFETCH(QByteArray, damaged);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(settingsFolder(home)));
        const QByteArray file = "[previewWindow]\ntext=Kept text\nx=" + damaged + "\n[elsewhere]\nkey=" + damaged;
        QVERIFY(korvatest::writeFile(settingsFolder(home) + QStringLiteral("/KorvaDesk.FntGenerator.ini"), file));
        QByteArray printed;
        const QString fault = korvatest::runChildMode({QLatin1String(ChildArgument)}, &printed,
                                                      korvatest::kWideTimeoutMs, environmentIn(home));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(printed.contains("up\ntext=Kept text\n"), printed.constData());
    }

    // The translation comes from beside the program, as the plug-ins do,
    // never from a "locale" folder wherever the program was started.
    void translationFromBesideTheProgram()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("locale"))));
        QVERIFY(QFile::copy(QStringLiteral(KORVA_STRANGER_TRANSLATION),
                            home.filePath(QStringLiteral("locale/korvafntgenerator_de_DE.loc"))));
        QProcessEnvironment environment = environmentIn(home);
        environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
        environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        QByteArray printed;
        const QString fault
            = korvatest::runChildMode({QLatin1String(ChildArgument), QStringLiteral("--cwd"), home.path()}, &printed,
                                      korvatest::kWideTimeoutMs, environment);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(printed.contains("translated=Schrift erzeugen...\n"), printed.constData());
    }

    // The processor count a test may set reaches the shipped program too:
    // one past anything a pass can use still gives a preview.
    void processorOverrideBeyondAnyMachine()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = environmentIn(home);
        environment.insert(QStringLiteral("KORVA_PROCESSORS"), QStringLiteral("2147483647"));
        QByteArray printed;
        const QString fault = korvatest::runChildMode({QLatin1String(ChildArgument), QStringLiteral("--wait-preview")},
                                                      &printed, korvatest::kWideTimeoutMs, environment);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(printed.contains("up\n"), printed.constData());
    }

    // Too little address space for the window: the program says so and
    // ends with a status; never a signal. With more it comes up.
    void tooLittleMemoryIsToldNotCrashed_data()
    {
        QTest::addColumn<int>("limitMb");
        for (int limitMb : {2, 8, 16, 32, 64, 128})
            QTest::addRow("%d MB more", limitMb) << limitMb;
    }

    void tooLittleMemoryIsToldNotCrashed()
    {
        QFETCH(int, limitMb);
        if (korvatest::kSanitized)
            QSKIP("the sanitizers' shadow memory does not fit an address-space limit");
        const QString fault = upOrToldOfMemory({QStringLiteral("--limit"), QString::number(limitMb)});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // One allocation of a large block refused at a step of the start (the
    // window's first paint among them): the program comes up, or says why it
    // cannot and ends with a status; never a signal.
    void refusedAllocationIsToldNotCrashed_data()
    {
        QTest::addColumn<int>("refused");
        for (int refused = 1; refused <= 8; ++refused)
            QTest::addRow("allocation %d", refused) << refused;
    }

    void refusedAllocationIsToldNotCrashed()
    {
        QFETCH(int, refused);
        if (!KORVA_REFUSES_ALLOCATIONS)
            QSKIP("the sanitizers bring allocators of their own");
        const QString fault = upOrToldOfMemory({QStringLiteral("--refuse"), QString::number(refused)});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

KORVA_TEST_MAIN_WITH_CHILD(ProgramStartTest, ChildArgument, childMain)

#include "tst_programstart.moc"
