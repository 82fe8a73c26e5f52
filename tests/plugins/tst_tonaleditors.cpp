/*
 * Tests the editors of the tonal plug-ins: their controls, the blocks they edit and the files they
 * save and load. An editor fixture takes a stored block, is attached to its transformation, and is
 * then driven through its child widgets; the tests compare the resulting block and count the
 * change reports in spy. Levels files are written and read by small Python scripts, so the
 * editor's reading and writing are each checked against a second implementation. File dialogs and
 * messages are modal, so their answers are handed over together with the button press.
 */
#include "editorfixture.h"
#include "modalanswerer.h"
#include "systemreason.h"
#include "testsupport.h"

#include "widgets/hslframe.h"
#include "widgets/inputlevelswidget.h"
#include "widgets/outputlevelswidget.h"
#include "testmain.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace filterplugintest;
using namespace modalanswers;
using korvadesk::common::widgets::HslFrame;
using korvadesk::common::widgets::InputLevelsWidget;
using korvadesk::common::widgets::OutputLevelsWidget;

namespace {

using Editor = EditorFixture;

// Each float becomes one 4-byte word. A channel is five of them: input black, input white, gamma,
// output black, output white. Four channels after the 8 leading bytes make 88, and a single one
// makes 28.
QByteArray levelsFields(std::initializer_list<float> values)
{
    QByteArray bytes;
    for (float value : values)
        bytes += words({floatBits(value)});
    return bytes;
}

// The channel that changes nothing: full input range, gamma 1, full output range.
const QByteArray identity = levelsFields({0.0f, 1.0f, 1.0f, 0.0f, 1.0f});

// Writes an ".alv" file with Python's struct module: version, then records
// of five big-endian int16, then any extra bytes.
bool writeAlvWithPython(const QString& path, int version, const QList<QList<int>>& records, int extraBytes = 0,
                        int truncateTo = -1)
{
    // The script is put together line by line and packs everything big-endian. A record in the
    // file is ordered input black, input white, output black, output white, gamma times 100, so
    // gamma comes last there but third in the block.
    QString script = QStringLiteral("import struct,sys\nb=struct.pack('>h',%1)\n").arg(version);
    for (const QList<int>& record : records)
        script += QStringLiteral("b+=struct.pack('>5h',%1,%2,%3,%4,%5)\n")
                      .arg(record[0])
                      .arg(record[1])
                      .arg(record[2])
                      .arg(record[3])
                      .arg(record[4]);
    // Fills up to 29 records with neutral ones, which gives 2 + 29 * 10 = 292 bytes. More than 29
    // records would add no filler and make the file longer.
    script += QStringLiteral("b+=struct.pack('>5h',0,255,0,255,100)*%1\n").arg(29 - records.size());
    // Bytes after the last record, for a file longer than the format asks for.
    script += QStringLiteral("b+=b'\\x7f'*%1\n").arg(extraBytes);
    // Cuts last, after the filler and the extra bytes, so truncateTo is the final file size; a
    // negative value means no cut.
    if (truncateTo >= 0)
        script += QStringLiteral("b=b[:%1]\n").arg(truncateTo);
    script += QStringLiteral("open(sys.argv[1],'wb').write(b)\n");
    // The path goes in as an argument rather than into the script text, so its characters need no
    // quoting. A script that fails, or a Python that cannot be started, gives a code other than 0
    // and so false.
    return QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), script, path}) == 0;
}

// Python's reading of an ".alv" file: the version and the 29 records.
QList<int> readAlvWithPython(const QString& path)
{
    // The script asserts the length of 292 bytes and prints 146 numbers, the version and 29 times
    // 5. A file of another length ends it with an error code, and the caller gets an empty list.
    QProcess process;
    process.start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import struct,sys\nb=open(sys.argv[1],'rb').read()\nassert len(b)==292\n"
                                  "print(' '.join(map(str,struct.unpack('>146h',b))))"),
                   path});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    QList<int> numbers;
    for (const QByteArray& word : process.readAllStandardOutput().trimmed().split(' '))
        numbers.append(word.toInt());
    return numbers;
}

// Clicks a button and answers the dialogs it opens, in order.
const QString invalidFormat = QStringLiteral("The file has an invalid format.");
// Set only in the child process of the full-disk tests, where its value is the suffix of the
// editor to save from.
constexpr const char* kFullDiskVariable = "KORVA_FULL_DISK_EDITOR";

} // namespace

