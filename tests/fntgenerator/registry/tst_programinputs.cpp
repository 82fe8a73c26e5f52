// Every file the program reads, with something in its place that is no file
// of that kind: a FIFO (whose blocking open waits for a writer without end
// and without using the processor), a folder, a link to an endless device,
// a sparse file far larger than any of its kind. The start comes up, or the
// reader or the dialog returns with its message, at once.
#include "fileloaders/colorloader.h"
#include "fileloaders/gradientloader.h"
#include "korva/korvacolorcollection.h"
#include "korva/korvagradientcollection.h"
#include "korva/korvaimage.h"
#include "levels.h"
#include "tonecurves.h"
#include "widgets/imagebutton.h"
#include "window/programinstance.h"

#include "modalanswerer.h"
#include "startedprogram.h"
#include "systemreason.h"
#include "testmain.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

int fntgeneratorMain(int argc, char** argv);

using namespace korvadesk::common;

namespace {

const char ChildArgument[] = "--start";

// A start costs a second or two of processor time; reading an endless
// device or gigabytes costs tens of seconds.
constexpr qint64 kStartCpuMs = 15000 * korvatest::kSlowdown;
// What a refused input may cost, a file dialog and a message box included.
constexpr qint64 kRefusalCpuMs = 3000 * korvatest::kSlowdown;
// A blocked open never ends: past this it counts as one.
constexpr int kBlockedSeconds = 60;

// What stands where the file is expected.
enum class Place { Fifo, Folder, DeviceLink, Oversized };

enum class Input {
    // Read at the start, from the data folder.
    PreviousRunTemplate,
    ColourPresets,
    GradientPresets,
    Settings,
    // Chosen in a dialog of the window.
    TemplateDialog,
    PaletteDialog,
    // Read by the editors and the preset pop-ups.
    ColourFile,
    GradientFile,
    CurvesFile,
    LevelsFile,
    PatternImage,
    // Found, not chosen: another program's lock in the runtime folder.
    InstanceLock,
};

// --- the child: the program's own main(), then one dialog -----------------

bool childMode = false;
QByteArray childButton;
QString childPath;

// Presses the button, answers its file dialog with the child's path and
// prints the message box that follows.
void pressAndReport(QWidget* window)
{
    auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(childButton));
    if (!button) {
        std::printf("no button %s\n", childButton.constData());
        QCoreApplication::exit(4);
        return;
    }
    // An 8-bit font shows the palette's buttons.
    if (auto* depth = window->findChild<QComboBox*>(QStringLiteral("comboOutputQualityDepth")))
        depth->setCurrentIndex(3);
    static QString message;
    static auto* answerer
        = new modalanswers::ModalAnswerer({modalanswers::chooseFile(childPath), modalanswers::readMessage(&message)});
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, [] {
        if (!answerer->done() || QApplication::activeModalWidget())
            return;
        std::printf("message=%s\n", qPrintable(message));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    poll->start(10);
}

void reportWhenUp()
{
    QWidget* window = startedprogram::shownMainWindow();
    if (!window) {
        QTimer::singleShot(10, reportWhenUp);
        return;
    }
    std::printf("up\n");
    if (childButton.isEmpty()) {
        auto* status = window->findChild<QLabel*>(QStringLiteral("outputStatusText"));
        std::printf("status=%s\n", status && status->isVisible() ? qPrintable(status->text()) : "");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    } else {
        std::fflush(stdout);
        pressAndReport(window);
    }
}

void scheduleReport()
{
    if (childMode)
        QTimer::singleShot(0, reportWhenUp);
}
Q_COREAPP_STARTUP_FUNCTION(scheduleReport)

// "--start [--press button path]"
int childMain(int argc, char** argv)
{
    childMode = true;
    if (argc > 4 && qstrcmp(argv[2], "--press") == 0) {
        childButton = argv[3];
        childPath = QFile::decodeName(argv[4]);
    }
    return fntgeneratorMain(argc, argv);
}

// --- the parent ------------------------------------------------------------

const char* sRow = "";

// A blocked open in this process: ends it with the row's name rather than
// leaving it waiting until ctest gives up.
void onBlocked(int)
{
    static const char text[] = "FAIL: reading this input blocked: ";
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    ignored = write(STDERR_FILENO, sRow, std::strlen(sRow));
    ignored = write(STDERR_FILENO, "\n", 1);
    _exit(3);
}

class BlockGuard
{
public:
    explicit BlockGuard(const char* row)
    {
        sRow = row;
        std::signal(SIGALRM, onBlocked);
        alarm(kBlockedSeconds * unsigned(korvatest::kSlowdown));
    }
    ~BlockGuard() { alarm(0); }
};

qint64 childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Puts the place at `path`. Oversized files are sparse: `bytes` costs nothing.
bool makePlace(Place place, const QString& path, qint64 bytes)
{
    const QByteArray name = QFile::encodeName(path);
    switch (place) {
    case Place::Fifo:
        return mkfifo(name.constData(), 0600) == 0;
    case Place::Folder:
        return QDir().mkpath(path);
    case Place::DeviceLink:
        return symlink("/dev/zero", name.constData()) == 0;
    case Place::Oversized: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(bytes);
    }
    }
    return false;
}

