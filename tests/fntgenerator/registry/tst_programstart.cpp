// The program's own main(), started in a child process the way a user's
// machine may start it: with a settings file it did not write, from someone
// else's folder, with a processor count no machine has, with too little
// memory for its window. Each time it comes up, or says why it cannot.
#include "misc/addressspace.h"
#include "widgets/colorbutton.h"
#include "widgets/previewwidget.h"

#include "allocationrefusal.h"
#include "startedprogram.h"
#include "testmain.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

int fntgeneratorMain(int argc, char** argv);

using startedprogram::environmentIn;
using startedprogram::settingsFolder;
using startedprogram::shownMainWindow;

namespace {

const char ChildArgument[] = "--start";
bool childMode = false;
bool waitForPreview = false;
// Waits for the first preview's glyphs or the reason it shows in their
// place, a few seconds at most: a pass that memory is refused to ends in
// either, or in none where its thread could not start.
bool waitForPreviewOutcome = false;
QElapsedTimer sinceUp;
bool closeWhenUp = false;
// How a paint after the first is to be refused: "" none, "refuse" (the
// large allocations from a resize to 1200x900 on), "refuse-in-place" (the
// same, the window left at that size afterwards), "huge" (a resize to
// 20000x20000, under the child's address-space limit), "throw" (the chain
// list's paint throws std::bad_alloc).
QByteArray laterPaint;

bool previewShown(QWidget* window)
{
    for (auto* preview : window->findChildren<korvadesk::common::widgets::PreviewWidget*>()) {
        if (!preview->getImage().isNull())
            return true;
    }
    return false;
}

// "glyphs", the reason the preview shows in their place, or "" for none yet.
QString previewOutcome(QWidget* window)
{
    for (auto* preview : window->findChildren<korvadesk::common::widgets::PreviewWidget*>()) {
        if (!preview->getImage().isNull())
            return QStringLiteral("glyphs");
        if (!preview->placeholderText().isEmpty())
            return preview->placeholderText();
    }
    return QString();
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

void refuseALaterPaint(QWidget* window, PaintSeen* painted);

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
    if (waitForPreviewOutcome) {
        if (!sinceUp.isValid())
            sinceUp.start();
        if (previewOutcome(window).isEmpty() && !sinceUp.hasExpired(5000)) {
            QTimer::singleShot(10, reportWhenUp);
            return;
        }
        std::printf("preview=%s\n", qPrintable(previewOutcome(window)));
    }
    auto* text = window->findChild<QLineEdit*>(QStringLiteral("textPreviewText"));
    std::printf("up\ntext=%s\ntranslated=%s\n", text ? qPrintable(text->text()) : "<none>",
                qPrintable(QCoreApplication::translate("TranslationProbe", "Generate Font...")));
    auto* colors = window->findChild<QLayout*>(QStringLiteral("layoutPreviewBackgroundColors"));
    auto* first = colors && colors->count() > 0
        ? qobject_cast<korvadesk::common::widgets::ColorButton*>(colors->itemAt(0)->widget())
        : nullptr;
    auto* status = window->findChild<QLabel*>(QStringLiteral("outputStatusText"));
    std::printf("color1=%s\nstatus=%s\n", first ? qPrintable(first->color().name()) : "<none>",
                status && status->isVisible() ? qPrintable(status->text()) : "");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long long cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    std::printf("cpu=%lld\npeak=%lld\n", cpuMs, static_cast<long long>(korvatest::peakResidentBytes()));
    std::fflush(stdout);
    if (!laterPaint.isEmpty()) {
        refuseALaterPaint(window, painted);
        return;
    }
    // Closing runs the window's close handler, which writes the settings.
    if (closeWhenUp)
        window->close();
    QCoreApplication::exit(0);
}

// Throws, as a paint that memory is refused to does, at the next paint.
class ThrowingPaint : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            throw std::bad_alloc();
        return false;
    }
};

