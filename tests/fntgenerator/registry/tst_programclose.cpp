// The program closed while its preview is in a step that cannot stop: main()
// gives up waiting for the pass and ends the process at once, and everything
// the window keeps at closing must already be on disk, a picker dialog that
// was open at that moment included.
#include "engine/pluginregistry.h"
#include "files/templatefile.h"
#include "widgets/colorbutton.h"
#include "widgets/colorpickerdialog.h"

#include "testmain.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <cstdio>

int fntgeneratorMain(int argc, char** argv);

namespace {

const char ChildArgument[] = "--close-during-slow-step";
const char SlowId[] = "korvadesk.test.slow";
bool childMode = false;

QString dataFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Qorant Software/KorvaDesk.FntGenerator");
}

// The previous run's template: a fill chain of the slow step alone.
bool writeSlowTemplate()
{
    if (!QDir().mkpath(dataFolder()))
        return false;
    QFile file(dataFolder() + QLatin1Char('/') + QLatin1String(PreviousRunTemplateName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    TemplateSettings settings;
    settings.fontFamily = QStringLiteral("DejaVu Sans");
    settings.fontPointSize = 12.0;
    if (!writeTemplateHeader(&file, settings, 1, 0) || !writeTemplateEntryHead(&file, QLatin1String(SlowId), false))
        return false;
    uchar block[12];
    qToLittleEndian<quint32>(12, block);
    qToLittleEndian<qint32>(1, block + 4);
    qToLittleEndian<qint32>(50, block + 8);
    return file.write(reinterpret_cast<const char*>(block), sizeof block) == qint64(sizeof block);
}

QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("MainWindow"))
            return widget;
    }
    return nullptr;
}

// Inside the picker's own event loop: the picker gets a place of its own,
// which is printed for the parent, and the main window is closed under it.
void closeUnderThePicker()
{
    auto* picker = qobject_cast<korvadesk::common::widgets::ColorPickerDialog*>(QApplication::activeModalWidget());
    QWidget* window = mainWindow();
    if (!picker || !window) {
        QTimer::singleShot(10, closeUnderThePicker);
        return;
    }
    picker->move(picker->x() + 17, picker->y() + 9);
    picker->resize(picker->width() + 31, picker->height() + 13);
    std::printf("picker %d %d %d %d\n", picker->x(), picker->y(), picker->width(), picker->height());
    std::fflush(stdout);
    window->close();
}

// Once the preview is in the slow step: a colour picker is opened from the
// preview page, and the window closed while it runs.
void closeDuringTheSlowStep()
{
    PluginEntry* slow = pluginRegistry.value(QLatin1String(SlowId));
    auto entered
        = slow && slow->library ? reinterpret_cast<int (*)()>(slow->library->resolve("testSlowStepEntered")) : nullptr;
    QWidget* window = mainWindow();
    if (!entered || !window) {
        std::printf("no slow step or no window\n");
        QCoreApplication::exit(3);
        return;
    }
    if (!entered()) {
        QTimer::singleShot(10, closeDuringTheSlowStep);
        return;
    }
    auto* button = window->findChild<korvadesk::common::widgets::ColorButton*>();
    if (!button) {
        std::printf("no colour button\n");
        QCoreApplication::exit(3);
        return;
    }
    QTimer::singleShot(0, closeUnderThePicker);
    button->click();
}

void scheduleClose()
{
    if (childMode)
        QTimer::singleShot(0, closeDuringTheSlowStep);
}
Q_COREAPP_STARTUP_FUNCTION(scheduleClose)

int childMain(int argc, char** argv)
{
    childMode = true;
    if (!writeSlowTemplate())
        return 4;
    const int result = fntgeneratorMain(argc, argv);
    // Not reached when main() ends the process itself.
    std::printf("main returned %d\n", result);
    return result;
}

} // namespace

class ProgramCloseTest : public QObject
{
    Q_OBJECT

private slots:
    void settingsWrittenAtCloseOutliveTheQuickExit()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        QByteArray printed;
        const QString fault
            = korvatest::runChildMode({QLatin1String(ChildArgument)}, &printed, korvatest::kWideTimeoutMs, environment);
        const QString output = QString::fromLocal8Bit(printed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QLatin1Char('\n') + output));
        // The process ended inside main(), which did not wait for the pass.
        QVERIFY2(!output.contains(QLatin1String("main returned")), qPrintable(output));

        const QStringList picker
            = output.section(QLatin1String("picker "), 1).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
        QCOMPARE(picker.size(), 4);
        const QString folder = home.filePath(QStringLiteral("data/Qorant Software/KorvaDesk.FntGenerator"));
        QVERIFY(QFile::exists(folder + QLatin1Char('/') + QLatin1String(PreviousRunTemplateName)));
        const QSettings ini(folder + QStringLiteral("/KorvaDesk.FntGenerator.ini"), QSettings::IniFormat);
        const char* windowKeys[] = {"mainWindow/x",
                                    "mainWindow/y",
                                    "mainWindow/width",
                                    "mainWindow/height",
                                    "mainWindow/palette",
                                    "previewWindow/x",
                                    "previewWindow/y",
                                    "previewWindow/width",
                                    "previewWindow/height",
                                    "previewWindow/backgroundColor1",
                                    "previewWindow/backgroundColor2",
                                    "previewWindow/refreshWhenFontOptionsChange",
                                    "previewWindow/refreshWhenFillTransformationsChange",
                                    "previewWindow/refreshWhenStrokeTransformationsChange",
                                    "previewWindow/text"};
        for (const char* key : windowKeys)
            QVERIFY2(ini.contains(QLatin1String(key)), key);
        const char* pickerKeys[] = {"colorPicker/x", "colorPicker/y", "colorPicker/width", "colorPicker/height"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(ini.value(QLatin1String(pickerKeys[i])).toString(), picker.at(i));
    }
};

KORVA_TEST_MAIN_WITH_CHILD(ProgramCloseTest, ChildArgument, childMain)

#include "tst_programclose.moc"
