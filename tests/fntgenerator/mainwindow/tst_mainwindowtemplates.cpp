#include "files/fntwriter.h"
#include "fileseams.h"
#include "mainwindowtesting.h"
#include "systemreason.h"
#include "misc/atomicfile.h"
#include "misc/settingstext.h"
#include "platform/filesizelimit.h"
#include "testsupport.h"

#include "testmain.h"
#include "widgets/fontcombobox.h"
#include "widgets/palettewidget.h"
#include "widgets/presetmanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace mainwindowtesting;
using korvadesk::common::PresetManager;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Two lists of 65,001 empty items, which Qt writes as 130,001 bytes each,
// in the settings file of the program.
bool writeSettingsWithLongLists()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QByteArray commas(65000, ',');
    return QDir().mkpath(folder)
        && writeAll(folder + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".ini"),
                    "[other]\na=" + commas + "\nb=" + commas + "\nc=kept\n");
}

// What the link at `path` says, exactly as it says it.
QString linkText(const QString& path)
{
    char text[4096];
    const ssize_t size = readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return size < 0 ? QString() : QFile::decodeName(QByteArray(text, int(size)));
}

bool makeLink(const QString& target, const QString& path)
{
    return symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

// Makes `link` lead to `target` as a dotfile manager may: "relative",
// "absolute", "chain" (a relative link to an absolute one beside the
// target) or "dangling" (relative, to a target not made yet).
bool linkAs(const QString& kind, const QString& link, const QString& target)
{
    const QDir folder = QFileInfo(link).absoluteDir();
    if (kind == QLatin1String("absolute"))
        return makeLink(target, link);
    if (kind == QLatin1String("chain")) {
        const QString hop = target + QStringLiteral(".hop");
        return makeLink(target, hop) && makeLink(folder.relativeFilePath(hop), link);
    }
    return makeLink(folder.relativeFilePath(target), link);
}

QByteArray parameterBlock(qint32 size, qint32 version, qint32 level, quint32 tint)
{
    QByteArray block(16, '\0');
    qToLittleEndian(size, block.data());
    qToLittleEndian(version, block.data() + 4);
    qToLittleEndian(level, block.data() + 8);
    qToLittleEndian(tint, block.data() + 12);
    return block.left(qBound(0, size, 16));
}

// A template made by hand, field by field, so that single fields can be
// broken.
struct HandMadeTemplate
{
    QByteArray magic = QByteArray("krxfnt.template");
    qint32 version = 1;
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 21.5;
    qint8 depth = 32;
    QByteArray palette;
    QList<QPair<QString, QByteArray>> fill;
    QList<QPair<QString, QByteArray>> stroke;

    QByteArray bytes() const
    {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out.writeRawData(magic.constData(), magic.size());
        out << version << family << pointSize << qint8(1) << qint8(0) << 1.5 << qint8(2) << qint8(5) << depth
            << qint8(1);
        out.writeRawData(palette.constData(), palette.size());
        out << qint16(fill.size()) << qint16(stroke.size());
        for (const auto* chain : {&fill, &stroke}) {
            for (const auto& entry : *chain) {
                out << entry.first << qint8(0);
                out.writeRawData(entry.second.constData(), entry.second.size());
            }
        }
        return data;
    }
};

// The font family a template names.
QString familyOf(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.skipRawData(15 + 4);
    QString family;
    in >> family;
    return family;
}

// Offset of the two chain counts in a template of the given family.
int countsOffset(const QString& family, bool palette)
{
    return 15 + 4 + 4 + 2 * family.size() + 8 + 1 + 1 + 8 + 4 + (palette ? 768 : 0);
}

const QString FoundryFamily = QStringLiteral("Korva Foundry Test");

// The family "Korva Foundry Test" as installed by the foundries named
// ("KRVA", "KRVB": one tiny font file each), for as long as it lives. With
// both, the font database lists the family only with its foundries, as it
// does for an installed family that two foundries provide. Fontconfig's
// set of application fonts is not safe to change while a preview lane
// matches a font on another thread, so no window lives while the fonts
// come or go.
class FoundryFonts
{
public:
    FoundryFonts(const QStringList& foundries, std::unique_ptr<MainWindow>& window)
        : mWindow(window)
    {
        mWindow.reset();
        for (const QString& foundry : foundries) {
            mFonts << QFontDatabase::addApplicationFont(
                QStringLiteral(KORVA_TEST_DATA_DIR "/fonts/foundry-%1.ttf").arg(foundry.toLower()));
        }
    }
    ~FoundryFonts()
    {
        mWindow.reset();
        for (int font : qAsConst(mFonts))
            QFontDatabase::removeApplicationFont(font);
    }
    FoundryFonts(const FoundryFonts&) = delete;
    FoundryFonts& operator=(const FoundryFonts&) = delete;

    bool added() const { return !mFonts.contains(-1); }

private:
    std::unique_ptr<MainWindow>& mWindow;
    QVector<int> mFonts;
};

// The fixture fonts a case installs, the family its template names, and
// whether that is an entry chosen in the box, which must come back as it
// was, or a family saved elsewhere.
struct FoundryCase
{
    QString name;
    QStringList foundries;
    QString family;
    bool chosen;
};

const QVector<FoundryCase>& foundryCases()
{
    static const QStringList both{QStringLiteral("KRVA"), QStringLiteral("KRVB")};
    static const QStringList second{QStringLiteral("KRVB")};
    static const QVector<FoundryCase> cases{
        {QStringLiteral("first of two foundries chosen"), both, FoundryFamily + QStringLiteral(" [KRVA]"), true},
        {QStringLiteral("second of two foundries chosen"), both, FoundryFamily + QStringLiteral(" [KRVB]"), true},
        {QStringLiteral("one foundry chosen"), second, FoundryFamily, true},
        {QStringLiteral("saved with the other foundry alone here"), second, FoundryFamily + QStringLiteral(" [KRVA]"),
         false},
        {QStringLiteral("saved with a third foundry"), both, FoundryFamily + QStringLiteral(" [KRVC]"), false},
    };
    return cases;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;
    QTemporaryDir dir;

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    FntGenerator& preview() { return window->previewGenerator; }

    ChainTransformation* transformationAt(const QList<TransformationEntry*>& chain, int row)
    {
        return static_cast<ChainTransformation*>(chain.at(row)->transformation);
    }

    void append(FntGeneratorTransformationsListModel& model, const QString& id, qint32 level, bool disabled = false)
    {
        QVERIFY(model.insert(id));
        auto* entry = (&model == &window->fillTransformationsModel ? preview().fillTransformations
                                                                   : preview().strokeTransformations)
                          .last();
        static_cast<ChainTransformation*>(entry->transformation)->level = level;
        entry->disabled = disabled;
    }

    QString labelOf(const char* container)
    {
        auto* label = qobject_cast<QLabel*>(child<QScrollArea>(window.get(), container)->widget());
        // Its first line; the second says where to add one.
        return label ? label->text().section(QLatin1Char('\n'), 0, 0) : QString();
    }

    // A window that differs from the form's design in every stored field.
    void setUpEverything()
    {
        window->comboFontFamily->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(37.25);
        child<QCheckBox>(window.get(), "checkStyleBold")->setChecked(true);
        child<QCheckBox>(window.get(), "checkStyleItalic")->setChecked(true);
        child<QDoubleSpinBox>(window.get(), "spinStrokeWidth")->setValue(3.5);
        child<QComboBox>(window.get(), "comboStrokePosition")->setCurrentIndex(0);
        child<QCheckBox>(window.get(), "checkOutputCharacterGroupsUppercase")->setChecked(false);
        child<QCheckBox>(window.get(), "checkOutputCharacterGroupsExtended")->setChecked(false);
        child<QComboBox>(window.get(), "comboOutputQualityDepth")->setCurrentIndex(3);
        child<QCheckBox>(window.get(), "checkOutputQualityAntialias")->setChecked(false);
        for (int i = 0; i < 768; ++i)
            window->paletteBuffer[i] = uchar(i * 7);
        append(window->fillTransformationsModel, Alpha, 11);
        append(window->fillTransformationsModel, Beta, 22, true);
        append(window->strokeTransformationsModel, Gamma, 33);
    }

    void chosenEntryComesBack(const QString& entry)
    {
        // A fresh window lists the fonts just added.
        window.reset(new MainWindow(nullptr));
        window->show();
        QFontComboBox* box = window->comboFontFamily;
        const int row = box->findText(entry, Qt::MatchExactly);
        QVERIFY2(row >= 0, qPrintable(QFontDatabase().families().join(QLatin1String(", "))));
        // Away from the entry first, so that choosing it is a change.
        box->setCurrentIndex(row == 0 ? 1 : 0);
        box->setCurrentIndex(row);
        QCOMPARE(preview().fontFamily, entry);

        QCOMPARE(window->saveTemplate(path("entry.krxfnt.template")), TemplateResult::Done);
        const QByteArray saved = readAll(path("entry.krxfnt.template"));
        QCOMPARE(familyOf(saved), entry);
        window.reset(new MainWindow(nullptr));
        window->show();
        pressAnswering(child<QToolButton>(window.get(), "buttonLoadTemplate"),
                       {chooseFile(path("entry.krxfnt.template"))});
        QCOMPARE(window->comboFontFamily->currentText(), entry);
        QCOMPARE(window->comboFontFamily->currentFont().family(), entry);
        QCOMPARE(preview().fontFamily, entry);
        QCOMPARE(QFontInfo(QFont(preview().fontFamily)).family(), entry);

        QVERIFY(window->close());
        QCOMPARE(readAll(MainWindow::previousRunTemplatePath()), saved);
        window.reset(new MainWindow(nullptr));
        QCOMPARE(window->comboFontFamily->currentText(), entry);
        QCOMPARE(preview().fontFamily, entry);
    }

    void otherFoundryLoadsSilently(const QString& stored)
    {
        HandMadeTemplate named;
        named.family = stored;
        QVERIFY(writeAll(path("other.krxfnt.template"), named.bytes()));
        const QStringList listed = QFontDatabase().families();
        const auto isOfTheFamily = [&listed](const QString& family) {
            return listed.contains(family) && family.section(QLatin1String(" ["), 0, 0) == FoundryFamily;
        };

        window.reset(new MainWindow(nullptr));
        QCOMPARE(window->loadTemplate(path("other.krxfnt.template")), TemplateResult::Done);
        window->show();
        // A message box would fail the test.
        pressAnswering(child<QToolButton>(window.get(), "buttonLoadTemplate"),
                       {chooseFile(path("other.krxfnt.template"))});
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value(), 21.5);
        QVERIFY2(isOfTheFamily(window->comboFontFamily->currentText()),
                 qPrintable(window->comboFontFamily->currentText()));
        QCOMPARE(preview().fontFamily, window->comboFontFamily->currentText());

        window.reset();
        QVERIFY(QDir().mkpath(QFileInfo(MainWindow::previousRunTemplatePath()).path()));
        QVERIFY(writeAll(MainWindow::previousRunTemplatePath(), named.bytes()));
        modalanswers::ModalCounter dialogs;
        window.reset(new MainWindow(nullptr));
        QCOMPARE(dialogs.count(), 0);
        QVERIFY2(isOfTheFamily(preview().fontFamily), qPrintable(preview().fontFamily));
    }

private slots:
    void initTestCase()
    {
        setUpLikeTheProgram();
        QVERIFY(dir.isValid());
        // Before the settings are first read.
        if (qEnvironmentVariableIsSet("KORVA_LEFT_OUT_PHASE"))
            QVERIFY(writeSettingsWithLongLists());
    }

    void init()
    {
        // The phase reads what its parent made.
        if (!qEnvironmentVariableIsSet("KORVA_LINKED_CASE"))
            QFile::remove(MainWindow::previousRunTemplatePath());
        window.reset(new MainWindow(nullptr));
    }

    void cleanup() { window.reset(); }

    void cleanupTestCase() { unloadPlugins(); }

    void headerLayout_data()
    {
        QTest::addColumn<int>("depthIndex");
        QTest::addColumn<bool>("palette");
        QTest::newRow("32 bits") << 0 << false;
        QTest::newRow("16 bits") << 2 << false;
        QTest::newRow("8 bits") << 3 << true;
    }

    void headerLayout()
    {
        QFETCH(int, depthIndex);
        QFETCH(bool, palette);
        child<QComboBox>(window.get(), "comboOutputQualityDepth")->setCurrentIndex(depthIndex);
        append(window->fillTransformationsModel, Alpha, 5, true);
        QCOMPARE(window->saveTemplate(path("layout.krxfnt.template")), TemplateResult::Done);
        const QByteArray bytes = readAll(path("layout.krxfnt.template"));
        QCOMPARE(bytes.left(19), QByteArray("krxfnt.template\0\0\0\1", 19));
        const QString family = window->comboFontFamily->currentFont().family();
        const int counts = countsOffset(family, palette);
        QCOMPARE(uchar(bytes[counts - (palette ? 768 : 0) - 2]), uchar(depthIndex == 3 ? 8 : 32 - 8 * depthIndex));
        if (palette) {
            QCOMPARE(bytes.mid(counts - 768, 768),
                     QByteArray(reinterpret_cast<const char*>(window->paletteBuffer), 768));
        }
        QCOMPARE(bytes.mid(counts, 4), QByteArray("\0\1\0\0", 4));
        // The entry: id, disabled byte, then the plug-in's little-endian block.
        QDataStream in(bytes.mid(counts + 4));
        QString id;
        qint8 disabled = 0;
        in >> id >> disabled;
        QCOMPARE(id, Alpha);
        QCOMPARE(disabled, qint8(1));
        const int block = counts + 4 + 4 + 2 * Alpha.size() + 1;
        QCOMPARE(bytes.mid(block), parameterBlock(16, 1, 5, 0xFF102030u));
    }

    void roundTripByteForByte()
    {
        setUpEverything();
        QCOMPARE(window->saveTemplate(path("first.krxfnt.template")), TemplateResult::Done);

        window.reset(new MainWindow(nullptr));
        QCOMPARE(window->loadTemplate(path("first.krxfnt.template")), TemplateResult::Done);
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value(), 37.25);
        QCOMPARE(preview().fontPointSize, 37.25);
        QCOMPARE(preview().fontFamily, QStringLiteral("DejaVu Sans"));
        QCOMPARE(preview().fontWeight, 75);
        QCOMPARE(preview().fontStyle, 1);
        QCOMPARE(preview().strokeWidth, 3.5);
        QCOMPARE(preview().strokePosition, 0);
        QCOMPARE(preview().characterGroups, 1 | 4 | 8);
        QCOMPARE(preview().antialias, false);
        QVERIFY(window->paletteView->isVisibleTo(window.get()));
        QCOMPARE(window->paletteBuffer[100], uchar(700 & 0xFF));
        QCOMPARE(preview().fillTransformations.size(), 2);
        QCOMPARE(transformationAt(preview().fillTransformations, 0)->level, 11);
        QCOMPARE(transformationAt(preview().fillTransformations, 1)->level, 22);
        QVERIFY(preview().fillTransformations.at(1)->disabled);
        QVERIFY(!preview().fillTransformations.at(0)->disabled);
        QCOMPARE(transformationAt(preview().strokeTransformations, 0)->level, 33);
        // The last loaded entry is current and shows its editor.
        QCOMPARE(child<QListView>(window.get(), "listFillTransformations")->currentIndex().row(), 1);
        auto* editor = dynamic_cast<ITransformationWidget*>(
            child<QScrollArea>(window.get(), "containerFillTransformations")->widget());
        QVERIFY(editor);
        QCOMPARE(editor->transformation(), preview().fillTransformations.at(1)->transformation);

        QCOMPARE(window->saveTemplate(path("second.krxfnt.template")), TemplateResult::Done);
        QCOMPARE(readAll(path("second.krxfnt.template")), readAll(path("first.krxfnt.template")));
    }

    void emptyChainsReplaceLoadedOnes()
    {
        setUpEverything();
        HandMadeTemplate empty;
        QVERIFY(writeAll(path("empty.krxfnt.template"), empty.bytes()));
        QCOMPARE(window->loadTemplate(path("empty.krxfnt.template")), TemplateResult::Done);
        QVERIFY(preview().fillTransformations.isEmpty());
        QVERIFY(preview().strokeTransformations.isEmpty());
        QCOMPARE(labelOf("containerFillTransformations"), QStringLiteral("There are no fill transformations."));
        QCOMPARE(labelOf("containerStrokeTransformations"), QStringLiteral("There are no stroke transformations."));
        QCOMPARE(preview().fontPointSize, 21.5);
    }

    // The family a template keeps is the one the form shows, not the name
    // the font box was given: at a first start, and after loading a
    // template that names an alias ("Sans Serif") or a family that is not
    // installed, with Load Template saying which family replaced which.
    void storedFamilyIsTheShownOne_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("first start") << QString();
        QTest::newRow("alias") << QStringLiteral("Sans Serif");
        QTest::newRow("not installed") << QStringLiteral("Korva No Such Family");
    }
    void storedFamilyIsTheShownOne()
    {
        QFETCH(QString, family);
        QString message;
        if (!family.isEmpty()) {
            HandMadeTemplate missing;
            missing.family = family;
            QVERIFY(writeAll(path("family.krxfnt.template"), missing.bytes()));
            QCOMPARE(window->loadTemplate(path("family.krxfnt.template")), TemplateResult::DoneWithOtherFamily);
            QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value(), 21.5);
            window->show();
            pressAnswering(child<QToolButton>(window.get(), "buttonLoadTemplate"),
                           {chooseFile(path("family.krxfnt.template")), readMessage(&message)});
        }
        const QString shown = window->comboFontFamily->currentText();
        QVERIFY(QFontDatabase().hasFamily(shown));
        QCOMPARE(window->comboFontFamily->currentFont().family(), shown);
        QCOMPARE(preview().fontFamily, shown);
        QCOMPARE(window->saveTemplate(path("shown.krxfnt.template")), TemplateResult::Done);
        QCOMPARE(familyOf(readAll(path("shown.krxfnt.template"))), shown);
        if (!family.isEmpty()) {
            QCOMPARE(message,
                     QStringLiteral("The font family \"%1\" of the template is not installed; \"%2\" is used "
                                    "in its place.")
                         .arg(family, shown));
        }
    }

    // At start-up the previous run's template loads without a word, its
    // missing family replaced as by Load Template.
    void missingFamilyAtStartUpIsReplacedSilently()
    {
        window.reset();
        HandMadeTemplate missing;
        missing.family = QStringLiteral("Korva No Such Family");
        QVERIFY(QDir().mkpath(QFileInfo(MainWindow::previousRunTemplatePath()).path()));
        QVERIFY(writeAll(MainWindow::previousRunTemplatePath(), missing.bytes()));
        modalanswers::ModalCounter dialogs;
        // A message box would be modal: construction returns only once the
        // counter has closed it.
        window.reset(new MainWindow(nullptr));
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value(), 21.5);
        const QString shown = window->comboFontFamily->currentText();
        QVERIFY(QFontDatabase().hasFamily(shown));
        QCOMPARE(preview().fontFamily, shown);
    }

    // A family that several foundries provide is listed by the font
    // database only with its foundries ("Name [foundry]"). Named plainly,
    // or with either foundry, it is installed: the template loads as such,
    // and Load Template says nothing (a message box would fail the test).
    void familyListedWithItsFoundryIsInstalled_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("listed plainly") << QStringLiteral("DejaVu Sans");
        QTest::newRow("listed with foundries") << QStringLiteral("Korva Foundry Test");
        QTest::newRow("with a foundry") << QStringLiteral("Korva Foundry Test [KRVB]");
    }
    void familyListedWithItsFoundryIsInstalled()
    {
        QFETCH(QString, family);
        const FoundryFonts fonts({QStringLiteral("KRVA"), QStringLiteral("KRVB")}, window);
        QVERIFY(fonts.added());
        window.reset(new MainWindow(nullptr));
        const QStringList families = QFontDatabase().families();
        QVERIFY2(families.contains(QStringLiteral("Korva Foundry Test [KRVA]"))
                     && !families.contains(QStringLiteral("Korva Foundry Test")),
                 qPrintable(families.join(QLatin1String(", "))));

        HandMadeTemplate named;
        named.family = family;
        QVERIFY(writeAll(path("foundry.krxfnt.template"), named.bytes()));
        QCOMPARE(window->loadTemplate(path("foundry.krxfnt.template")), TemplateResult::Done);
        window->show();
        pressAnswering(child<QToolButton>(window.get(), "buttonLoadTemplate"),
                       {chooseFile(path("foundry.krxfnt.template"))});
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value(), 21.5);
        QCOMPARE(window->comboFontFamily->currentText().section(QLatin1String(" ["), 0, 0),
                 family.section(QLatin1String(" ["), 0, 0));
    }

    // A family entry chosen comes back as it was chosen, through Save and
    // Load Template and through closing and starting again, also where two
    // foundries install the family: its template names the entry's
    // foundry then, and only then. A template whose foundry is not
    // installed where it is loaded gets the family from a foundry that is,
    // without a word, by Load Template and at start-up. Each case runs in
    // a process of its own: the font database does not forget all of a
    // removed application font.
    void foundryEntries_data()
    {
        QTest::addColumn<QString>("name");
        for (const FoundryCase& entry : foundryCases())
            QTest::newRow(qPrintable(entry.name)) << entry.name;
    }
    void foundryEntries()
    {
        QFETCH(QString, name);
        if (qEnvironmentVariableIsSet("KORVA_FOUNDRY_CASE"))
            QSKIP("the parent process of the foundry cases");
        QByteArray output;
        QVERIFY2(korvatest::runInChildProcess("foundryEntryPhase", "KORVA_FOUNDRY_CASE", name, &output),
                 output.constData());
    }
    void foundryEntryPhase()
    {
        const QString name = qEnvironmentVariable("KORVA_FOUNDRY_CASE");
        if (name.isEmpty())
            QSKIP("runs in the processes of foundryEntries");
        for (const FoundryCase& entry : foundryCases()) {
            if (entry.name != name)
                continue;
            const FoundryFonts fonts(entry.foundries, window);
            QVERIFY(fonts.added());
            if (entry.chosen)
                chosenEntryComesBack(entry.family);
            else
                otherFoundryLoadsSilently(entry.family);
            return;
        }
        QFAIL("no such case");
    }

    // Each case: what the reader says, and whether the entries of a good
    // file around the damage still load.
    void handMadeTemplates_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("fillLevels");

        const QByteArray good = parameterBlock(16, 1, 40, 1);
        HandMadeTemplate base;
        base.fill = {{Alpha, good}};
        base.stroke = {{Gamma, parameterBlock(16, 1, 70, 2)}};
        const QByteArray valid = base.bytes();

        QTest::newRow("empty file") << QByteArray() << -2 << QList<int>();
        QTest::newRow("magic cut short") << QByteArray("krxfnt.temp") << -2 << QList<int>();
        HandMadeTemplate magic = base;
        magic.magic = QByteArray("krxfnt.templatf");
        QTest::newRow("wrong magic") << magic.bytes() << -2 << QList<int>();
        HandMadeTemplate version = base;
        version.version = 2;
        QTest::newRow("version 2") << version.bytes() << -3 << QList<int>();
        QTest::newRow("cut after the version") << valid.left(19) << -4 << QList<int>();
        QTest::newRow("cut in the family") << valid.left(30) << -4 << QList<int>();
        QTest::newRow("cut in the last block") << valid.left(valid.size() - 3) << -4 << QList<int>();
        QByteArray family = valid;
        qToBigEndian<quint32>(0x7FFFFFFE, family.data() + 19);
        QTest::newRow("family longer than the file") << family << -4 << QList<int>();
        qToBigEndian<quint32>(5, family.data() + 19);
        QTest::newRow("odd family length") << family << -4 << QList<int>();
        HandMadeTemplate palette = base;
        palette.depth = 8;
        palette.palette = QByteArray(100, 'p');
        QTest::newRow("palette cut short")
            << palette.bytes().left(countsOffset(base.family, false) + 100) << -4 << QList<int>();
        QByteArray counts = valid;
        qToBigEndian<quint16>(0xFFFF, counts.data() + countsOffset(base.family, false));
        QTest::newRow("more entries than the file holds") << counts << -4 << QList<int>();
        HandMadeTemplate hugeBlock = base;
        hugeBlock.fill = {{Alpha, parameterBlock(0x7FFFFFF0, 1, 40, 1) + QByteArray(4, '\0')}};
        QTest::newRow("block larger than the file") << hugeBlock.bytes() << -4 << QList<int>();
        HandMadeTemplate tinyBlock = base;
        tinyBlock.fill = {{Alpha, parameterBlock(4, 1, 40, 1) + QByteArray(12, '\0')}};
        QTest::newRow("block smaller than its header") << tinyBlock.bytes() << -4 << QList<int>();
        HandMadeTemplate negativeBlock = base;
        negativeBlock.fill = {{Alpha, parameterBlock(-16, 1, 40, 1) + QByteArray(12, '\0')}};
        QTest::newRow("negative block size") << negativeBlock.bytes() << -4 << QList<int>();

        HandMadeTemplate unknown = base;
        unknown.fill = {{QStringLiteral("korvadesk.test.nowhere"), parameterBlock(16, 1, 99, 9) + QByteArray(20, 'x')},
                        {Alpha, good},
                        {QString(), parameterBlock(8, 1, 0, 0)},
                        {Beta, parameterBlock(16, 1, 41, 1)}};
        // The unknown block claims its padding as its own: 16 + 20 bytes.
        qToLittleEndian<qint32>(36, unknown.fill[0].second.data());
        QTest::newRow("unknown plug-ins skipped") << unknown.bytes() << 1 << QList<int>({40, 41});
        HandMadeTemplate shortBlock = base;
        shortBlock.fill = {{Alpha, parameterBlock(8, 1, 0, 0)}, {Beta, parameterBlock(16, 1, 41, 1)}};
        QTest::newRow("block shorter than the plug-in reads") << shortBlock.bytes() << 1 << QList<int>({-1, 41});
        HandMadeTemplate newer = base;
        newer.fill = {{Alpha, parameterBlock(16, 7, 12, 1)}, {Beta, parameterBlock(16, 1, 41, 1)}};
        QTest::newRow("unknown block version keeps the defaults") << newer.bytes() << 1 << QList<int>({50, 41});
        QTest::newRow("trailing bytes ignored") << valid + QByteArray(10, 'z') << 1 << QList<int>({40});
        // Read as "8 bits", it would write fonts with whatever palette the
        // window held.
        for (const qint8 depth : {qint8(0), qint8(12), qint8(-1)}) {
            HandMadeTemplate oddDepth = base;
            oddDepth.depth = depth;
            QTest::newRow(qPrintable(QStringLiteral("depth %1").arg(depth))) << oddDepth.bytes() << -4 << QList<int>();
        }
    }

    void handMadeTemplates()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QList<int>, fillLevels);
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(42);
        append(window->fillTransformationsModel, Gamma, 9);
        QVERIFY(writeAll(path("hand.krxfnt.template"), bytes));
        QCOMPARE(int(window->loadTemplate(path("hand.krxfnt.template"))), result);
        if (result < 0) {
            // Nothing of the window changed.
            QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value(), 42.0);
            QCOMPARE(preview().fillTransformations.size(), 1);
            QCOMPARE(transformationAt(preview().fillTransformations, 0)->level, 9);
            return;
        }
        QCOMPARE(preview().fontPointSize, 21.5);
        QCOMPARE(preview().fillTransformations.size(), fillLevels.size());
        for (int i = 0; i < fillLevels.size(); ++i) {
            if (fillLevels[i] >= 0)
                QCOMPARE(transformationAt(preview().fillTransformations, i)->level, fillLevels[i]);
        }
        QCOMPARE(preview().strokeTransformations.size(), 1);
        QCOMPARE(transformationAt(preview().strokeTransformations, 0)->level, 70);
    }

    void missingFileChangesNothing()
    {
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(42);
        QCOMPARE(window->loadTemplate(path("does-not-exist.krxfnt.template")), TemplateResult::CannotOpen);
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value(), 42.0);
    }

    // A plug-in that fails to write must not cost the user the file he had.
    void failedSaveKeepsTheOldFile()
    {
        const QString target = path("kept.krxfnt.template");
        QVERIFY(writeAll(target, QByteArray("the template from before")));
        append(window->strokeTransformationsModel, Alpha, ChainTransformation::FailingLevel);
        QCOMPARE(window->saveTemplate(target), TemplateResult::CannotWrite);
        QCOMPARE(readAll(target), QByteArray("the template from before"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kept")).size(), 1);
        QVERIFY(QDir().mkpath(path("folder.krxfnt.template")));
        QCOMPARE(window->saveTemplate(path("folder.krxfnt.template")), TemplateResult::CannotOpen);
    }

    // A template under a name as long as the system takes, in one- and
    // multi-byte characters, is saved and read back like any other.
    void longestNames()
    {
        setUpEverything();
        const QString extension = QStringLiteral(".krxfnt.template");
        for (const QString& name : {QString(239, QLatin1Char('t')) + extension,
                                    QStringLiteral("t") + QString(119, QChar(0x00E4)) + extension}) {
            QTemporaryDir folder;
            const QString target = folder.filePath(name);
            QVERIFY(writeAll(target, QByteArray("the template from before")));
            QCOMPARE(window->saveTemplate(target), TemplateResult::Done);
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
            QCOMPARE(window->loadTemplate(target), TemplateResult::Done);
            QCOMPARE(preview().fillTransformations.size(), 2);
        }
    }

    // A full disk, in a child process whose files cannot grow past 256
    // bytes: every failed save is reported and the files from before stay
    // byte for byte.
    void fullDisk_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("save template") << "save";
        QTest::newRow("close") << "close";
    }

    void fullDisk()
    {
        QFETCH(QString, phase);
        if (qEnvironmentVariableIsSet("KORVA_FULL_DISK_PHASE"))
            QSKIP("the parent process of the full-disk phases");
        QByteArray output;
        QVERIFY2(korvatest::runInChildProcess("fullDiskPhase", "KORVA_FULL_DISK_PHASE", phase, &output), output.constData());
    }

    void fullDiskPhase()
    {
        const QString phase = qEnvironmentVariable("KORVA_FULL_DISK_PHASE");
        if (phase.isEmpty())
            QSKIP("runs in the processes of fullDisk");
        setUpEverything();
        window->show();
        if (phase == QLatin1String("save")) {
            // Over a template and under a new name: a message each, the old
            // file intact, no new file.
            const QString target = path("full.krxfnt.template");
            QCOMPARE(window->saveTemplate(target), TemplateResult::Done);
            const QByteArray before = readAll(target);
            QVERIFY(before.size() > 900);
            child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(12);
            QVERIFY(korvatest::limitFileSize(256));
            QString replaced;
            QString created;
            ModalAnswerer answerer({chooseFile(target), answerYes(), readMessage(&replaced),
                                    chooseFile(path("new.krxfnt.template")), readMessage(&created)});
            for (int i = 0; i < 2; ++i)
                QTest::mouseClick(child<QToolButton>(window.get(), "buttonSaveTemplate"), Qt::LeftButton);
            QVERIFY(answerer.done());
            const QString failed
                = QStringLiteral("An unexpected error has happen while saving the template to disk.\n\n");
            const QString tooLarge = QStringLiteral(": ") + korvatest::systemReason(EFBIG);
            QCOMPARE(replaced, failed + target + tooLarge);
            QCOMPARE(created, failed + path("new.krxfnt.template") + tooLarge);
            QCOMPARE(readAll(target), before);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList({QStringLiteral("full.krxfnt.template")}));
            return;
        }
        // Closing: the previous-run template and the settings fail; the
        // message names both and their files stay as they were.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DataLocation)));
        QCOMPARE(window->saveTemplate(MainWindow::previousRunTemplatePath()), TemplateResult::Done);
        QVERIFY(window->windowSettings().write());
        const QString settingsFile = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("./"),
                                               QCoreApplication::applicationName())
                                         .fileName();
        const QByteArray templateBefore = readAll(MainWindow::previousRunTemplatePath());
        const QByteArray settingsBefore = readAll(settingsFile);
        QVERIFY(templateBefore.size() > 900);
        QVERIFY(settingsBefore.size() > 256);
        child<QLineEdit>(window.get(), "textPreviewText")->setText(QStringLiteral("Full disk"));
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(12);
        // The colours changed and no longer fit; the gradients did not change
        // and are not written at all.
        QCOMPARE(PresetManager::instance()->finalize().size(), 0);
        korvadesk::common::korva::KorvaColor colour;
        colour.setName(QString(300, QLatin1Char('c')));
        PresetManager::instance()->colorPresetModel()->appendColor(colour);
        QVERIFY(korvatest::limitFileSize(256));
        QString message;
        ModalAnswerer answerer({readMessage(&message)});
        QVERIFY(window->close());
        const QString tooLarge = korvatest::systemReason(EFBIG);
        QVERIFY2(message.contains(QStringLiteral("the font settings and transformations for the next start (%1: %2)")
                                      .arg(MainWindow::previousRunTemplatePath(), tooLarge)),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("the window settings (%1: %2)").arg(settingsFile, tooLarge)),
                 qPrintable(message));
        QVERIFY2(message.contains(
                     QStringLiteral("the presets (%1: %2)").arg(PresetManager::userColorsPath(), tooLarge)),
                 qPrintable(message));
        QVERIFY2(!message.contains(PresetManager::userGradientsPath()), qPrintable(message));
        QCOMPARE(readAll(MainWindow::previousRunTemplatePath()), templateBefore);
        QCOMPARE(readAll(settingsFile), settingsBefore);
    }

    // "ulimit -f 0" with SIGXFSZ at its default, as a shell leaves it:
    // closing reports what could not be saved instead of the program being
    // killed by the signal, and leaves no file anywhere.
    void closeWhenNothingMayBeWritten()
    {
        if (qEnvironmentVariableIsSet("KORVA_NO_WRITES_PHASE"))
            QSKIP("the parent process of the phase");
        QByteArray output;
        QVERIFY2(korvatest::runInChildProcess("closeWhenNothingMayBeWrittenPhase", "KORVA_NO_WRITES_PHASE", "1",
                                              &output),
                 output.constData());
    }

    void closeWhenNothingMayBeWrittenPhase()
    {
        if (!qEnvironmentVariableIsSet("KORVA_NO_WRITES_PHASE"))
            QSKIP("runs in the process of closeWhenNothingMayBeWritten");
        std::signal(SIGXFSZ, SIG_DFL);
        letWritesFailPastFileSizeLimit(); // as main() does
        setUpEverything();
        window->show();
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DataLocation)));
        // TMPDIR holds this test's HOME and XDG folders too.
        const auto everything = [] {
            QStringList paths;
            QDirIterator it(QDir::tempPath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                paths << it.next();
            paths.sort();
            return paths;
        };
        const QStringList before = everything();
        const rlimit nothing{0, 0};
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &nothing), 0);
        QString message;
        ModalAnswerer answerer({readMessage(&message)});
        QVERIFY(window->close());
        QVERIFY2(message.startsWith(
                     QLatin1String("Not everything could be saved to disk; the files from before are kept:")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("(%1: %2)").arg(MainWindow::previousRunTemplatePath(),
                                                                  korvatest::systemReason(EFBIG))),
                 qPrintable(message));
        QCOMPARE(everything(), before);
    }

    // A settings file read whole, with keys of another version that Qt's
    // form would write back longer than the reader takes: closing leaves
    // them out and says so, and the file it writes is read whole.
    void closeTellsWhatTheSettingsLeftOut()
    {
        if (qEnvironmentVariableIsSet("KORVA_LEFT_OUT_PHASE"))
            QSKIP("the parent process of the phase");
        QByteArray output;
        QVERIFY2(korvatest::runInChildProcess("closeTellsWhatTheSettingsLeftOutPhase", "KORVA_LEFT_OUT_PHASE", "1",
                                              &output),
                 output.constData());
    }

    void closeTellsWhatTheSettingsLeftOutPhase()
    {
        if (!qEnvironmentVariableIsSet("KORVA_LEFT_OUT_PHASE"))
            QSKIP("runs in the process of closeTellsWhatTheSettingsLeftOut");
        const QString settingsFile = MainWindowSettings::fileName();
        QVERIFY(MainWindowSettings::read().readProblem.isEmpty());
        window->show();
        child<QLineEdit>(window.get(), "textPreviewText")->setText(QStringLiteral("Kept"));
        QString message;
        ModalAnswerer answerer({readMessage(&message)});
        QVERIFY(window->close());
        QVERIFY(answerer.done());
        QCOMPARE(message,
                 QStringLiteral("The settings file %1 was saved without 2 of its keys: with them it would "
                                "have been larger than the program reads at its next start.")
                     .arg(settingsFile));
        QMap<QString, QVariant> values;
        QVERIFY(korvadesk::common::misc::readSettingsText(readAll(settingsFile), &values));
        QCOMPARE(values.value(QStringLiteral("previewWindow/text")), QVariant(QStringLiteral("Kept")));
        QCOMPARE(values.value(QStringLiteral("other/c")), QVariant(QStringLiteral("kept")));
        QVERIFY(!values.contains(QStringLiteral("other/a")));
    }

    // Someone who can write the folders puts a link to a file of theirs in
    // place of each temporary as it is renamed, so that the link takes the
    // target's name. Each save says so and names where the link leads; every
    // later save of the run under that name (Save Template and Generate
    // Font over "already exists", the settings once more as the program
    // ends) is refused, and the file the link leads to keeps its bytes.
    void linkSwappedInAtTheRename()
    {
        if (qEnvironmentVariableIsSet("KORVA_LINK_PHASE"))
            QSKIP("the parent process of the phase");
        const QString victim = path("notes.txt");
        const QByteArray victimBytes("the user's own text");
        QVERIFY(writeAll(victim, victimBytes));
        QByteArray output;
        const bool passed
            = korvatest::runInChildProcess("linkSwappedInAtTheRenamePhase", "KORVA_LINK_PHASE", victim, &output);
        // Read once the child has ended, and with it its last write.
        const QString settingsFile = korvadesk::common::ConfigurationManager::instance()->fileName();
        const bool settingsLinked = QFileInfo(settingsFile).symLinkTarget() == victim;
        const bool templateLinked = QFileInfo(MainWindow::previousRunTemplatePath()).symLinkTarget() == victim;
        QFile::remove(settingsFile);
        QFile::remove(MainWindow::previousRunTemplatePath());
        QVERIFY2(passed, output.constData());
        QCOMPARE(readAll(victim), victimBytes);
        QVERIFY(settingsLinked);
        QVERIFY(templateLinked);
    }

    void linkSwappedInAtTheRenamePhase()
    {
        const QString victim = qEnvironmentVariable("KORVA_LINK_PHASE");
        if (victim.isEmpty())
            QSKIP("runs in the process of linkSwappedInAtTheRename");
        const QByteArray victimBytes = readAll(victim);
        const auto replaced = [&](const QString& name) {
            return QStringLiteral("%1 was replaced by a link to %2 as it was saved; nothing more is written under "
                                  "that name until the program is started again")
                .arg(name, victim);
        };
        setUpEverything();
        for (const char* group : {"checkOutputCharacterGroupsLowercase", "checkOutputCharacterGroupsSymbols"})
            child<QCheckBox>(window.get(), group)->setChecked(false);
        window->show();

        QTemporaryDir out;
        const QString templateFile = out.filePath(QStringLiteral("swapped.krxfnt.template"));
        const QString fontFile = out.filePath(QStringLiteral("swapped.fnt"));
        const QString templateFailed
            = QStringLiteral("An unexpected error has happen while saving the template to disk.\n\n");
        const QString fontFailed = QStringLiteral("An unexpected error has happen while saving the font to disk.\n\n");
        auto* saveTemplate = child<QToolButton>(window.get(), "buttonSaveTemplate");
        auto* generateFont = child<QToolButton>(window.get(), "buttonOutput");
        QString message;
        korvatest::swapLinksInAtRenames(out.path(), victim, [&] {
            pressAnswering(saveTemplate, {chooseFile(templateFile), readMessage(&message)});
            QCOMPARE(message, templateFailed + replaced(templateFile));
            ModalAnswerer answerer(
                {chooseFile(fontFile), [](QDialog* options) { options->accept(); }, readMessage(&message)});
            QMetaObject::invokeMethod(generateFont, &QAbstractButton::click, Qt::QueuedConnection);
            QTRY_VERIFY_WITH_TIMEOUT(answerer.done(), korvatest::kWideTimeoutMs);
            QCOMPARE(message, fontFailed + replaced(fontFile));
        });
        QCOMPARE(readAll(victim), victimBytes);
        // The font is refused as soon as its name is chosen, before the
        // write options.
        pressAnswering(saveTemplate, {chooseFile(templateFile), answerYes(), readMessage(&message)});
        QCOMPARE(message, QStringLiteral("The template file cannot be created.\n\n") + replaced(templateFile));
        pressAnswering(generateFont, {chooseFile(fontFile), answerYes(), readMessage(&message)});
        QCOMPARE(message, QStringLiteral("The font file cannot be created.\n\n") + replaced(fontFile));
        QCOMPARE(readAll(victim), victimBytes);
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("swapped.fnt"), QStringLiteral("swapped.krxfnt.template")}));

        // The close: the previous-run template and the settings. The old
        // files are gone, so the message does not say that they are kept;
        // the settings stay unsaved, to be tried again as the program ends.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
        const QString settingsFile = korvadesk::common::ConfigurationManager::instance()->fileName();
        QVERIFY(QDir().mkpath(data));
        QVERIFY(korvadesk::common::ConfigurationManager::instance()->sync());
        korvatest::swapLinksInAtRenames(data, victim, [&] {
            ModalAnswerer answerer({readMessage(&message)});
            QVERIFY(window->close());
        });
        QVERIFY2(message.startsWith(QStringLiteral("Not everything could be saved to disk:\n\n")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("the font settings and transformations for the next start (%1)")
                                      .arg(replaced(MainWindow::previousRunTemplatePath()))),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("the window settings (%1)").arg(replaced(settingsFile))),
                 qPrintable(message));
        QCOMPARE(readAll(victim), victimBytes);
        int error = 0;
        QVERIFY(!korvadesk::common::ConfigurationManager::instance()->sync(&error));
        QCOMPARE(error, korvadesk::common::misc::ReplacedTargetError);
    }

    // Files kept as links, as dotfile managers keep them: the settings and
    // the previous run's template are read through their links at the
    // start and written through them at the close, and so is a template
    // the user saves onto a link; the links stay as they were, and a link
    // to no file yet makes the file. Each case is a program of its own, so
    // that the settings are read as at a start.
    void filesKeptAsLinks_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"relative", "absolute", "chain", "dangling"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void filesKeptAsLinks()
    {
        QFETCH(QString, kind);
        if (qEnvironmentVariableIsSet("KORVA_LINKED_CASE"))
            QSKIP("the parent process of the link cases");
        window.reset();
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QString dotfiles = dir.filePath(QStringLiteral("dotfiles-") + kind);
        const QString userLink = dir.filePath(QStringLiteral("user-%1.krxfnt.template").arg(kind));
        QVERIFY(QDir().mkpath(dotfiles) && QDir().mkpath(data));
        const struct
        {
            QString link;
            QString target;
            QByteArray before;
        } linked[] = {
            {data + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".ini"),
             dotfiles + QStringLiteral("/settings.ini"), "[previewWindow]\ntext=Before links\n"},
            {MainWindow::previousRunTemplatePath(), dotfiles + QStringLiteral("/previous.template"),
             HandMadeTemplate().bytes()},
            {userLink, dotfiles + QStringLiteral("/user.template"), HandMadeTemplate().bytes()},
        };
        const bool dangling = kind == QLatin1String("dangling");
        QStringList made;
        QStringList said;
        for (const auto& file : linked) {
            QFile::remove(file.link);
            QVERIFY(dangling || writeAll(file.target, file.before));
            QVERIFY(linkAs(kind, file.link, file.target));
            said << linkText(file.link);
            made << QFileInfo(file.target).fileName();
            if (kind == QLatin1String("chain"))
                made << QFileInfo(file.target).fileName() + QStringLiteral(".hop");
        }
        made.sort();

        QByteArray output;
        const bool passed = korvatest::runInChildProcess("filesKeptAsLinksPhase", "KORVA_LINKED_CASE",
                                                         kind + QLatin1Char(':') + userLink, &output);
        QStringList saidAfter;
        for (const auto& file : linked)
            saidAfter << linkText(file.link);
        // Gone before any check, so that no later test finds them.
        QFile::remove(linked[0].link);
        QFile::remove(linked[1].link);
        QVERIFY2(passed, output.constData());
        QCOMPARE(saidAfter, said);
        QMap<QString, QVariant> values;
        QVERIFY(korvadesk::common::misc::readSettingsText(readAll(linked[0].target), &values));
        QCOMPARE(values.value(QStringLiteral("previewWindow/text")), QVariant(QStringLiteral("Through links")));
        for (const auto& file : {linked[1], linked[2]}) {
            const QByteArray written = readAll(file.target);
            QVERIFY2(written.startsWith("krxfnt.template") && written != file.before, qPrintable(file.target));
        }
        QCOMPARE(QDir(dotfiles).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), made);
    }

    void filesKeptAsLinksPhase()
    {
        const QString value = qEnvironmentVariable("KORVA_LINKED_CASE");
        if (value.isEmpty())
            QSKIP("runs in the processes of filesKeptAsLinks");
        const bool dangling = value.section(QLatin1Char(':'), 0, 0) == QLatin1String("dangling");
        const QString userLink = value.section(QLatin1Char(':'), 1);
        // init() made the window, which read both through their links.
        QCOMPARE(child<QLineEdit>(window.get(), "textPreviewText")->text() == QLatin1String("Before links"), !dangling);
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value() == 21.5, !dangling);
        window->show();
        child<QLineEdit>(window.get(), "textPreviewText")->setText(QStringLiteral("Through links"));
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(37.25);
        {
            modalanswers::ModalCounter dialogs;
            QVERIFY(window->close());
            QCOMPARE(dialogs.count(), 0);
        }
        // The next start reads the template written through its link.
        window.reset(new MainWindow(nullptr));
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value(), 37.25);
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(12.5);
        QCOMPARE(window->saveTemplate(userLink), TemplateResult::Done);
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(30);
        const TemplateResult loaded = window->loadTemplate(userLink);
        QVERIFY(loaded == TemplateResult::Done || loaded == TemplateResult::DoneWithOtherFamily);
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value(), 12.5);
    }

    // Generate Font onto a link the user made ("current.fnt ->
    // fonts/v3.fnt"): the font is written where the link leads, with no
    // temporary left beside it, and the link stays.
    void fontWrittenThroughALink()
    {
        for (const char* group : {"checkOutputCharacterGroupsLowercase", "checkOutputCharacterGroupsSymbols"})
            child<QCheckBox>(window.get(), group)->setChecked(false);
        window->show();
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("fonts")));
        const QString font = path("fonts/v3.fnt");
        const QString current = path("current.fnt");
        QVERIFY(writeAll(font, "the old font"));
        QVERIFY(makeLink(QStringLiteral("fonts/v3.fnt"), current));
        ModalAnswerer answerer({chooseFile(current), answerYes(), [](QDialog* options) { options->accept(); }});
        QMetaObject::invokeMethod(child<QToolButton>(window.get(), "buttonOutput"), &QAbstractButton::click,
                                  Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(answerer.done(), korvatest::kWideTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(window->outputRun && !window->outputRun->isActive(), korvatest::kWideTimeoutMs);
        QCOMPARE(window->outputRun->state(), OutputState::Done);
        const QByteArray written = readAll(font);
        QVERIFY2(written.startsWith(QByteArray("\0\0\0\0\x08\0\0\0gz!", 11)) || written.startsWith("fnt\x1a"),
                 written.left(16).toHex().constData());
        QCOMPARE(linkText(current), QStringLiteral("fonts/v3.fnt"));
        QCOMPARE(QDir(path("fonts")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("v3.fnt")));
    }

    // A chain holds at most 256 entries: the model takes no more, a
    // template of 256 comes back whole and one that claims more is damaged.
    void chainsAreBounded()
    {
        for (int i = 0; i < 256; ++i)
            append(window->fillTransformationsModel, Alpha, 20 + i % 80);
        QVERIFY(!window->fillTransformationsModel.insert(Alpha));
        auto* spare = new TransformationEntry(Alpha);
        QVERIFY(!window->fillTransformationsModel.insert(spare));
        delete spare;
        QCOMPARE(preview().fillTransformations.size(), 256);
        QCOMPARE(window->saveTemplate(path("long.krxfnt.template")), TemplateResult::Done);
        window.reset(new MainWindow(nullptr));
        const TemplateResult loaded = window->loadTemplate(path("long.krxfnt.template"));
        QVERIFY(loaded == TemplateResult::Done || loaded == TemplateResult::DoneWithOtherFamily);
        QCOMPARE(preview().fillTransformations.size(), 256);
        for (int i : {0, 79, 80, 255})
            QCOMPARE(transformationAt(preview().fillTransformations, i)->level, 20 + i % 80);

        for (const bool fill : {true, false}) {
            HandMadeTemplate over;
            QList<QPair<QString, QByteArray>>& chain = fill ? over.fill : over.stroke;
            for (int i = 0; i < 257; ++i)
                chain.append({Alpha, parameterBlock(16, 1, i, 1)});
            QVERIFY(writeAll(path("over.krxfnt.template"), over.bytes()));
            QCOMPARE(window->loadTemplate(path("over.krxfnt.template")), TemplateResult::Corrupt);
            QCOMPARE(preview().fillTransformations.size(), 256);
        }
    }

    // 65,535 default gaussian blurs in each chain (12 MB): each blur
    // enlarges the glyph, so such a pass would never end. The file is
    // refused as damaged, at once, with the message damaged files get.
    void endlessChainsAreRefusedQuickly()
    {
        HandMadeTemplate blurs;
        QByteArray block(12, '\0');
        qToLittleEndian<qint32>(12, block.data());
        qToLittleEndian<qint32>(1, block.data() + 4);
        qToLittleEndian<float>(3.0f, block.data() + 8);
        const QPair<QString, QByteArray> blur{QStringLiteral("korvadesk.graphics.transformations.gaussianblur"), block};
        for (int i = 0; i < 65535; ++i) {
            blurs.fill.append(blur);
            blurs.stroke.append(blur);
        }
        const QString file = path("blurs.krxfnt.template");
        QVERIFY(writeAll(file, blurs.bytes()));
        QVERIFY(QFileInfo(file).size() > 12000000);

        QString shown;
        ModalAnswerer answerer({chooseFile(file), readMessage(&shown)});
        window->show();
        const qint64 start = korvatest::threadCpuMilliseconds();
        QTest::mouseClick(child<QToolButton>(window.get(), "buttonLoadTemplate"), Qt::LeftButton);
        QCOMPARE(shown,
                 QStringLiteral("The selected file has an unknown format.\n\n") + file
                     + QStringLiteral(": a chain of 65535 transformations, more than 256"));
        QVERIFY(korvatest::threadCpuMilliseconds() - start < 1000 * korvatest::kSlowdown);
        QVERIFY(preview().fillTransformations.isEmpty());
    }

    // The sentence stays as it is; the file and what is wrong with it follow.
    void loadButtonReportsUnknownFormats_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        HandMadeTemplate good;
        QTest::newRow("good") << good.bytes() << QString();
        QTest::newRow("not a template") << QByteArray("nothing of the kind") << "not a template";
        QTest::newRow("empty") << QByteArray() << "not a template";
        QTest::newRow("magic cut short") << QByteArray("krxfnt.temp") << "cut short at byte 11";
        // 15 + 4 + 4 + 22 bytes of "DejaVu Sans", then the point size.
        QTest::newRow("cut in the header") << good.bytes().left(48) << "cut short at byte 48";
        HandMadeTemplate later = good;
        later.version = 2;
        QTest::newRow("later version") << later.bytes() << "a template of version 2; this program reads version 1";
        HandMadeTemplate depth = good;
        depth.depth = 7;
        QTest::newRow("unknown depth") << depth.bytes() << "a depth of 7 bits at byte 65";
        HandMadeTemplate entry = good;
        entry.fill.append({Alpha, parameterBlock(16, 1, 5, 1)});
        QTest::newRow("entry cut short") << entry.bytes().left(entry.bytes().size() - 3)
                                         << QStringLiteral("cut short at byte %1").arg(entry.bytes().size() - 3);
        // The Korva container of a font, as the writer begins it unpacked.
        QTest::newRow("renamed font") << QByteArray("fnt\x1a\x0d\x0a\x00\x00", 8) + QByteArray(800, '\0')
                                      << "a font file, not a template";
    }

    void loadButtonReportsUnknownFormats()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        const QString file = path("button.krxfnt.template");
        QVERIFY(writeAll(file, bytes));
        QString shown;
        ModalAnswerer answerer({chooseFile(file), readMessage(&shown)});
        window->show();
        QTest::mouseClick(child<QToolButton>(window.get(), "buttonLoadTemplate"), Qt::LeftButton);
        if (problem.isEmpty()) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(preview().fontPointSize, 21.5);
            return;
        }
        QCOMPARE(shown,
                 QStringLiteral("The selected file has an unknown format.\n\n") + file + QStringLiteral(": ")
                     + problem);
    }

    // A font written by the program and given as a template is named for
    // what it is; a file that cannot be opened says why.
    void fontFilesAndMissingFilesAreNamed()
    {
        Fnt glyphs;
        glyphs.glyphs['1'] = new FntGlyph;
        glyphs.glyphs['1']->image = new QImage(3, 4, QImage::Format_ARGB32);
        glyphs.glyphs['1']->image->fill(Qt::red);
        for (const bool compress : {true, false}) {
            const QString font = path(compress ? "packed.fnt" : "plain.fnt");
            OutputOptions options;
            options.compress = compress;
            QVERIFY(writeFnt(&glyphs, font, 1u, options).written());
            QString problem;
            QCOMPARE(window->loadTemplate(font, nullptr, &problem), TemplateResult::BadMagic);
            QCOMPARE(problem, QStringLiteral("a font file, not a template"));
        }
        QString problem;
        QCOMPARE(window->loadTemplate(path("missing.krxfnt.template"), nullptr, &problem), TemplateResult::CannotOpen);
        QCOMPARE(problem, korvatest::systemReason(ENOENT));
    }

    // A name typed without a suffix gets the template's own; "All files"
    // also lists names without a dot.
    void saveButtonWritesTheTemplate()
    {
        QStringList filters;
        ModalAnswerer answerer({[&](QDialog* dialog) {
            filters = qobject_cast<QFileDialog*>(dialog)->nameFilters();
            chooseFile(path("saved"))(dialog);
        }});
        window->show();
        QTest::mouseClick(child<QToolButton>(window.get(), "buttonSaveTemplate"), Qt::LeftButton);
        QVERIFY(readAll(path("saved.krxfnt.template")).startsWith("krxfnt.template"));
        QVERIFY(!QFile::exists(path("saved")));
        QCOMPARE(filters,
                 QStringList({QStringLiteral("Korva Fnt Generator Templates (*.krxfnt.template)"),
                              QStringLiteral("All files (*)")}));

        // Load Template then starts in the folder of the saved template; the
        // palette dialog, for another kind of file, does not.
        const auto startFolder = [](QString* folder) {
            return [folder](QDialog* dialog) {
                *folder = qobject_cast<QFileDialog*>(dialog)->directory().canonicalPath();
                dialog->reject();
            };
        };
        QString templates, palettes;
        pressAnswering(child<QToolButton>(window.get(), "buttonLoadTemplate"), {startFolder(&templates)});
        QCOMPARE(templates, QDir(dir.path()).canonicalPath());
        child<QComboBox>(window.get(), "comboOutputQualityDepth")->setCurrentIndex(3);
        pressAnswering(child<QPushButton>(window.get(), "buttonOutputQualityPaletteLoad"), {startFolder(&palettes)});
        QVERIFY(!palettes.isEmpty());
        QVERIFY(palettes != templates);
    }
};

KORVA_TEST_MAIN(MainWindowTest)
#include "tst_mainwindowtemplates.moc"