// The words a "cannot read" message ends with, for each place.
QString reasonFor(Place place)
{
    switch (place) {
    case Place::Folder:
        return korvatest::systemReason(EISDIR);
    case Place::Oversized:
        return QStringLiteral("larger than any file of its kind");
    default:
        return QStringLiteral("not a regular file");
    }
}

QString failureMessage(const char* sentence, const QString& path, Place place)
{
    return QString::fromLatin1(sentence) + QStringLiteral("\n\n") + QDir::toNativeSeparators(path)
        + QStringLiteral(": ") + reasonFor(place);
}

} // namespace

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Input)

class ProgramInputsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mHome;

    QString dataFolder() const { return startedprogram::settingsFolder(mHome); }

    // The settings file whose first instance lock the table replaces.
    QString lockedSettings() const { return mHome.filePath(QStringLiteral("locked.ini")); }

    QString firstLockPath() const
    {
        const QByteArray key = QCryptographicHash::hash(lockedSettings().toUtf8(), QCryptographicHash::Sha1).toHex();
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/')
            + QCoreApplication::applicationName() + QLatin1Char('-') + QString::fromLatin1(key.left(16))
            + QStringLiteral("-0.lock");
    }

    // The program started in a child, pressing `button` once it is up.
    void start(const QStringList& press, QByteArray* printed)
    {
        const qint64 before = childrenCpuMs();
        const QString fault = korvatest::runChildMode(QStringList{QLatin1String(ChildArgument)} + press, printed,
                                                      kBlockedSeconds * 1000 * int(korvatest::kSlowdown),
                                                      startedprogram::environmentIn(mHome));
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral(" (blocked on its input?)")));
        QVERIFY2(printed->startsWith("up\n"), printed->constData());
        const qint64 spent = childrenCpuMs() - before;
        QVERIFY2(spent < kStartCpuMs, qPrintable(QStringLiteral("%1 ms of processor time").arg(spent)));
    }

    void pressInChild(const char* button, const QString& path, const char* sentence, Place place)
    {
        QByteArray printed;
        start({QStringLiteral("--press"), QLatin1String(button), path}, &printed);
        QCOMPARE(QString::fromLocal8Bit(printed.mid(3)),
                 QStringLiteral("message=") + failureMessage(sentence, path, place) + QLatin1Char('\n'));
    }

    void readHere(Input input, const QString& path, Place place)
    {
        QString problem;
        switch (input) {
        case Input::ColourFile: {
            // What the colour pop-up's Load.. and its preset folder menu do.
            korva::KorvaColorCollection collection;
            QCOMPARE(fileloaders::ColorLoader::checkHeader(path), fileloaders::ColorLoader::FormatNone);
            QVERIFY(!collection.load(path));
            break;
        }
        case Input::GradientFile: {
            korva::KorvaGradientCollection collection;
            QCOMPARE(fileloaders::GradientLoader::checkHeader(path), fileloaders::GradientLoader::FormatNone);
            QVERIFY(!collection.load(path));
            break;
        }
        case Input::CurvesFile: {
            QVector<transformationframe::Knots> curves;
            QCOMPARE(int(transformationframe::readAcvFile(path, 5, &curves, &problem)),
                     int(transformationframe::AcvResult::CannotOpen));
            QCOMPARE(problem, reasonFor(place));
            break;
        }
        case Input::LevelsFile: {
            std::array<transformationframe::LevelsChannel, 5> levels;
            QCOMPARE(int(transformationframe::readAlvFile(path, 5, levels.data(), &problem)),
                     int(transformationframe::AlvResult::CannotOpen));
            QCOMPARE(problem, reasonFor(place));
            break;
        }
        case Input::PatternImage: {
            korva::KorvaImage image;
            QVERIFY(!image.load(path, QString()));
            // A file dialog does not take a folder for a file: it opens it.
            if (place == Place::Folder)
                break;
            widgets::ImageButton button;
            QString message;
            modalanswers::pressAnswering(&button,
                                         {modalanswers::chooseFile(path), modalanswers::readMessage(&message)});
            QCOMPARE(message, failureMessage("The selected file could not be opened.", path, place));
            break;
        }
        case Input::InstanceLock: {
            // Taken for a lock held: the program counts itself the second.
            const ProgramInstance instance(lockedSettings());
            QCOMPARE(instance.number(), 1);
            // Not the program's own: it stays.
            QVERIFY(QFileInfo(path).exists());
            break;
        }
        default:
            QFAIL("not read in this process");
        }
    }

