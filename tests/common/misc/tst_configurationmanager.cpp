#include "misc/configurationmanager.h"
#include "testsupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <cstring>

using korvadesk::common::ConfigurationManager;

namespace {

const char applicationName[] = "KorvaDesk.SettingsProbe";

// Child mode: "--set key value" stores a value and prints what the write
// left out, "--set-color key" stores a colour, "--get key" prints it,
// "--get-limited key" too with its address space allowed to grow by 32 MB
// only, "--read-problem key" prints what the start could not read. Each
// child is a fresh process with the program's application name.
int runChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    const QString key = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "--get-limited") == 0
        && !korvatest::limitAddressSpace(korvatest::addressSpaceBytes() + (qint64(32) << 20)))
        return 3;
    if (std::strcmp(argv[1], "--set") == 0) {
        ConfigurationManager::instance()->setValue(key, QString::fromLocal8Bit(argv[3]));
        if (!ConfigurationManager::instance()->sync())
            return 4;
        std::fputs(qPrintable(ConfigurationManager::instance()->writeProblem()), stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--read-problem") == 0) {
        std::fputs(qPrintable(ConfigurationManager::instance()->readProblem()), stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--set-color") == 0) {
        ConfigurationManager::instance()->setValue(key, QColor(Qt::red));
        return 0;
    }
    std::fputs(qPrintable(ConfigurationManager::instance()->value(key, QStringLiteral("<absent>")).toString()),
        stdout);
    return 0;
}

QString settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
        + QLatin1String(applicationName) + QLatin1String(".ini");
}

QString runProbe(const QStringList& arguments)
{
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(), arguments);
    if (!probe.waitForFinished(korvatest::kWideTimeoutMs) || probe.exitCode() != 0)
        return QStringLiteral("<probe failed>");
    return QString::fromLocal8Bit(probe.readAllStandardOutput());
}

} // namespace

class ConfigurationManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void valueSurvivesTheProcess()
    {
        QCOMPARE(runProbe({ "--get", "group/key" }), QStringLiteral("<absent>"));
        QCOMPARE(runProbe({ "--set", "group/key", "stored value" }), QString());
        QCOMPARE(runProbe({ "--get", "group/key" }), QStringLiteral("stored value"));

        // One INI file named after the application, in its data folder.
        QVERIFY(QFile::exists(settingsPath()));
        QCOMPARE(ConfigurationManager::instance()->fileName(), settingsPath());
    }

    // What the program stores comes back and goes out again byte for byte
    // as Qt's own INI reader and writer would have it: numbers, truth
    // values, hexadecimal text, texts that need quotes, escapes or a doubled
    // "@", keys that need escaping.
    void bytesWrittenAsQtWrites()
    {
        const QString expected = settingsPath() + QStringLiteral(".expected");
        QFile::remove(settingsPath());
        QFile::remove(expected);
        {
            QSettings original(settingsPath(), QSettings::IniFormat);
            original.setValue(QStringLiteral("mainWindow/x"), -40);
            original.setValue(QStringLiteral("mainWindow/height"), 480);
            original.setValue(QStringLiteral("previewWindow/refreshWhenFillTransformationsChange"), false);
            original.setValue(QStringLiteral("mainWindow/palette"),
                              QString::fromLatin1(QByteArray(768, '\x5a').toHex()));
            original.setValue(QStringLiteral("previewWindow/text"), QStringLiteral("@ \"caf\u00e9\", 1\t2;3 "));
            original.setValue(QStringLiteral("previewWindow/backgroundColor1"), QStringLiteral("#FFFFFF"));
            original.setValue(QStringLiteral("FileDialogs/palette"), QStringLiteral("/home/a@b/\u65e5 fonts"));
            original.setValue(QStringLiteral("colorPicker/Odd Key%"), QStringLiteral("@@"));
            original.sync();
            QCOMPARE(original.status(), QSettings::NoError);
        }
        QVERIFY(QFile::copy(settingsPath(), expected));
        {
            QSettings byQt(expected, QSettings::IniFormat);
            byQt.setValue(QStringLiteral("group/key"), QStringLiteral("stored value"));
            byQt.sync();
            QCOMPARE(byQt.status(), QSettings::NoError);
        }
        QCOMPARE(runProbe({"--set", "group/key", "stored value"}), QString());
        const QByteArray written = korvatest::readFile(settingsPath());
        QCOMPARE(written, korvatest::readFile(expected));
        QFile::remove(expected);
    }

    // A file larger than any the program writes is refused by its size, so
    // that a start with little memory still comes up: the values are the
    // defaults, and the file is kept beside for the user.
    void largeFileGivesDefaultsAndIsKept()
    {
        if (korvatest::kSanitized)
            QSKIP("the sanitizers' shadow memory does not fit an address-space limit");
        QByteArray text("[group]\nkey=kept\nbig=");
        text += QByteArray(64 << 20, 'a');
        text += '\n';
        QVERIFY(korvatest::writeFile(settingsPath(), text));
        QCOMPARE(runProbe({"--get-limited", "group/key"}), QStringLiteral("<absent>"));
        QVERIFY(!QFile::exists(settingsPath()));
        QCOMPARE(korvatest::readFile(settingsPath() + QStringLiteral(".unread")), text);
        // A second such file does not take the first one's place.
        const QByteArray second = text.left(30) + QByteArray(2 << 20, 'b');
        QVERIFY(korvatest::writeFile(settingsPath(), second));
        QCOMPARE(runProbe({"--get", "group/key"}), QStringLiteral("<absent>"));
        QCOMPARE(korvatest::readFile(settingsPath() + QStringLiteral(".unread")), text);
        QCOMPARE(korvatest::readFile(settingsPath() + QStringLiteral(".unread.2")), second);
        QVERIFY(QFile::remove(settingsPath() + QStringLiteral(".unread")));
        QVERIFY(QFile::remove(settingsPath() + QStringLiteral(".unread.2")));
    }

    // A file read whole is written so that the next start reads it whole
    // again, with the value set: the two values that Qt's form would make
    // longer than the reader takes are left out, and the user is told.
    void fileReadWholeStaysSo()
    {
        const QByteArray commas(65000, ',');
        QVERIFY(korvatest::writeFile(settingsPath(),
                                     "[group]\nkey=old\n[other]\na=" + commas + "\nb=" + commas + "\nc=kept\n"));
        QCOMPARE(runProbe({"--read-problem", "group/key"}), QString());
        const QString told = runProbe({"--set", "group/key", "new"});
        QVERIFY2(told.contains(QStringLiteral(" 2 ")) && told.contains(settingsPath()), qPrintable(told));
        QCOMPARE(runProbe({"--read-problem", "group/key"}), QString());
        QCOMPARE(runProbe({"--get", "group/key"}), QStringLiteral("new"));
        QCOMPARE(runProbe({"--get", "other/c"}), QStringLiteral("kept"));
        QVERIFY(!QFile::exists(settingsPath() + QStringLiteral(".unread")));
        // Nothing more is left out once the file holds what fits.
        QCOMPARE(runProbe({"--set", "group/key", "newer"}), QString());
    }

    // Only what the reader gives back is taken: a colour would be written
    // as a serialised type and dropped at the next start, the key's value
    // with it.
    void valueOfAnotherShapeIsRefused()
    {
        QCOMPARE(runProbe({"--set", "group/color", "#00FF00"}), QString());
        QCOMPARE(runProbe({"--set-color", "group/color"}), QString());
        QCOMPARE(runProbe({"--get", "group/color"}), QStringLiteral("#00FF00"));

        ConfigurationManager* manager = ConfigurationManager::instance();
        const QString key = QStringLiteral("shape/kept");
        QVERIFY(manager->setValue(key, QStringLiteral("text")));
        const QVariant refused[]
            = {QColor(Qt::red), QByteArray("bytes"), QStringList{QStringLiteral("a")}, QPoint(1, 2), qQNaN(), qInf()};
        for (const QVariant& value : refused) {
            QVERIFY2(!manager->setValue(key, value), value.typeName());
            QCOMPARE(manager->value(key, QVariant()), QVariant(QStringLiteral("text")));
        }
        const QVariant taken[] = {QStringLiteral("text"), -7, 7u, qlonglong(1) << 40, 0.25, true};
        for (const QVariant& value : taken) {
            QVERIFY2(manager->setValue(key, value), value.typeName());
            QCOMPARE(manager->value(key, QVariant()), value);
        }
        // An invalid value forgets the key, as tests of a first start do.
        QVERIFY(manager->setValue(key, QVariant()));
        bool stored = true;
        QCOMPARE(manager->value(key, 3, &stored), QVariant(3));
        QVERIFY(!stored);
    }

    // A stored value that does not read as the caller's type gives the
    // caller's default.
    void valueInTheCallersShape()
    {
        ConfigurationManager* manager = ConfigurationManager::instance();
        const struct
        {
            const char* stored;
            QVariant defaultValue;
            bool used;
            QVariant expected;
        } cases[] = {
            {"640", 7, true, 640},
            {"-3", 7, true, -3},
            {"left", 7, false, 7},
            {"12px", 7, false, 7},
            {"99999999999", 7, false, 7},
            {"true", false, true, true},
            {"FALSE", true, true, false},
            {"0", true, true, false},
            {"maybe", true, false, true},
            {"1.5", 2.0, true, 1.5},
            {"inf", 2.0, false, 2.0},
            {"nan", 2.0, false, 2.0},
            {"#CCCCCC", QStringLiteral("#FFFFFF"), true, QStringLiteral("#CCCCCC")},
        };
        for (const auto& entry : cases) {
            const QString key = QStringLiteral("shape/") + QLatin1String(entry.stored);
            manager->setValue(key, QString::fromLatin1(entry.stored));
            bool used = !entry.used;
            const QVariant value = manager->value(key, entry.defaultValue, &used);
            QVERIFY2(value == entry.expected && value.userType() == entry.defaultValue.userType(), entry.stored);
            QVERIFY2(used == entry.used, entry.stored);
            // Without a default the value comes as it is stored.
            QCOMPARE(manager->value(key, QVariant()), QVariant(QString::fromLatin1(entry.stored)));
        }
    }

    void valueInTheSameRun()
    {
        ConfigurationManager* manager = ConfigurationManager::instance();
        QCOMPARE(manager, ConfigurationManager::instance());
        QCOMPARE(manager->value(QStringLiteral("unknown/key"), 42).toInt(), 42);
        manager->setValue(QStringLiteral("mainWindow/width"), 640);
        QCOMPARE(manager->value(QStringLiteral("mainWindow/width"), 0).toInt(), 640);
    }
};

int main(int argc, char** argv)
{
    if (argc >= 3
        && (std::strcmp(argv[1], "--get") == 0 || std::strcmp(argv[1], "--get-limited") == 0
            || std::strcmp(argv[1], "--read-problem") == 0 || std::strcmp(argv[1], "--set-color") == 0
            || (argc == 4 && std::strcmp(argv[1], "--set") == 0)))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    ConfigurationManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_configurationmanager.moc"