// A paint of the window after the first has nothing to paint on, or throws:
// the window says so in a message box, whose text is printed ("told="),
// and once back at a size that fits, or with a paint that no longer
// throws, it paints again ("painted again"). Never a signal.
void refuseALaterPaint(QWidget* window, PaintSeen* painted)
{
    auto* list = window->findChild<QWidget*>(QStringLiteral("listFillTransformations"));
    auto* thrower = new ThrowingPaint(window);
    if (laterPaint == "throw") {
        if (auto* page = window->findChild<QAbstractButton*>(QStringLiteral("buttonFillTransformations")))
            page->click();
        if (list)
            list->installEventFilter(thrower);
    } else if (laterPaint == "refuse" || laterPaint == "refuse-in-place") {
        // Every one until told: the window's image is among them, whatever
        // the resize makes first.
        korvatest::refusals.arm(64 * 1024, 1);
        window->resize(1200, 900);
    } else {
        window->resize(20000, 20000);
    }
    if (list)
        list->update();
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, [=] {
        static bool told = false;
        if (!told) {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            told = true;
            std::printf("told=%s\n", qPrintable(box->text()));
            std::fflush(stdout);
            box->accept();
            korvatest::refusals.armed = false;
            delete thrower;
            if (laterPaint != "refuse-in-place")
                window->resize(640, 480);
            painted->seen = false;
            window->update();
            return;
        }
        if (!painted->seen)
            return;
        std::printf("painted again\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    poll->start(10);
}

void scheduleReport()
{
    if (childMode)
        QTimer::singleShot(0, reportWhenUp);
}
Q_COREAPP_STARTUP_FUNCTION(scheduleReport)

// "--start [--cwd folder] [--wait-preview] [--close] [--stderr file]
// [--limit MB] [--refuse n]": the program's main() from that folder, closed
// as a user closes it once it is up, its errors to that file, its address
// space allowed to grow by that much only, the n-th allocation of 64 KB or
// more refused.
int childMain(int argc, char** argv)
{
    childMode = true;
    int limitMb = 0;
    for (int i = 2; i < argc; ++i) {
        const QByteArray option = argv[i];
        if (option == "--wait-preview") {
            waitForPreview = true;
        } else if (option == "--wait-preview-outcome") {
            waitForPreviewOutcome = true;
        } else if (option == "--later-paint" && i + 1 < argc) {
            laterPaint = argv[++i];
        } else if (option == "--close") {
            closeWhenUp = true;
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

QString settingsFile(const QTemporaryDir& home)
{
    return settingsFolder(home) + QStringLiteral("/KorvaDesk.FntGenerator.ini");
}

// The program started in `environment` and closed as a user closes it once
// it is up, which writes the settings.
QString startAndClose(const QProcessEnvironment& environment, QByteArray* printed)
{
    return korvatest::runChildMode({QLatin1String(ChildArgument), QStringLiteral("--close")}, printed,
                                   korvatest::kWideTimeoutMs, environment);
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
QString upOrToldOfMemory(const QStringList& options,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QTemporaryDir home;
    if (!home.isValid())
        return QStringLiteral("no temporary folder");
    const QString errors = home.filePath(QStringLiteral("errors.txt"));
    QByteArray printed;
    const QString fault
        = korvatest::runChildMode(QStringList{QLatin1String(ChildArgument), QStringLiteral("--stderr"), errors}
                                      + options,
                                  &printed, korvatest::kWideTimeoutMs, environmentIn(home, environment));
    const QByteArray told = korvatest::readFile(errors);
    const bool cameUp = fault.isEmpty() && printed.contains("up\n");
    const bool saidWhy = fault == QStringLiteral("the child ended with code 1")
        && told.contains("Korva Desk Fnt Generator cannot start: there is not enough memory to open its window.");
    return cameUp || saidWhy ? QString() : fault + QLatin1Char('\n') + QString::fromLocal8Bit(told.right(2000));
}

// Fontconfig set up with the system's fonts and `families` more in
// `folder`: copies of a fixture font, each with a family name of its own
// ("Korva Foundry 0000", ...), the name's last word replaced in both of the
// font's name records. Empty when they cannot be written.
QString fontconfigWithMoreFamilies(const QString& folder, int families)
{
    const QByteArray font = korvatest::readFile(korvatest::dataPath(QStringLiteral("fonts/foundry-krva.ttf")));
    const auto utf16 = [](const QByteArray& latin1) {
        QByteArray bytes;
        for (char c : latin1)
            bytes.append('\0').append(c);
        return bytes;
    };
    if (!QDir().mkpath(folder + QStringLiteral("/fonts")) || !font.contains("Test"))
        return QString();
    for (int family = 0; family < families; ++family) {
        const QByteArray number = QByteArray::number(family).rightJustified(4, '0');
        const QByteArray renamed = QByteArray(font).replace("Test", number).replace(utf16("Test"), utf16(number));
        if (!korvatest::writeFile(folder + QStringLiteral("/fonts/family%1.ttf").arg(family), renamed))
            return QString();
    }
    const QString configuration = folder + QStringLiteral("/fonts.conf");
    const QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                            "<fontconfig>\n<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n<dir>"
        + QFile::encodeName(folder) + "/fonts</dir>\n<cachedir>" + QFile::encodeName(folder)
        + "/cache</cachedir>\n</fontconfig>\n";
    return korvatest::writeFile(configuration, text) ? configuration : QString();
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
        // Files beyond the reader's 1 MB are not read at all.
        QTest::addColumn<QByteArray>("text");
        const QByteArray billions = variantList("\\x7f\\xff\\xff\\xff");
        QTest::newRow("a list of 2^31 - 1 items") << billions + '\n' << QByteArray("Kept text");
        QTest::newRow("12,000 such lists in one value") << repeated(billions, 12000, ", ") + '\n'
                                                        << QByteArray("Kept text");
        // Each level a list of one item, the next level.
        QTest::newRow("lists nested 200,000 deep") << "@Variant("
                + repeated("\\0\\0\\0\\t\\0\\0\\0\\x1", 200000, QByteArray())
                + "\\0\\0\\0\\x2\\0\\0\\0\\x1)\n" << QByteArray("Korva Desk");
        QTest::newRow("a line cut short") << QByteArray("@Variant(\\0\\0\\0\\t\\x7f\\xff") << QByteArray("Kept text");
        QByteArray garbage(64 * 1024, '\0');
        QRandomGenerator random(43);
        for (char& byte : garbage)
            byte = char(random.bounded(256));
        QTest::newRow("binary garbage") << garbage << QByteArray("Kept text");
        QTest::newRow("a 10 MB line") << QByteArray(10 << 20, 'a') + '\n' << QByteArray("Korva Desk");
    }

    void damagedSettingsFileStillStarts()
    {
        QFETCH(QByteArray, damaged);
        QFETCH(QByteArray, text);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(settingsFolder(home)));
        const QByteArray file = "[previewWindow]\ntext=Kept text\nx=" + damaged + "\n[elsewhere]\nkey=" + damaged;
        QVERIFY(korvatest::writeFile(settingsFile(home), file));
        QByteArray printed;
        const QString fault = korvatest::runChildMode({QLatin1String(ChildArgument)}, &printed,
                                                      korvatest::kWideTimeoutMs, environmentIn(home));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(printed.contains("up\ntext=" + text + '\n'), printed.left(2000).constData());
    }

    // What stands where the settings file should be and cannot be read
    // whole: the program comes up at once with what it could read and says
    // so; the close never writes over it. A regular file is kept beside,
    // byte for byte, and the close writes a new one; anything else stays as
    // it is.
    void settingsNotReadWholeAreNeverWrittenOver_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("text");
        const QByteArray kept = "[previewWindow]\ntext=Kept text\n";
        QTest::newRow("a FIFO") << QByteArray("fifo") << QByteArray() << QByteArray("Korva Desk");
        QTest::newRow("a folder") << QByteArray("folder") << QByteArray() << QByteArray("Korva Desk");
        QTest::newRow("a link to /dev/zero") << QByteArray("device") << QByteArray() << QByteArray("Korva Desk");
        QTest::newRow("2 MB of settings")
            << QByteArray("file") << kept + repeated("k=v", 500000, "\n") << QByteArray("Korva Desk");
        QTest::newRow("a 100,000-character section over 5,000 keys")
            << QByteArray("file") << kept + '[' + QByteArray(100000, 's') + "]\n" + repeated("k=v", 5000, "\n")
            << QByteArray("Kept text");
        QTest::newRow("a section name of almost 1 MB")
            << QByteArray("file") << kept + '[' + QByteArray((1 << 20) - 64, 's') + "]\nk=v\n"
            << QByteArray("Kept text");
        QTest::newRow("a 2 KB key") << QByteArray("file") << kept + QByteArray(2048, 'k') + "=v\n"
                                    << QByteArray("Kept text");
        QTest::newRow("a 100 KB value") << QByteArray("file") << kept + "x=" + QByteArray(100000, 'v') + '\n'
                                        << QByteArray("Kept text");
        QByteArray manyKeys = kept + '[' + QByteArray(1000, 's') + "]\n";
        for (int i = 0; i < 2000; ++i)
            manyKeys += 'k' + QByteArray::number(i) + "=v\n";
        QTest::newRow("a 1,000-character section over 2,000 keys")
            << QByteArray("file") << manyKeys << QByteArray("Kept text");
    }

    void settingsNotReadWholeAreNeverWrittenOver()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, text);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(settingsFolder(home)));
        const QString path = settingsFile(home);
        const QByteArray name = QFile::encodeName(path);
        if (kind == "fifo")
            QCOMPARE(mkfifo(name.constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "device")
            QCOMPARE(symlink("/dev/zero", name.constData()), 0);
        else
            QVERIFY(korvatest::writeFile(path, file));

        QByteArray printed;
        const QString fault = startAndClose(environmentIn(home), &printed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(printed.contains("up\ntext=" + text + '\n'), printed.constData());
        const QString status = QString::fromUtf8(printed).section(QStringLiteral("status="), 1).section('\n', 0, 0);
        QVERIFY2(status.contains(QDir::toNativeSeparators(path)), printed.constData());
        // Reading stays in proportion to the file: at 330a28f the 100,000-
        // character section took 28 s and 2 GB.
        if (!korvatest::kSanitized) {
            const qint64 peak
                = QString::fromUtf8(printed).section(QStringLiteral("peak="), 1).section('\n', 0, 0).toLongLong();
            QVERIFY2(peak > 0 && peak < (qint64(1) << 30), printed.constData());
        }

        struct stat info;
        QCOMPARE(lstat(name.constData(), &info), 0);
        if (kind == "file") {
            QVERIFY2(status.contains(QStringLiteral(".unread")), qPrintable(status));
            QCOMPARE(korvatest::readFile(path + QStringLiteral(".unread")), file);
            QVERIFY(S_ISREG(info.st_mode));
            QVERIFY(korvatest::readFile(path).contains("\ntext=" + text + '\n'));
            return;
        }
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".unread")));
        if (kind == "fifo")
            QVERIFY(S_ISFIFO(info.st_mode));
        else if (kind == "folder")
            QVERIFY(S_ISDIR(info.st_mode) && QDir(path).isEmpty());
        else
            QCOMPARE(QFileInfo(path).symLinkTarget(), QStringLiteral("/dev/zero"));
    }

    // A colour that is no colour: the default's, and the close stores that.
    void colorNameThatIsNoColorGivesTheDefault_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("a colour") << QByteArray("#123456") << QByteArray("#123456");
        QTest::newRow("a colour by name") << QByteArray("navy") << QByteArray("#000080");
        QTest::newRow("no colour") << QByteArray("notacolour") << QByteArray("#ffffff");
        QTest::newRow("empty") << QByteArray() << QByteArray("#ffffff");
        QTest::newRow("a hash alone") << QByteArray("#") << QByteArray("#ffffff");
    }

    void colorNameThatIsNoColorGivesTheDefault()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, shown);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(settingsFolder(home)));
        const QString path = settingsFile(home);
        QVERIFY(korvatest::writeFile(path, "[previewWindow]\nbackgroundColor1=" + stored + '\n'));
        QByteArray printed;
        const QString fault = startAndClose(environmentIn(home), &printed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(printed.contains("\ncolor1=" + shown + '\n'), printed.constData());
        QVERIFY2(korvatest::readFile(path).contains("\nbackgroundColor1=" + shown + '\n'),
                 korvatest::readFile(path).constData());
    }

    // Settings files that are not the program's own (beside it in the data
    // folder, in the configuration folders) never reach the form, nor the
    // program's file when it closes; a FIFO there does not hold the start.
    void settingsOfOtherFilesNeverReachTheForm_data()
    {
        QTest::addColumn<bool>("fifos");
        QTest::newRow("settings files") << false;
        QTest::newRow("FIFOs") << true;
    }

    void settingsOfOtherFilesNeverReachTheForm()
    {
        QFETCH(bool, fifos);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(settingsFolder(home)));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config"))));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("xdg"))));
        const QStringList others = {settingsFolder(home) + QStringLiteral("/.ini"),
                                    home.filePath(QStringLiteral("data/Qorant Software/KorvaDesk.FntGenerator.ini")),
                                    home.filePath(QStringLiteral("config/KorvaDesk.FntGenerator.ini")),
                                    home.filePath(QStringLiteral("config/.ini")),
                                    home.filePath(QStringLiteral("xdg/KorvaDesk.FntGenerator.ini")),
                                    home.filePath(QStringLiteral("xdg/.ini"))};
        for (const QString& other : others) {
            if (fifos)
                QCOMPARE(mkfifo(QFile::encodeName(other).constData(), 0600), 0);
            else
                QVERIFY(korvatest::writeFile(other, "[previewWindow]\ntext=Foreign text\n"));
        }
        QProcessEnvironment environment = environmentIn(home);
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("xdg")));
        QByteArray printed;
        const QString fault = startAndClose(environment, &printed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(printed.contains("up\ntext=Korva Desk\n"), printed.constData());
        QVERIFY2(printed.contains("\nstatus=\n"), printed.constData());
        const QByteArray own
            = korvatest::readFile(settingsFolder(home) + QStringLiteral("/KorvaDesk.FntGenerator.ini"));
        QVERIFY(own.contains("\ntext=Korva Desk\n"));
        QVERIFY(!own.contains("Foreign"));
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

    // Fontconfig needs more memory the more fonts are installed, and a match
    // that memory is refused to ends the process by a signal: with hundreds
    // of families more, limits from where the start is refused to where the
    // first preview fits, the program comes up (its preview shown, or why
    // not) or says that memory is short; never a signal.
    void manyFamiliesAndLittleMemoryIsToldNotCrashed_data()
    {
        QTest::addColumn<int>("families");
        for (int families : {300, 1000})
            QTest::addRow("%d families more", families) << families;
    }

    void manyFamiliesAndLittleMemoryIsToldNotCrashed()
    {
        QFETCH(int, families);
        if (korvatest::kSanitized)
            QSKIP("the sanitizers' shadow memory does not fit an address-space limit");
        QTemporaryDir fonts;
        QVERIFY(fonts.isValid());
        const QString configuration = fontconfigWithMoreFamilies(fonts.path(), families);
        QVERIFY(!configuration.isEmpty());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), configuration);
        // Fontconfig's caches of the new folder, as a desktop has them.
        {
            QTemporaryDir home;
            QVERIFY(home.isValid());
            QByteArray printed;
            const QString fault = korvatest::runChildMode({QLatin1String(ChildArgument)}, &printed,
                                                          korvatest::kWideTimeoutMs, environmentIn(home, environment));
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        for (int limitMb = 16; limitMb <= 44; limitMb += 2) {
            const QString fault = upOrToldOfMemory(
                {QStringLiteral("--limit"), QString::number(limitMb), QStringLiteral("--wait-preview-outcome")},
                environment);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 MB more: %2").arg(limitMb).arg(fault)));
        }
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

    // A paint after the first that memory is refused to (the window's image
    // at a resize, or a std::bad_alloc out of the chain list's paint): the
    // paint is skipped and the user told, and once memory allows, the window
    // paints again, at the size it could not be painted at as well; never a
    // signal.
    void laterPaintRefusedIsToldNotCrashed_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("a std::bad_alloc out of the chain list's paint")
            << QStringList{QStringLiteral("--later-paint"), QStringLiteral("throw")};
        if (KORVA_REFUSES_ALLOCATIONS) {
            QTest::newRow("large allocations refused from a resize to 1200x900 on")
                << QStringList{QStringLiteral("--later-paint"), QStringLiteral("refuse")};
            QTest::newRow("the same, painted again at that size")
                << QStringList{QStringLiteral("--later-paint"), QStringLiteral("refuse-in-place")};
        }
        if (!korvatest::kSanitized) {
            QTest::newRow("a resize to 20000x20000 with 1 GB more address space")
                << QStringList{QStringLiteral("--limit"), QStringLiteral("1024"), QStringLiteral("--later-paint"),
                               QStringLiteral("huge")};
        }
    }

    void laterPaintRefusedIsToldNotCrashed()
    {
        QFETCH(QStringList, options);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QByteArray printed;
        const QString fault
            = korvatest::runChildMode(QStringList{QLatin1String(ChildArgument), QStringLiteral("--wait-preview")}
                                          + options,
                                      &printed, korvatest::kWideTimeoutMs, environmentIn(home));
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QLatin1Char('\n') + QString::fromLocal8Bit(printed)));
        QVERIFY2(printed.contains("\ntold=There is not enough memory for this; nothing was changed on disk. Close "
                                  "other programs and try again.\npainted again\n"),
                 printed.constData());
    }
};

KORVA_TEST_MAIN_WITH_CHILD(ProgramStartTest, ChildArgument, childMain)

#include "tst_programstart.moc"
