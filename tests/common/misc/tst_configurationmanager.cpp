#include "misc/configurationmanager.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cstring>

using korvadesk::common::ConfigurationManager;

namespace {

const char applicationName[] = "KorvaDesk.SettingsProbe";

// Child mode: "--set key value" stores a value, "--get key" prints it. Each
// child is a fresh process with the program's application name.
int runChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    const QString key = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "--set") == 0) {
        ConfigurationManager::instance()->setValue(key, QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    std::fputs(qPrintable(ConfigurationManager::instance()->value(key, QStringLiteral("<absent>")).toString()),
        stdout);
    return 0;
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

        // One INI file named after the application, no organisation folder.
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QVERIFY(QFile::exists(config + QLatin1Char('/') + QLatin1String(applicationName) + QLatin1String(".ini")));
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
    if (argc >= 3 && (std::strcmp(argv[1], "--get") == 0 || (argc == 4 && std::strcmp(argv[1], "--set") == 0)))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    ConfigurationManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_configurationmanager.moc"