// Every test builds its own fixture, so neither values nor report counts carry over from one test
// to the next; only the loaded plug-ins are shared.
class TonalEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    // Group names and titles do not follow from the editor's name, so each row spells them out:
    // the group of the hue and saturation form is groupThreshold, and its title is Levels.
    void formsCarryTheirTitles_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("title");
        QTest::newRow("levels") << "levels"
                                << "groupLevels"
                                << "Levels Adjustements";
        QTest::newRow("alphalevels") << "alphalevels"
                                     << "groupAlphaLevels"
                                     << "Alpha Levels Adjustements";
        QTest::newRow("brightnesscontrast") << "brightnesscontrast"
                                            << "groupLevels"
                                            << "Levels";
        QTest::newRow("huesaturation") << "huesaturation"
                                       << "groupThreshold"
                                       << "Levels";
    }
    void formsCarryTheirTitles()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, group);
        QFETCH(QString, title);
        // Nothing is loaded or attached, so the titles have to come from the form itself.
        Editor e(suffix);
        auto* box = e.widget->findChild<QGroupBox*>(group);
        QVERIFY(box);
        QCOMPARE(box->title(), title);
        QCOMPARE(e.widget->windowTitle(), QStringLiteral("Form"));
    }

    // Each edit is shown on both controls of its pair and reported once.
    void brightnessContrastReportsEveryStep()
    {
        Editor e("brightnesscontrast");
        // The first word is the length of the block in bytes, here 4 words of 4. Negative settings
        // are stored as the 32-bit pattern of the signed number, hence the casts.
        e.load(words({16, 1, 20, quint32(-50)}));
        e.attach();
        // Attaching sets the controls from the block, and that must not count as an edit.
        QCOMPARE(e.spy.count(), 0);
        QCOMPARE(e.block(), words({16, 1, 20, quint32(-50)}));
        QCOMPARE(e.child<QSpinBox>("mSpinBrightness")->value(), 20);
        QCOMPARE(e.child<QSlider>("mSliderContrast")->value(), -50);

        e.spy.clear();
        // The slider sets the spin box, whose own change signal could come back as a second edit;
        // a count of 1 shows that it does not.
        e.child<QSlider>("mSliderBrightness")->setValue(-70);
        QCOMPARE(e.spy.count(), 1);
        QCOMPARE(e.child<QSpinBox>("mSpinBrightness")->value(), -70);
        e.child<QSpinBox>("mSpinContrast")->setValue(33);
        QCOMPARE(e.spy.count(), 2);
        QCOMPARE(e.block(), words({16, 1, quint32(-70), 33}));
        QCOMPARE(e.child<QSlider>("mSliderContrast")->maximum(), 100);
        QCOMPARE(e.child<QSpinBox>("mSpinBrightness")->minimum(), -100);

        // Detached, the controls still move together; nothing changes.
        e.editor->setTransformation(nullptr);
        // Clearing after the detach leaves the spy to count only what the slider movement causes.
        e.spy.clear();
        e.child<QSlider>("mSliderBrightness")->setValue(5);
        QCOMPARE(e.child<QSpinBox>("mSpinBrightness")->value(), 5);
        QCOMPARE(e.spy.count(), 0);
        QCOMPARE(e.block(), words({16, 1, quint32(-70), 33}));
    }

    // Attaching changes nothing; the colourise switch keeps both pairs.
    void hueSaturationModesKeepTheirValues()
    {
        Editor e("huesaturation");
        // After the length and the second word come the colourise switch, then hue, saturation and
        // lightness, then the hue and saturation used while colourising.
        const QByteArray stored = words({32, 1, 0, quint32(-90), 40, quint32(-20), 300, 80});
        e.load(stored);
        e.attach();
        QCOMPARE(e.block(), stored);
        QCOMPARE(e.spy.count(), 0);
        auto* hue = e.child<QSlider>("mSliderHue");
        auto* hueSpin = e.child<QSpinBox>("mSpinHue");
        auto* saturation = e.child<QSlider>("mSliderSaturation");
        auto* colorize = e.child<QCheckBox>("mCheckColorize");
        QCOMPARE(hue->value(), -90);
        QCOMPARE(hueSpin->value(), -90);
        QCOMPARE(hueSpin->suffix(), QString(QChar(0x00BA)));
        QCOMPARE(saturation->value(), 40);
        QCOMPARE(e.child<QSpinBox>("mSpinLightness")->value(), -20);

        // A check box reacts only to clicks on its indicator or label, so the click is aimed near
        // the left edge; the middle of a wide box could miss.
        QTest::mouseClick(colorize, Qt::LeftButton, Qt::NoModifier, QPoint(6, colorize->height() / 2));
        QVERIFY(colorize->isChecked());
        // Switching changes the ranges and values of several controls, yet it has to arrive as one
        // report, and the block may differ in the switch alone.
        QCOMPARE(e.spy.count(), 1);
        QCOMPARE(e.block(), words({32, 1, 1, quint32(-90), 40, quint32(-20), 300, 80}));
        QCOMPARE(hue->minimum(), 0);
        QCOMPARE(hue->maximum(), 360);
        QCOMPARE(hue->value(), 300);
        QCOMPARE(hueSpin->value(), 300);
        QCOMPARE(saturation->value(), 80);
        QCOMPARE(saturation->tickInterval(), 50);
        auto* result = e.child<HslFrame>("mResultFrame");
        QVERIFY(result);
        QCOMPARE(result->mode(), int(HslFrame::SolidColor));
        QCOMPARE(result->hue(), 300);
        // A saturation of 80 percent on a scale up to 255 is 204.
        QCOMPARE(result->saturation(), 204);
        QCOMPARE(result->lightness(), 103);

        colorize->setChecked(false);
        QCOMPARE(e.spy.count(), 2);
        // Going there and back restores the stored bytes, so moving the controls between modes has
        // not written one pair over the other.
        QCOMPARE(e.block(), stored);
        // The colourise range starts at 0 and a slider clamps its value, so -90 can appear only if
        // the range is switched back before the value is set.
        QCOMPARE(hue->value(), -90);
        QCOMPARE(saturation->tickInterval(), 100);
        QCOMPARE(result->mode(), int(HslFrame::HueSpectrum));
        QCOMPARE(result->hue(), 90);
        QCOMPARE(result->saturation(), 255);

        // The controls edit the pair of the mode shown.
        e.spy.clear();
        // Goes to the first hue, as colourise is off. The 10 and the 5 entered after the switch go
        // to the second pair, which leaves 45, 40, -20, 10, 5 in the block.
        hue->setValue(45);
        QCOMPARE(e.spy.count(), 1);
        colorize->setChecked(true);
        hueSpin->setValue(10);
        e.child<QSpinBox>("mSpinSaturation")->setValue(5);
        QCOMPARE(e.block(), words({32, 1, 1, 45, 40, quint32(-20), 10, 5}));
        QCOMPARE(e.child<HslFrame>("mReferenceFrame")->saturation(), 255);
    }

    void levelsEditorShowsTheSelectedChannel()
    {
        Editor e("levels");
        // Only the second channel differs from the defaults. That is the one mRadioR selects, and
        // mRadioB selects the fourth.
        const QByteArray stored
            = words({88, 1}) + identity + levelsFields({0.25f, 0.75f, 2.5f, 1.0f, 0.0f}) + identity + identity;
        e.load(stored);
        e.attach();
        QCOMPARE(e.spy.count(), 0); // channel 0 shows the defaults already
        auto* input = e.child<InputLevelsWidget>("mWidgetInputLevels");
        auto* output = e.child<OutputLevelsWidget>("mWidgetOutputLevels");
        QVERIFY(input && output);
        QCOMPARE(input->units(), InputLevelsWidget::UnitLevels);

        e.child<QRadioButton>("mRadioR")->setChecked(true);
        QCOMPARE(e.spy.count(), 0); // the editors' reports store what is held
        // Showing another channel sets five values in the two widgets; the block staying the same
        // shows that none of them was written to the channel shown before.
        QCOMPARE(e.block(), stored);
        QCOMPARE(input->blackPoint(), 0.25);
        QCOMPARE(input->gammaCorrection(), 2.5);
        QCOMPARE(output->blackPoint(), 1.0);

        // An edit goes to the selected channel only.
        e.spy.clear();
        output->setValues(0.5, 0.0);
        QCOMPARE(e.spy.count(), 1); // the white point was 0 already
        QCOMPARE(e.block(),
                 words({88, 1}) + identity + levelsFields({0.25f, 0.75f, 2.5f, 0.5f, 0.0f}) + identity + identity);
        // The red edit stays in place while the input values go to the last channel, whose output
        // values keep their defaults of 0 and 1.
        e.child<QRadioButton>("mRadioB")->setChecked(true);
        input->setValues(0.1, 0.9, 0.5);
        QCOMPARE(e.block(),
                 words({88, 1}) + identity + levelsFields({0.25f, 0.75f, 2.5f, 0.5f, 0.0f}) + identity
                     + levelsFields({0.1f, 0.9f, 0.5f, 0.0f, 1.0f}));
    }

    void alphaLevelsEditorReportsEachChange()
    {
        Editor e("alphalevels");
        const QByteArray stored = words({28, 1}) + levelsFields({0.25f, 0.75f, 2.5f, 1.0f, 0.0f});
        e.load(stored);
        e.attach();
        QCOMPARE(e.spy.count(), 0);
        QCOMPARE(e.block(), stored);
        e.spy.clear();
        e.child<InputLevelsWidget>("mWidgetInputLevels")->setValues(0.0, 1.0, 1.0);
        // Black, white and gamma all differ from the stored 0.25, 0.75 and 2.5, and each is
        // reported on its own.
        QCOMPARE(e.spy.count(), 3);
        QCOMPARE(e.block(), words({28, 1}) + levelsFields({0.0f, 1.0f, 1.0f, 1.0f, 0.0f}));
    }

    void levelsFileRoundTrip_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("levels") << "levels";
        QTest::newRow("alphalevels") << "alphalevels";
    }
    void levelsFileRoundTrip()
    {
        QFETCH(QString, suffix);
        // The alpha editor holds one channel and the levels editor four, but both write a file of
        // the same length.
        const bool alpha = suffix == "alphalevels";
        QTemporaryDir dir;
        const QString path = dir.filePath("saved.alv");
        Editor e(suffix);
        // Picked to show rounding and limits: 0.992 * 255 = 252.96 is stored as 253, and a gamma
        // of 10 is stored as 999 instead of 1000.
        const QByteArray first = levelsFields({0.992f, 1.0f, 10.0f, 0.2f, 0.6f});
        const QByteArray red = levelsFields({0.5f, 0.6f, 0.1f, 1.0f, 0.0f});
        e.load(alpha ? words({28, 1}) + first : words({88, 1}) + first + red + identity + identity);
        e.attach();
        pressAnswering(e.child<QPushButton>("mButtonSave"), {chooseFile(path)});
        const QList<int> numbers = readAlvWithPython(path);
        QCOMPARE(numbers.size(), 146);
        QCOMPARE(QFile(path).size(), qint64(292));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Looks at the raw bytes as well, so the high byte of the version is seen to come first
        // without relying on the Python reader.
        QCOMPARE(file.read(2), QByteArray("\x00\x02", 2));
        // The version followed by the first record: 0.2 * 255 = 51, 0.6 * 255 = 153, and the gamma
        // at the end.
        QCOMPARE(numbers.mid(0, 6), QList<int>({2, 253, 255, 51, 153, 999}));
        // The number of records that come from the block. From there to the 29th each record has
        // to be neutral.
        const int fillers = alpha ? 1 : 4;
        if (!alpha)
            QCOMPARE(numbers.mid(6, 5), QList<int>({128, 153, 255, 0, 10}));
        for (int r = fillers; r < 29; ++r)
            QCOMPARE(numbers.mid(1 + 5 * r, 5), QList<int>({0, 255, 0, 255, 100}));

        // Read back into a default transformation: nearest 1/255 and 1/100.
        Editor back(suffix);
        back.attach();
        pressAnswering(back.child<QPushButton>("mButtonLoad"), {chooseFile(path)});
        // Loading a file changes several fields at once but is reported as one edit.
        QCOMPARE(back.spy.count(), 1);
        // Shows what the file format loses: gamma 10 returns as 9.99, and 253 / 255 = 0.9922 comes
        // back as 0.992, the highest input black seen in these tests.
        const QByteArray firstBack = levelsFields({0.992f, 1.0f, 9.99f, 51.0f / 255.0f, 153.0f / 255.0f});
        // 0.5 does not return exactly, because 127.5 was rounded up to 128 and 128 / 255 is
        // 0.50196.
        const QByteArray redBack = levelsFields({128.0f / 255.0f, 153.0f / 255.0f, 0.1f, 1.0f, 0.0f});
        QCOMPARE(back.block(),
                 alpha ? words({28, 1}) + firstBack : words({88, 1}) + firstBack + redBack + identity + identity);
        // The block keeps gamma as a float, so the expected value is widened from 9.99f; the
        // double 9.99 differs too much for QCOMPARE.
        QCOMPARE(back.child<InputLevelsWidget>("mWidgetInputLevels")->gammaCorrection(), double(9.99f));
    }

    // Files from an independent writer load as written; short ones and other
    // versions are refused with the message and change nothing.
    void levelsFilesFromAnotherWriter()
    {
        QTemporaryDir dir;
        // The second record has its input black above its input white and a gamma of 0.05, the
        // third has swapped output values and the largest gamma, and the fourth divides evenly.
        const QList<QList<int>> records
            = {{10, 200, 30, 220, 150}, {255, 0, 0, 255, 5}, {0, 255, 255, 0, 1000}, {51, 102, 0, 255, 37}};
        const QString whole = dir.filePath("whole.alv");
        const QString longer = dir.filePath("longer.alv");
        const QString shorter = dir.filePath("shorter.alv");
        const QString version3 = dir.filePath("version3.alv");
        QVERIFY(writeAlvWithPython(whole, 2, records));
        QVERIFY(writeAlvWithPython(longer, 2, records, 8));
        // One byte short of 292, the smallest cut that makes a file incomplete.
        QVERIFY(writeAlvWithPython(shorter, 2, records, 0, 291));
        QVERIFY(writeAlvWithPython(version3, 3, records));
        QCOMPARE(QFile(longer).size(), qint64(300));
        QCOMPARE(QFile(shorter).size(), qint64(291));

        // Values out of range are brought in rather than refused: input black 255 becomes 0.992,
        // the white below it 1.0, and gamma 0.05 becomes 0.1. Swapped output values are kept as
        // they are.
        const QByteArray expected = words({88, 1})
            + levelsFields({10.0f / 255.0f, 200.0f / 255.0f, 1.5f, 30.0f / 255.0f, 220.0f / 255.0f})
            + levelsFields({0.992f, 1.0f, 0.1f, 0.0f, 1.0f}) + levelsFields({0.0f, 1.0f, 10.0f, 1.0f, 0.0f})
            + levelsFields({0.2f, 0.4f, 0.37f, 0.0f, 1.0f});
        // The 8 bytes after the last record are ignored, so both files have to give the same
        // block.
        for (const QString& path : {whole, longer}) {
            Editor e("levels");
            e.attach();
            pressAnswering(e.child<QPushButton>("mButtonLoad"), {chooseFile(path)});
            QCOMPARE(e.block(), expected);
            QCOMPARE(e.spy.count(), 1);
        }
        // Alpha levels takes record 1 of the same file.
        Editor alpha("alphalevels");
        alpha.attach();
        pressAnswering(alpha.child<QPushButton>("mButtonLoad"), {chooseFile(whole)});
        // Skips the 8 leading bytes of the levels block and takes the 20 bytes of its first
        // channel.
        QCOMPARE(alpha.block(), words({28, 1}) + expected.mid(8, 20));

        // The message keeps its sentence and names the file and what is wrong.
        const QList<QPair<QString, QString>> refused
            = {{shorter, QStringLiteral("cut short at byte 291")}, {version3, QStringLiteral("not a levels file")}};
        for (const auto& [path, problem] : refused) {
            Editor e("levels");
            e.attach();
            QString message, title;
            pressAnswering(e.child<QPushButton>("mButtonLoad"), {chooseFile(path), readMessage(&message, &title)});
            QCOMPARE(message, invalidFormat + QStringLiteral("\n\n") + path + QStringLiteral(": ") + problem);
            QVERIFY(title.isEmpty());
            QCOMPARE(e.block(), words({88, 1}) + identity + identity + identity + identity);
            // A refused file causes no change report, and the block still holds the four default
            // channels.
            QCOMPARE(e.spy.count(), 0);
        }
    }

    // A full disk, in a child process whose files cannot grow past 100
    // bytes: the message, and the file from before kept.
    void levelsFileOnAFullDisk_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("levels") << "levels";
        QTest::newRow("alphalevels") << "alphalevels";
    }
    void levelsFileOnAFullDisk()
    {
        QFETCH(QString, suffix);
        // The child process carries this variable, so the skip keeps it from starting child
        // processes of its own.
        if (qEnvironmentVariableIsSet(kFullDiskVariable))
            QSKIP("the parent process of the full-disk saves");
        QByteArray output;
        QVERIFY2(korvatest::runInChildProcess("levelsFileSavedOnAFullDisk", kFullDiskVariable, suffix, &output),
                 output.constData());
    }
    void levelsFileSavedOnAFullDisk()
    {
        // Takes the suffix from the environment, not from a data row, because the parent passes it
        // that way.
        const QString suffix = qEnvironmentVariable(kFullDiskVariable);
        if (suffix.isEmpty())
            QSKIP("runs in the processes of levelsFileOnAFullDisk");
        QTemporaryDir dir;
        const QString target = dir.filePath("kept.alv");
        // The file already there is a complete one, so the save has something to replace when it
        // fails.
        QVERIFY(writeAlvWithPython(target, 2, {{10, 200, 30, 220, 150}}));
        Editor e(suffix);
        e.attach();
        QString message;
        // A levels file needs 292 bytes, so a limit of 100 stops the write partway.
        saveOnAFullDisk(e.child<QPushButton>("mButtonSave"), target, 100, &message);
        // EFBIG is the system's error for a file that would grow past the allowed size; the
        // message has to carry its text after the path.
        QCOMPARE(message,
                 QStringLiteral("An unexpected error has happen while saving the file to disk.\n\n") + target
                     + QStringLiteral(": ") + korvatest::systemReason(EFBIG));
    }

    // "mine" typed in the save dialog is written as the file type's own name
    // and reads back into the same plug-in; the load dialog then starts in
    // the folder of that file, and the other kind's dialog does not.
    void suffixlessNamesGetTheFileType_data()
    {
        // Each editor is paired with one that uses the other file type and the same kind of
        // channel, so the last check compares folders across file types.
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("written");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("otherKind");
        QTest::newRow("curves") << "curves"
                                << "mine.acv" << qint64(44) << "levels";
        QTest::newRow("alphacurves") << "alphacurves"
                                     << "mine.acv" << qint64(14) << "alphalevels";
        QTest::newRow("levels") << "levels"
                                << "mine.alv" << qint64(292) << "curves";
        QTest::newRow("alphalevels") << "alphalevels"
                                     << "mine.alv" << qint64(292) << "alphacurves";
    }
    void suffixlessNamesGetTheFileType()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, written);
        QFETCH(qint64, size);
        QFETCH(QString, otherKind);
        QTemporaryDir dir;
        Editor e(suffix);
        e.attach();
        pressAnswering(e.child<QPushButton>("mButtonSave"), {chooseFile(dir.filePath("mine"))});
        // The list must hold this one name, so a file called plain "mine" left beside it would
        // fail as well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(QFileInfo(dir.filePath(written)).size(), size);

        // Builds a dialog handler that notes the folder the dialog opened in before it answers.
        // With an empty path it cancels, otherwise it chooses the file. It keeps only a pointer to
        // folder, which has to outlive the dialog.
        const auto startFolder = [](QString* folder, const QString& path) -> ModalAnswerer::Handler {
            return [folder, path](QDialog* dialog) {
                *folder = qobject_cast<QFileDialog*>(dialog)->directory().canonicalPath();
                path.isEmpty() ? dialog->reject() : chooseFile(path)(dialog);
            };
        };
        QString folder;
        e.spy.clear();
        pressAnswering(e.child<QPushButton>("mButtonLoad"), {startFolder(&folder, dir.filePath(written))});
        // Both sides are canonical paths, so a temporary folder reached through a symbolic link
        // still compares equal.
        QCOMPARE(folder, QDir(dir.path()).canonicalPath());
        QCOMPARE(e.spy.count(), 0); // the file holds what the editor shows

        Editor other(otherKind);
        other.attach();
        // The empty path makes the handler cancel, so nothing is loaded and only the start folder
        // is learnt.
        pressAnswering(other.child<QPushButton>("mButtonLoad"), {startFolder(&folder, QString())});
        QVERIFY(!folder.isEmpty());
        // Until the second dialog opens, folder still holds the path from the first one, so this
        // also fails if that dialog never appeared.
        QVERIFY(folder != QDir(dir.path()).canonicalPath());
    }

    void levelsFileButtonsNeedATransformation()
    {
        // Without a transformation the buttons open nothing.
        Editor detached("levels");
        // Has to exist before the first click, or a dialog opened by it would wait for an answer.
        modalanswers::ModalCounter dialogs;
        // A dialog would be modal: click() returns only once the counter has
        // closed it, so the count is final when the clicks return.
        detached.child<QPushButton>("mButtonLoad")->click();
        detached.child<QPushButton>("mButtonSave")->click();
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(detached.spy.count(), 0);
    }
};

// As the class is declared in this source file, its moc output has to be included below it.
KORVA_TEST_MAIN(TonalEditorsTest)
#include "tst_tonaleditors.moc"