private slots:
    void initTestCase() { QVERIFY(mHome.isValid()); }

    void inputThatIsNoFile_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Place>("place");
        QTest::addColumn<qint64>("oversize");
        const struct
        {
            Input input;
            const char* row;
            const char* name; // in the data folder for the start's inputs
            std::initializer_list<Place> places;
            qint64 oversize;
        } inputs[] = {
            {Input::PreviousRunTemplate,
             "previous-run template",
             "KorvaDesk.FntGenerator.krxfnt.template",
             {Place::Fifo, Place::Folder},
             0},
            {Input::ColourPresets,
             "colour presets",
             "KorvaDesk.Common.Presets.krxclr",
             {Place::Fifo, Place::Folder},
             0},
            // 3 GB of it once held the start for 40 s and 2 GB.
            {Input::GradientPresets,
             "gradient presets",
             "KorvaDesk.Common.Presets.krxgrd",
             {Place::Fifo, Place::Folder, Place::DeviceLink, Place::Oversized},
             qint64(3) << 30},
            // A file far beyond the 1 MB read is kept beside, not read.
            {Input::Settings,
             "settings",
             "KorvaDesk.FntGenerator.ini",
             {Place::Fifo, Place::Folder, Place::DeviceLink, Place::Oversized},
             qint64(3) << 30},
            {Input::TemplateDialog, "Load Template...", "chosen.krxfnt.template", {Place::Fifo}, 0},
            {Input::PaletteDialog, "palette Load..", "chosen.pal", {Place::Fifo}, 0},
            {Input::ColourFile, "colour file", "chosen.aco", {Place::Fifo, Place::Folder, Place::DeviceLink}, 0},
            {Input::GradientFile, "gradient file", "chosen.ggr", {Place::Fifo, Place::Folder, Place::DeviceLink}, 0},
            {Input::CurvesFile,
             "curves file",
             "chosen.acv",
             {Place::Fifo, Place::Folder, Place::DeviceLink, Place::Oversized},
             qint64(1) << 30},
            {Input::LevelsFile,
             "levels file",
             "chosen.alv",
             {Place::Fifo, Place::Folder, Place::DeviceLink, Place::Oversized},
             qint64(1) << 30},
            {Input::PatternImage,
             "pattern image",
             "chosen.png",
             {Place::Fifo, Place::Folder, Place::DeviceLink, Place::Oversized},
             qint64(16) << 30},
            // 3 GB of it once held the start for 184 s and 3 GB.
            {Input::InstanceLock, "instance lock", "", {Place::Fifo, Place::Folder, Place::Oversized}, qint64(3) << 30},
        };
        const char* const placeNames[] = {"FIFO", "folder", "link to /dev/zero", "sparse file"};
        for (const auto& input : inputs) {
            for (Place place : input.places) {
                QTest::addRow("%s, %s", input.row, placeNames[int(place)])
                    << input.input << QString::fromLatin1(input.name) << place << input.oversize;
            }
        }
    }

    void inputThatIsNoFile()
    {
        QFETCH(Input, input);
        QFETCH(QString, name);
        QFETCH(Place, place);
        QFETCH(qint64, oversize);
        // Each row in a data folder of its own.
        QDir(dataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(dataFolder()));
        const QString path = input == Input::InstanceLock ? firstLockPath() : dataFolder() + QLatin1Char('/') + name;
        QFile::remove(path);
        QDir(path).removeRecursively();
        QVERIFY2(makePlace(place, path, oversize), qPrintable(path));

        switch (input) {
        case Input::PreviousRunTemplate:
        case Input::ColourPresets:
        case Input::GradientPresets:
        case Input::Settings: {
            QByteArray printed;
            start({}, &printed);
            // In the window, as the settings file's own refusal is.
            if (input == Input::ColourPresets || input == Input::GradientPresets) {
                const QString status = QString::fromLocal8Bit(printed).section(QStringLiteral("status="), 1);
                const QString told = QStringLiteral("The preset file %1 could not be read (%2): the program "
                                                    "starts without its presets and keeps the file as it is.")
                                         .arg(QDir::toNativeSeparators(path), reasonFor(place));
                QVERIFY2(status.contains(told), qPrintable(status));
            }
            break;
        }
        case Input::TemplateDialog:
            pressInChild("buttonLoadTemplate", path,
                         "An unexpected error has happen while opening the template from disk.", place);
            break;
        case Input::PaletteDialog:
            pressInChild("buttonOutputQualityPaletteLoad", path, "The selected file doesn't contains a valid palette.",
                         place);
            break;
        default: {
            const BlockGuard guard(QTest::currentDataTag());
            const qint64 before = korvatest::threadCpuMilliseconds();
            readHere(input, path, place);
            const qint64 spent = korvatest::threadCpuMilliseconds() - before;
            QVERIFY2(spent < kRefusalCpuMs, qPrintable(QStringLiteral("%1 ms of processor time").arg(spent)));
        }
        }
    }
};

KORVA_TEST_MAIN_WITH_CHILD(ProgramInputsTest, ChildArgument, childMain)

#include "tst_programinputs.moc"
