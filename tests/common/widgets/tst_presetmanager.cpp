/*
 * Tests how the user's presets survive from one program start to the next.
 * PresetManager::instance() is one object per process, so a reload can only be seen in a new
 * process: the tests run this same executable again as a child and pass it a string of one-letter
 * steps. The child carries them out and prints its state as one line joined with '|', which the
 * parent compares whole or by section. XDG_DATA_HOME leads the child to a temporary folder that is
 * emptied before each test. The shipped-preset test works without a child and loads the installed
 * files directly.
 */
#include "fileloaders/colorloader.h"
#include "fileloaders/gradientloader.h"
#include "korva/korvacolorcollection.h"
#include "korva/korvagradientcollection.h"
#include "testsupport.h"
#include "widgets/presetmanager.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvadesk::common;
using korva::KorvaColor;
using korva::KorvaColorCollection;
using korva::KorvaGradient;
using korva::KorvaGradientCollection;

// Qt builds the per-application data folder from these two names, so they must stay equal to the
// two path parts in dataFolder(). Parent and child both set them in main, before runChild first
// asks for the manager.
static void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Qorant Software"));
    QCoreApplication::setApplicationName(QStringLiteral("KorvaDesk.FntGenerator"));
}

// One program start in a child process: `steps` are done in order, and the
// state of both collections is printed as one line, followed by the number of
// files finalize could not save when there were any. Step 'x' makes the disk
// full from then on: files cannot grow (a file-size limit of 0).
static int runChild(const QString& steps)
{
    PresetManager* manager = PresetManager::instance();
    // A second call must give the same object. Exit code 2 reaches the parent as "child failed".
    if (PresetManager::instance() != manager)
        return 2;
    // Summed over every 'f' in the steps, so a file that fails in two finalize calls counts twice.
    int notSaved = 0;
    for (const QChar step : steps) {
        if (step == QLatin1Char('g')) {
            KorvaGradient gradient;
            gradient.setName(QStringLiteral("added gradient"));
            gradient.setAngle(77.0);
            manager->gradientPresetModel()->appendGradient(gradient);
        } else if (step == QLatin1Char('c')) {
            KorvaColor color;
            color.setName(QStringLiteral("added color"));
            color.setColor(QColor(1, 2, 3, 4));
            manager->colorPresetModel()->appendColor(color);
        } else if (step == QLatin1Char('f')) {
            notSaved += manager->finalize().size();
        } else if (step == QLatin1Char('x')) {
            // The limit holds for the rest of this process, so the place of 'x' among the steps
            // matters. The report still gets out because stdout is a pipe to the parent, not a
            // file.
            if (!korvatest::limitFileSize(0))
                return 3;
        }
    }
    KorvaGradientCollection* gradients = manager->gradientPresetModel()->gradientCollection();
    KorvaColorCollection* colors = manager->colorPresetModel()->colorCollection();
    QStringList fields;
    // The report shows what is in memory, not what is on disk. An empty description leaves two
    // bars side by side, as in "User gradients||0".
    fields << gradients->name() << gradients->description()
           << QString::number(manager->gradientPresetModel()->rowCount());
    // The last item adds two fields only when there is one, so the color part starts at field 3
    // without gradients and at field 5 with them. Callers that use section() depend on this.
    if (!gradients->gradients().isEmpty())
        fields << gradients->gradients().last().name() << QString::number(gradients->gradients().last().angle());
    fields << colors->name() << colors->description() << QString::number(manager->colorPresetModel()->rowCount());
    // HexArgb puts alpha first: QColor(1, 2, 3, 4) is printed as #04010203.
    if (!colors->colors().isEmpty())
        fields << colors->colors().last().name() << colors->colors().last().color().name(QColor::HexArgb);
    if (notSaved > 0)
        fields << QStringLiteral("not saved: %1").arg(notSaved);
    QTextStream(stdout) << fields.join(QLatin1Char('|')) << '\n';
    return 0;
}

class PresetManagerTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDataHome;

    // Must match what the child's Qt derives from XDG_DATA_HOME plus the organization and
    // application names.
    QString dataFolder() const { return mDataHome.path() + QStringLiteral("/Qorant Software/KorvaDesk.FntGenerator"); }
    QString gradientFile() const { return dataFolder() + QStringLiteral("/KorvaDesk.Common.Presets.krxgrd"); }
    QString colorFile() const { return dataFolder() + QStringLiteral("/KorvaDesk.Common.Presets.krxclr"); }

    // Runs one child to its end and returns its report without the line break. A timeout or a
    // nonzero exit code gives "child failed", which equals no expected state, so the comparison in
    // the calling test fails and the child's error output is in the log.
    QString start(const QString& steps)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the child's copy of the environment is changed; the parent keeps its own data home.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), mDataHome.path());
        // Some runs warn on purpose (an unreadable user file); what counts is
        // what the child reports.
        environment.remove(QStringLiteral("QT_FATAL_WARNINGS"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), steps});
        if (!child.waitForFinished(korvatest::kWideTimeoutMs) || child.exitCode() != 0) {
            qWarning() << child.readAllStandardError();
            return QStringLiteral("child failed");
        }
        return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    }

private slots:
    // Qt Test calls this before every test function and again for every data row. The folder is
    // deleted and made anew under the same path, so each test begins without an application folder
    // and no row sees the files of the one before.
    void init()
    {
        QVERIFY(mDataHome.isValid());
        QDir(mDataHome.path()).removeRecursively();
        QDir().mkpath(mDataHome.path());
    }

    void firstStartHasEmptyNamedCollections()
    {
        QCOMPARE(start(QString()), QStringLiteral("User gradients||0|User colors||0"));
        // Nothing is written without finalize.
        QCOMPARE(start(QStringLiteral("gc")),
                 QStringLiteral("User gradients||1|added gradient|77|User "
                                "colors||1|added color|#04010203"));
        QVERIFY(!QFileInfo::exists(dataFolder()));
    }

    void finalizeWritesBothFilesForTheNextStart()
    {
        // Also for empty collections, and the missing folder is made.
        QCOMPARE(start(QStringLiteral("f")), QStringLiteral("User gradients||0|User colors||0"));
        QVERIFY(QFileInfo::exists(gradientFile()));
        QVERIFY(QFileInfo::exists(colorFile()));

        // The result is not needed here: the next start, with no steps, shows that the items came
        // back from disk.
        start(QStringLiteral("gcf"));
        QCOMPARE(start(QString()),
                 QStringLiteral("User gradients||1|added gradient|77|User "
                                "colors||1|added color|#04010203"));
        // One stored gradient plus one new one gives 2. Both have the same name and angle, so only
        // the count tells them apart.
        QCOMPARE(start(QStringLiteral("gf")),
                 QStringLiteral("User gradients||2|added gradient|77|User "
                                "colors||1|added color|#04010203"));
        // Nothing is left behind beside the two files.
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // Once they exist, only a collection that changed is written: with
        // no file allowed to grow, an unchanged finalize fails nothing, and
        // a change fails exactly its own file.
        QCOMPARE(start(QStringLiteral("xf")),
                 QStringLiteral("User gradients||2|added gradient|77|User "
                                "colors||1|added color|#04010203"));
        // The second color is counted although its file could not be saved, because the report
        // reads memory.
        QCOMPARE(start(QStringLiteral("xcf")),
                 QStringLiteral("User gradients||2|added gradient|77|User "
                                "colors||2|added color|#04010203|not saved: 1"));
    }

    void storedCollectionNameIsKept()
    {
        // No child has run finalize yet, so the folder has to be made before the file can be saved
        // into it.
        QDir().mkpath(dataFolder());
        KorvaGradientCollection stored;
        stored.setName(QStringLiteral("Mine"));
        stored.setDescription(QStringLiteral("kept"));
        stored.gradients().append(KorvaGradient());
        QVERIFY(stored.save(gradientFile(), 1));
        // Sections 0 to 2 are the gradient name, description and count. The stored name replaces
        // the default "User gradients".
        QCOMPARE(start(QString()).section(QLatin1Char('|'), 0, 2), QStringLiteral("Mine|kept|1"));
    }

    void unreadableUserFileIsNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("this is no collection at all");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated Korva file") << QByteArray("krxgrd");
    }

    void unreadableUserFileIsNeverOverwritten()
    {
        QFETCH(QByteArray, bytes);
        QDir().mkpath(dataFolder());
        QFile file(gradientFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        const QString state = start(QStringLiteral("gcf"));
        // The count of 1 is the gradient added by 'g' alone: the child began with an empty default
        // collection, and finalize then had a changed one that it must not write over the user's
        // file.
        QCOMPARE(state.section(QLatin1Char('|'), 0, 2), QStringLiteral("User gradients||1"));
        QFile check(gradientFile());
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), bytes);
        // The other collection is saved as usual.
        QCOMPARE(start(QString()).section(QLatin1Char('|'), 3), QStringLiteral("User colors||1|added color|#04010203"));
    }

    // A disk that is full at the save: both files stay as they were, nothing
    // is left beside them, finalize names both, and the next start reads
    // what was saved before.
    void fullDiskLeavesTheOldFiles()
    {
        start(QStringLiteral("gcf"));
        const QByteArray gradients = readWholeFile(gradientFile());
        const QByteArray colors = readWholeFile(colorFile());
        // readWholeFile gives empty bytes on failure, and two failed reads would compare equal
        // below.
        QVERIFY(!gradients.isEmpty() && !colors.isEmpty());
        // 'x' comes after 'g' and 'c', so both collections have changed and both saves fail, which
        // makes 2.
        const QString state = start(QStringLiteral("gcxf"));
        QVERIFY2(state.endsWith(QLatin1String("|not saved: 2")), qPrintable(state));
        QCOMPARE(readWholeFile(gradientFile()), gradients);
        QCOMPARE(readWholeFile(colorFile()), colors);
        // Hidden entries and subfolders are listed too, so a leftover temporary file would show
        // up. The list is sorted by name, hence krxclr before krxgrd.
        QCOMPARE(QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("KorvaDesk.Common.Presets.krxclr"),
                              QStringLiteral("KorvaDesk.Common.Presets.krxgrd")}));
        QCOMPARE(start(QString()),
                 QStringLiteral("User gradients||1|added gradient|77|User colors||1|added color|#04010203"));
    }

    // The build puts the shipped presets beside the program, and each one
    // loads with items, so the preset-folder menus are never empty.
    void shippedPresetsAreInstalledAndLoad_data()
    {
        // The rows come from the source folder, so a newly added preset is tested without a change
        // here. At least two files of each kind are required, which also catches a wrong path that
        // would give no rows.
        QTest::addColumn<QString>("relative");
        for (const QString& kind : {QStringLiteral("gradients"), QStringLiteral("colors")}) {
            const QDir folder(QStringLiteral(KORVA_SOURCE_DIR "/presets/") + kind);
            const QStringList files = folder.entryList(QDir::Files);
            QVERIFY(files.size() >= 2);
            for (const QString& file : files)
                QTest::newRow(qPrintable(file)) << kind + QLatin1Char('/') + file;
        }
    }

    void shippedPresetsAreInstalledAndLoad()
    {
        QFETCH(QString, relative);
        const QString source = QStringLiteral(KORVA_SOURCE_DIR "/presets/") + relative;
        const QString installed = QStringLiteral(KORVA_OUTPUT_DIR "/presets/") + relative;
        QCOMPARE(korvatest::readFile(installed), korvatest::readFile(source));
        // The path begins with its kind, "gradients/" or "colors/", and that picks the loader and
        // the collection type.
        if (relative.startsWith(QLatin1String("gradients"))) {
            QCOMPARE(int(fileloaders::GradientLoader::checkHeader(installed)), 1);
            KorvaGradientCollection collection;
            QVERIFY(collection.load(installed));
            QVERIFY(!collection.name().isEmpty());
            QVERIFY(collection.gradients().size() >= 3);
        } else {
            QCOMPARE(int(fileloaders::ColorLoader::checkHeader(installed)), 1);
            KorvaColorCollection collection;
            QVERIFY(collection.load(installed));
            QVERIFY(!collection.name().isEmpty());
            QVERIFY(collection.colors().size() >= 3);
        }
    }

private:
    // Returns empty bytes when the file cannot be opened, the same as for an empty file.
    static QByteArray readWholeFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The same executable plays both parts. The child branch returns before QTest::qExec, which would
// not know "--child". value(2) gives an empty string when no steps were passed, the same as a
// start without steps.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setApplicationNames();
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String("--child"))
        return runChild(arguments.value(2));
    PresetManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_presetmanager.moc"
