/*
 * Drives the curve plug-ins from outside: a test builds a parameter block or an ".acv" file byte
 * by byte, hands it to a transformation or its editor, and compares the saved block, the signals
 * or the pixels that come out. curveWords and curvesBlock make the blocks and acvBytes the files,
 * while sampledTable runs curveValue over 256 samples to predict what a curve does to rampImage.
 * The plug-ins have to be loaded before a transformation can be created, which initTestCase does
 * once for all tests. The full-disk test is split between a parent and a child process, told apart
 * by an environment variable.
 */
#include "editorfixture.h"
#include "modalanswerer.h"
#include "systemreason.h"
#include "testsupport.h"

#include "interpolation/splineinterpolator.h"
#include "testmain.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace filterplugintest;
using namespace modalanswers;

namespace {

using Knots = QVector<QPointF>;

// One curve as a block stores it: mode, knot count, then x and y of each knot as 32-bit floats.
// That is 8 + 8 n bytes, so 24 for two knots.
QByteArray curveWords(int mode, const Knots& knots)
{
    QByteArray bytes = words({quint32(mode), quint32(knots.size())});
    for (const QPointF& knot : knots)
        bytes += words({floatBits(float(knot.x())), floatBits(float(knot.y()))});
    return bytes;
}

// The size word covers its own header: four curves of two knots give 8 + 4 * 24 = 104. The curves
// go in the order RGB, red, green, blue.
QByteArray curvesBlock(const QVector<QPair<int, Knots>>& curves)
{
    QByteArray fields;
    for (const auto& curve : curves)
        fields += curveWords(curve.first, curve.second);
    return words({quint32(8 + fields.size()), 1}) + fields;
}

const Knots identity = {QPointF(0, 0), QPointF(1, 1)};

// The curve's value as the Part defines the two piecewise kinds, written
// out here apart from the shared library: a step holds the y of the last
// knot not beyond x, a line joins neighbouring knots; outside the knots the
// end values hold.
double curveValue(int mode, const Knots& knots, double x)
{
    // Needs at least one knot, with x ascending.
    if (x < knots.first().x())
        return knots.first().y();
    // Together with the test above this leaves x strictly before the last knot, which is what
    // keeps knots[i + 1] in range in the loop below.
    if (x >= knots.last().x())
        return knots.last().y();
    int i = 0;
    // A knot exactly at x is passed, so a step takes its new value at the knot itself.
    while (knots[i + 1].x() <= x)
        ++i;
    if (mode == 0)
        return knots[i].y();
    // The divisor cannot be 0, since knots[i].x() <= x < knots[i + 1].x(). For the knots (0.4,
    // 0.93) and (0.8, 0.3), x = 0.6 gives t = 0.5 and a value of 0.615.
    const double t = (x - knots[i].x()) / (knots[i + 1].x() - knots[i].x());
    return knots[i].y() + t * (knots[i + 1].y() - knots[i].y());
}

// Sampled at the running sum x += 1/255 from 0, entry round(255 x).
std::array<int, 256> sampledTable(int mode, const Knots& knots)
{
    std::array<int, 256> table{};
    double x = 0.0;
    // The sum is kept as a sum and not replaced by i / 255, because its rounding error decides on
    // which side of a knot a sample falls. With a flat curve from (0, 0) to (1, 1), whether the
    // last sample reaches 1 makes entry 255 either 0 or 255.
    for (int i = 0; i < 256; ++i) {
        const double y = curveValue(mode, knots, x);
        // Clamped before the conversion: knots far outside 0..1 give values
        // no int holds.
        table[size_t(std::clamp(std::round(x * 255), 0.0, 255.0))] = int(std::clamp(std::round(255 * y), 0.0, 255.0));
        x += 1.0 / 255.0;
    }
    return table;
}

// Every level in every channel, with alphas that differ from the colours.
QImage rampImage()
{
    QImage image(256, 1, QImage::Format_ARGB32);
    auto* row = reinterpret_cast<quint32*>(image.scanLine(0));
    // 7 and 13 are odd, so their multiples modulo 256 run through all levels without a repeat.
    // Column 100 holds alpha 155, red 100, green 188 and blue 20; a table applied to the wrong
    // channel therefore shows.
    for (quint32 i = 0; i < 256; ++i)
        row[i] = (255 - i) << 24 | i << 16 | ((i * 7) & 0xFF) << 8 | ((i * 13) & 0xFF);
    return image;
}

// An ".acv" file of 16-bit words, high byte first: version, curve count, then each curve's point
// count and points. One curve of two points makes 14 bytes, four make 44. A count of 0 or more
// replaces the true number of curves, so that a header can contradict its records.
QByteArray acvBytes(const QVector<QVector<QPair<int, int>>>& curves, int version = 4, int count = -1)
{
    QByteArray bytes;
    // Negative values go out in two's complement: -5 becomes FF FB.
    auto put = [&bytes](int value) {
        bytes.append(char((value >> 8) & 0xFF));
        bytes.append(char(value & 0xFF));
    };
    put(version);
    put(count < 0 ? curves.size() : count);
    for (const auto& points : curves) {
        put(points.size());
        for (const auto& point : points) {
            put(point.first); // output
            put(point.second); // input
        }
    }
    return bytes;
}

using Editor = EditorFixture;

// Set in the child process alone, where its value names the plug-in to test.
constexpr const char* kFullDiskVariable = "KORVA_FULL_DISK_EDITOR";

} // namespace

// The curves and alpha curves plug-ins: tables against the sampling written
// out here, blocks, hostile blocks, ".acv" files and the editors.
class CurvePluginsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void defaultBlocks()
    {
        auto curves = createTransformation("curves");
        QCOMPARE(savedBlock(curves.get()), curvesBlock({{3, identity}, {3, identity}, {3, identity}, {3, identity}}));
        // The same start as plain bytes, apart from the helpers above: size 0x68 = 104, version 1,
        // mode 3, two knots.
        QCOMPARE(savedBlock(curves.get()).left(16),
                 QByteArray::fromHex("680000000100000003000000"
                                     "02000000"));
        // One curve in place of four: 8 + 24 = 32 bytes.
        auto alpha = createTransformation("alphacurves");
        QCOMPARE(savedBlock(alpha.get()), words({32, 1}) + curveWords(3, identity));
    }

    void tablesFollowTheSampling_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Knots>("knots");
        // Rows with mode 2 or 3 must keep to two knots, because the expected table treats those
        // modes as straight lines.
        QTest::newRow("flat default") << 0 << identity;
        QTest::newRow("flat steps") << 0 << Knots{QPointF(0, 0.2), QPointF(0.5, 0.8)};
        QTest::newRow("linear inverse") << 1 << Knots{QPointF(0, 1), QPointF(1, 0)};
        QTest::newRow("linear three") << 1 << Knots{QPointF(0.1, 0.05), QPointF(0.4, 0.93), QPointF(0.8, 0.3)};
        QTest::newRow("smooth two knots are a line") << 3 << Knots{QPointF(0.2, 0), QPointF(0.6, 1)};
        QTest::newRow("mode 2 as smooth") << 2 << Knots{QPointF(0, 0.5), QPointF(1, 0.25)};
        QTest::newRow("linear far outside the scale") << 1 << Knots{QPointF(0, 1e7), QPointF(1, -1e7)};
        QTest::newRow("flat far outside the scale") << 0 << Knots{QPointF(0, -3e9), QPointF(0.5, 3e9)};
    }
    void tablesFollowTheSampling()
    {
        QFETCH(int, mode);
        QFETCH(Knots, knots);
        const int kind = mode == 2 || mode == 3 ? 1 : mode; // two-knot cubic curves are lines
        // The prediction has to start from the same rounded numbers: 0.1 is not quite the same in
        // single and double precision, and a level close to a half could round the other way.
        Knots stored; // as the block holds them, in single precision
        for (const QPointF& knot : knots)
            stored.append(QPointF(double(float(knot.x())), double(float(knot.y()))));
        const std::array<int, 256> table = sampledTable(kind, stored);
        const QImage input = rampImage();

        // As the RGB curve, with the colour curves linear identities.
        auto curves = createTransformation("curves");
        const QByteArray block = curvesBlock({{mode, knots}, {1, identity}, {1, identity}, {1, identity}});
        QCOMPARE(loadBlock(curves.get(), block), block.size());
        // The mode comes back as stored, also for mode 2, which behaves as 3.
        QCOMPARE(savedBlock(curves.get()), block);
        std::unique_ptr<QImage> result = applyTo(curves.get(), input);
        // The RGB curve acts on the three colours through one table and leaves alpha alone.
        for (int i = 0; i < 256; ++i) {
            const quint32 in = pixelAt(input, i, 0);
            const quint32 out = pixelAt(*result, i, 0);
            QCOMPARE(out >> 24, in >> 24);
            QCOMPARE(int(qRed(out)), table[size_t(qRed(in))]);
            QCOMPARE(int(qGreen(out)), table[size_t(qGreen(in))]);
            QCOMPARE(int(qBlue(out)), table[size_t(qBlue(in))]);
        }

        // As the red curve: red passes its own curve, then the RGB one.
        const QByteArray redBlock
            = curvesBlock({{1, {QPointF(0, 1), QPointF(1, 0)}}, {mode, knots}, {3, identity}, {3, identity}});
        QCOMPARE(loadBlock(curves.get(), redBlock), redBlock.size());
        result = applyTo(curves.get(), input);
        // The RGB curve is an inversion here, so it turns the red curve's result v into 255 - v.
        // The other order would look up table[255 - red]: for the row "linear three", red 0 has to
        // give 255 - 13 = 242 and not 77.
        for (int i = 0; i < 256; ++i)
            QCOMPARE(int(qRed(pixelAt(*result, i, 0))), 255 - table[size_t(qRed(pixelAt(input, i, 0)))]);

        auto alpha = createTransformation("alphacurves");
        // Header 8, mode and count 8, then 8 for each knot.
        QCOMPARE(loadBlock(alpha.get(), words({quint32(16 + 8 * knots.size()), 1}) + curveWords(mode, knots)),
                 16 + 8 * knots.size());
        result = applyTo(alpha.get(), input);
        for (int i = 0; i < 256; ++i) {
            const quint32 in = pixelAt(input, i, 0);
            // The colours stay even where the curve takes alpha to 0.
            QCOMPARE(pixelAt(*result, i, 0) & 0xFFFFFFu, in & 0xFFFFFFu);
            QCOMPARE(int(pixelAt(*result, i, 0) >> 24), table[size_t(in >> 24)]);
        }
    }

    // Curves nobody could edit (no knots, or two at one x) are the
    // identity, not a black glyph, and the editor attaches cleanly to them.
    // Counts that the block cannot hold are among the hostile blocks.
    void unusableCurves_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("no knots") << words({16, 1, 1, 0});
        // Both knots lie at x = 0, with y 0 and 1; a line between them would divide by zero.
        QTest::newRow("equal x") << words({32, 1, 1, 2, 0, 0, 0, floatBits(1.0f)});
        QTest::newRow("one knot") << words({24, 1, 3, 1, 0, floatBits(0.5f)});
    }
    void unusableCurves()
    {
        QFETCH(QByteArray, block);
        auto alpha = createTransformation("alphacurves");
        // An inversion is loaded first, so the identity found below has to come from the second
        // block and not from the defaults.
        loadBlock(alpha.get(), words({32, 1}) + curveWords(1, {QPointF(0, 1), QPointF(1, 0)}));
        // The block is consumed whole: its layout is sound, it is the curve in it that cannot be
        // used.
        QCOMPARE(loadBlock(alpha.get(), block), block.size());
        const QImage input = rampImage();
        const std::unique_ptr<QImage> result = applyTo(alpha.get(), input);
        QCOMPARE(*result, input);
        // Declared after the transformation, so the editor is destroyed first and does not outlive
        // what it was given.
        Editor editor("alphacurves");
        editor.editor->setTransformation(alpha.get());
    }

    void acvFilesRoundTrip()
    {
        QTemporaryDir folder;
        const QString curvesFile = folder.filePath("default.acv");
        {
            Editor editor("curves");
            editor.editor->setTransformation(editor.transformation.get());
            pressAnswering(editor.child<QPushButton>("mButtonSave"), {chooseFile(curvesFile)});
        }
        // Version 4 and four curves, each with two points: 0 at 0 and 255 at 255.
        QByteArray expected = QByteArray::fromHex("00040004");
        for (int i = 0; i < 4; ++i)
            expected += QByteArray::fromHex("00020000000000FF00FF");
        QCOMPARE(korvatest::readFile(curvesFile), expected);

        const QString alphaFile = folder.filePath("alpha.acv");
        Editor alpha("alphacurves");
        alpha.editor->setTransformation(alpha.transformation.get());
        pressAnswering(alpha.child<QPushButton>("mButtonSave"), {chooseFile(alphaFile)});
        // The alpha curves write a count of 1, so their file has 14 bytes in place of 44.
        QCOMPARE(korvatest::readFile(alphaFile), QByteArray::fromHex("0004000100020000000000FF00FF"));

        // The alpha curves take the first curve of a curves file.
        QVERIFY(korvatest::writeFile(
            folder.filePath("four.acv"),
            acvBytes({{{255, 0}, {0, 255}}, {{0, 0}, {255, 255}}, {{0, 0}, {255, 255}}, {{0, 0}, {255, 255}}})));
        // Attaching and saving came before; the count below is to cover the load alone.
        alpha.spy.clear();
        pressAnswering(alpha.child<QPushButton>("mButtonLoad"), {chooseFile(folder.filePath("four.acv"))});
        QCOMPARE(alpha.spy.count(), 1);
        // A file's points hold the output first. {255, 0} is level 255 at input 0, hence the knot
        // (0, 1). The curve ends up in mode 3.
        QCOMPARE(savedBlock(alpha.transformation.get()),
                 words({32, 1}) + curveWords(3, {QPointF(0, 1), QPointF(1, 0)}));
    }

    // A full disk, in a child process whose files cannot grow past 8 bytes:
    // the message, and the file from before kept.
    void acvFileOnAFullDisk_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("curves") << "curves";
        QTest::newRow("alphacurves") << "alphacurves";
    }
    void acvFileOnAFullDisk()
    {
        QFETCH(QString, suffix);
        // The child runs with the variable set. Without this skip it could start children of its
        // own.
        if (qEnvironmentVariableIsSet(kFullDiskVariable))
            QSKIP("the parent process of the full-disk saves");
        QByteArray output;
        QVERIFY2(korvatest::runInChildProcess("acvFileSavedOnAFullDisk", kFullDiskVariable, suffix, &output),
                 output.constData());
    }
    void acvFileSavedOnAFullDisk()
    {
        const QString suffix = qEnvironmentVariable(kFullDiskVariable);
        // In an ordinary run the variable is not set and there is nothing to do here; the parent
        // test starts this one by name.
        if (suffix.isEmpty())
            QSKIP("runs in the processes of acvFileOnAFullDisk");
        QTemporaryDir folder;
        const QString target = folder.filePath("kept.acv");
        // The earlier file has 14 bytes, so it is written before saveOnAFullDisk gets its limit of
        // 8.
        QVERIFY(korvatest::writeFile(target, acvBytes({{{0, 255}, {255, 0}}})));
        Editor editor(suffix);
        editor.editor->setTransformation(editor.transformation.get());
        QString message;
        saveOnAFullDisk(editor.child<QPushButton>("mButtonSave"), target, 8, &message);
        // EFBIG is the system's error for a file that grows past the limit of its process, which
        // stands in for the full disk.
        QCOMPARE(message,
                 QStringLiteral("An unexpected error has happen while saving the file to disk.\n\n") + target
                     + QStringLiteral(": ") + korvatest::systemReason(EFBIG));
    }

    // Files written here byte by byte: how many curves are read and what
    // the curves become.
    void acvFilesLoadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("block");
        // Pairs of output and input, so inverse puts 255 at input 0 and matches the knots in
        // inverted.
        const QVector<QPair<int, int>> line = {{0, 0}, {255, 255}};
        const QVector<QPair<int, int>> inverse = {{255, 0}, {0, 255}};
        const Knots inverted = {QPointF(0, 1), QPointF(1, 0)};
        // A file of one curve is at least as long as four two-point curves;
        // what follows its records is not read.
        QTest::newRow("one curve") << acvBytes({inverse}) + QByteArray(30, '\x7f')
                                   << curvesBlock({{3, inverted}, {3, identity}, {3, identity}, {3, identity}});
        // The first four curves are taken and the other three ignored.
        QTest::newRow("seven curves") << acvBytes({line, inverse, line, inverse, inverse, inverse, inverse})
                                      << curvesBlock({{3, identity}, {3, inverted}, {3, identity}, {3, inverted}});
        // Both numbers are brought into 0 to 255: output 300 becomes 255 and input -5 becomes 0,
        // which gives the knot (0, 1).
        QTest::newRow("clamped point") << acvBytes({{{300, -5}, {0, 255}}}) + QByteArray(30, '\0')
                                       << curvesBlock({{3, inverted}, {3, identity}, {3, identity}, {3, identity}});
    }
    void acvFilesLoadAsWritten()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, block);
        QTemporaryDir folder;
        QVERIFY(korvatest::writeFile(folder.filePath("curves.acv"), file));
        Editor editor("curves");
        editor.editor->setTransformation(editor.transformation.get());
        editor.spy.clear();
        pressAnswering(editor.child<QPushButton>("mButtonLoad"), {chooseFile(folder.filePath("curves.acv"))});
        // A load replaces several curves but reports a single change.
        QCOMPARE(editor.spy.count(), 1);
        QCOMPARE(savedBlock(editor.transformation.get()), block);
    }

    // The message keeps its sentence and names the file and what is wrong.
    void badAcvFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("problem");
        const QVector<QPair<int, int>> line = {{0, 0}, {255, 255}};
        const QString invalid = QStringLiteral("The file has an invalid format.");
        QByteArray full = acvBytes({line, line, line, line});
        // A curve of two points takes 14 bytes, so this file lacks its last one.
        QTest::newRow("13 bytes") << acvBytes({{{1, 2}, {3, 4}}}).left(13) << invalid << "cut short at byte 13";
        // One byte short of the 44 that four curves of two points take.
        QTest::newRow("43 bytes") << full.left(43) << invalid << "cut short at byte 43";
        // An alpha curves file is too short for the four curves.
        QTest::newRow("14 bytes, one curve") << acvBytes({{{255, 0}, {0, 255}}}) << invalid << "cut short at byte 14";
        QTest::newRow("version 1") << acvBytes({line}, 1) << invalid << "not a curves file";
        // Long enough for four curves, so the version alone is to blame.
        QTest::newRow("version 1, full size")
            << acvBytes({line, line, line, line}, 1) << invalid << "not a curves file";
        QTest::newRow("count 0") << acvBytes({line, line, line, line}, 4, 0) << invalid << "it holds no curve";
        // The full file has 4 + 3 * 10 + 14 = 48 bytes. At 46 it is longer than the shortest file
        // of four curves, so the cut is found within the last record.
        QTest::newRow("records cut short")
            << acvBytes({line, line, line, {{0, 0}, {9, 9}, {255, 255}}}).left(46) << invalid << "cut short at byte 46";
        // Twenty points are one too many. The file holds them all and is padded as well, so the
        // point count is what gets reported, under a sentence of its own. Curves are numbered from
        // 1 in the message.
        QVector<QPair<int, int>> twenty(20, {0, 0});
        QTest::newRow("20 points") << acvBytes({line, twenty}) + QByteArray(80, '\0')
                                   << QStringLiteral("An unexpected error has happen while reading the curve data.")
                                   << "curve 2 has 20 points; a curve has 2 to 19";
    }
    void badAcvFilesChangeNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(QString, problem);
        QTemporaryDir folder;
        QVERIFY(korvatest::writeFile(folder.filePath("bad.acv"), file));
        message += QStringLiteral("\n\n") + folder.filePath("bad.acv") + QStringLiteral(": ") + problem;
        Editor editor("curves");
        const QByteArray inverted
            = curvesBlock({{1, {QPointF(0, 1), QPointF(1, 0)}}, {3, identity}, {3, identity}, {3, identity}});
        // The curve differs from the default in mode and knots, so a failed load that reset the
        // parameters would be noticed as well as one that stored half a file.
        loadBlock(editor.transformation.get(), inverted);
        editor.editor->setTransformation(editor.transformation.get());
        editor.spy.clear();
        QString shown;
        // The answers are used in turn: first the file dialog, then the message box that the bad
        // file brings up.
        pressAnswering(editor.child<QPushButton>("mButtonLoad"),
                       {chooseFile(folder.filePath("bad.acv")), readMessage(&shown)});
        QCOMPARE(shown, message);
        QCOMPARE(editor.spy.count(), 0);
        QCOMPARE(savedBlock(editor.transformation.get()), inverted);
    }

    void editorModesAndKnots()
    {
        Editor editor("curves");
        QCOMPARE(editor.child<QGroupBox>("groupCurves")->title(), QStringLiteral("Curves Adjustements"));
        // A different mode for each of the four curves, so the button checked tells which curve
        // the editor shows.
        const QByteArray block = curvesBlock({{2, identity}, {0, identity}, {1, identity}, {3, identity}});
        loadBlock(editor.transformation.get(), block);
        editor.editor->setTransformation(editor.transformation.get());
        QVERIFY(editor.child<QRadioButton>("mRadioSmooth")->isChecked()); // mode 2 shows as Smooth
        QCOMPARE(editor.spy.count(), 0);
        // Attaching must not write back: mode 2 stays 2 in the block although the button shown is
        // the one for mode 3.
        QCOMPARE(savedBlock(editor.transformation.get()), block);

        editor.child<QRadioButton>("mRadioR")->setChecked(true); // a channel choice changes nothing
        QCOMPARE(editor.spy.count(), 0);
        // Switching to red checks another mode button from within the editor, which must not be
        // taken for a choice by the user.
        QVERIFY(editor.child<QRadioButton>("mRadioFlat")->isChecked());
        editor.child<QRadioButton>("mRadioLinear")->setChecked(true);
        QCOMPARE(editor.spy.count(), 1);
        // Red alone goes from mode 0 to 1; the RGB curve keeps its 2.
        QCOMPARE(savedBlock(editor.transformation.get()),
                 curvesBlock({{2, identity}, {1, identity}, {1, identity}, {3, identity}}));

        // Knot 0 of the red curve is selected: typing an output level moves it.
        auto* output = editor.child<QDoubleSpinBox>("mSpinOutputValue");
        QCOMPARE(output->value(), 0.0);
        // The box works in levels of 0 to 255 and the knot in 0 to 1, so 51 is stored as 51 / 255
        // = 0.2 in single precision.
        output->setValue(51);
        // At least one more signal than the mode change gave; how many a typed value sends is left
        // open.
        QVERIFY(editor.spy.count() >= 2);
        QCOMPARE(savedBlock(editor.transformation.get()),
                 curvesBlock({{2, identity},
                              {1, {QPointF(0, float(51 / 255.0)), QPointF(1, 1)}},
                              {1, identity},
                              {3, identity}}));
        const std::unique_ptr<QImage> result = applyTo(editor.transformation.get(), rampImage());
        // Column 0 of the ramp has red 0. The red curve lifts it to 51 and the RGB curve, an
        // identity, passes that on.
        QCOMPARE(qRed(pixelAt(*result, 0, 0)), 51);
    }
};

KORVA_TEST_MAIN(CurvePluginsTest)
#include "tst_curveplugins.moc"
