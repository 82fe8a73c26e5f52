/*
 * Puts the filter plug-ins through common QtTest checks of their exports, information, parameter
 * blocks, cloning, image handling and use from two threads. The libraries are loaded once before
 * the first test and unloaded after the last, so whatever a test creates has to be gone by then.
 * The shared table gives each plug-in a default block and a second valid one; tests load one, save
 * again and compare bytes, which makes the saved block the window onto a plug-in's parameters. The
 * tests for out-of-range values and for glow stops bring their own rows, because they need blocks
 * made for one plug-in.
 */
#include "filterplugintest.h"
#include "strokeblock.h"
#include "testsupport.h"

#include "engine/pluginregistry.h"

#include <QBuffer>
#include <QLibrary>
#include <QProcess>
#include <QSet>
#include <QtTest>

#include <cmath>
#include <limits>
#include <thread>

using namespace filterplugintest;

namespace {

// These are the plug-ins that must be registered before any test runs. The rows of pluginTable()
// name the same suffixes by hand, so a new plug-in has to be added in both places: an entry here
// alone is checked for being loaded and for nothing else.
const QStringList allSuffixes = {QStringLiteral("posterize"), QStringLiteral("threshold"),
                                 QStringLiteral("gaussianblur"), QStringLiteral("boxblur"),
                                 QStringLiteral("histogramequalization"), QStringLiteral("invert"),
                                 QStringLiteral("alphathreshold"), QStringLiteral("opacity"),
                                 QStringLiteral("stroke"), QStringLiteral("coloroverlay"),
                                 QStringLiteral("gradientoverlay"), QStringLiteral("patternoverlay"),
                                 QStringLiteral("gradientmap"), QStringLiteral("innerglow"),
                                 QStringLiteral("outerglow"), QStringLiteral("curves"),
                                 QStringLiteral("alphacurves"), QStringLiteral("innershadow"),
                                 QStringLiteral("dropshadow"), QStringLiteral("satin"), QStringLiteral("levels"),
                                 QStringLiteral("alphalevels"), QStringLiteral("brightnesscontrast"),
                                 QStringLiteral("huesaturation")};

// Gives an empty list when the tool is missing, runs too long or exits with an error. Callers
// can't tell that from a tool that printed nothing, so they must treat an empty list as a failure.
QStringList toolOutputLines(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(korvatest::kWideTimeoutMs) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A glyph-like image with every alpha and colour kind the plug-ins treat
// differently: transparent, partly covered and opaque pixels.
QImage sampleImage()
{
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        // Each colour stays within its byte and can't spill into the next: at x 6, y 4 red is 184,
        // green 120 and blue 216. Column 0 has alpha 0 but a green of up to 200, so transparent
        // pixels carry colour too.
        for (int x = 0; x < image.width(); ++x)
            row[x] = quint32((x * 40) % 256) << 24 | quint32(x * 30 + y) << 16 | quint32(200 - y * 20) << 8 | quint32(x * y * 9);
    }
    return image;
}

using GlowStops = QVector<QPair<float, quint32>>;

} // namespace

// What every filter plug-in shares: exports, information, block handling,
// the devices it accepts and the images it refuses.
class FilterPluginFrameTest : public QObject
{
    Q_OBJECT

private slots:
    // A failure here keeps QtTest from running the tests, so they may take a registered plug-in
    // for granted. The suffix is the message, because the failed expression alone would not tell
    // which library is absent.
    void initTestCase()
    {
        loadFilterPlugins();
        for (const QString& suffix : allSuffixes)
            QVERIFY2(pluginRegistry.contains(pluginId(suffix)), qPrintable(suffix));
    }
    // The code of transformations and editors lies in the libraries, so an object that outlived
    // this call would have no code left to run, not even its destructor.
    void cleanupTestCase() { unloadFilterPlugins(); }

private:
    // One row per plug-in: its texts, its default block, another valid block
    // and what it links.
    static void pluginTable()
    {
        // QtTest runs private slots as tests; this function stands outside the slots sections so
        // that it only runs when a _data slot calls it. The values of a row are matched to the
        // columns by position and type, and a plain string literal becomes the QString that a text
        // column expects.
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        // A block starts with two 32-bit words, its whole size in bytes and its version. Posterize
        // has two more words, so its size is 16. The bytes here must be exactly what save()
        // writes, not merely something load() accepts.
        QTest::addColumn<QByteArray>("defaultBlock");
        QTest::addColumn<QByteArray>("otherBlock");
        // What the library is expected to name as direct dependencies; only the export test reads
        // these two columns.
        QTest::addColumn<bool>("linksCommon");
        QTest::addColumn<bool>("linksOpenCv");

        const QString levels = QStringLiteral("Pixel Transformations||Levels");
        const QString opacity = QStringLiteral("Pixel Transformations||Opacity");
        const QString blur = QStringLiteral("Area Transformations||Blur");
        // The third word is the mode and the fourth packs four counts of one byte each. The other
        // block gives them four different values, 5 to 8, so that two swapped counts would show.
        QTest::newRow("posterize") << "posterize" << "Posterize" << levels << words({16, 1, 0, 0x04040404})
                                   << words({16, 1, 1, 0x05060708}) << true << false;
        QTest::newRow("threshold") << "threshold" << "Threshold" << levels << words({16, 1, 0, 0x80808080})
                                   << words({16, 1, 1, 0x10203040}) << true << false;
        QTest::newRow("gaussianblur") << "gaussianblur" << "Gaussian Blur" << blur
                                      << words({12, 1, floatBits(3.0f)}) << words({12, 1, floatBits(2.5f)}) << false
                                      << true;
        QTest::newRow("boxblur") << "boxblur" << "Box Blur" << blur << words({12, 1, 3}) << words({12, 1, 17})
                                 << false << true;
        // This block is the bare header, so both columns are equal. The tests that tell one block
        // from the other can prove no change of parameters for this plug-in.
        QTest::newRow("histogramequalization") << "histogramequalization" << "Histogram Equalization" << levels
                                               << words({8, 1}) << words({8, 1}) << true << false;
        QTest::newRow("invert") << "invert" << "Invert" << levels << words({12, 1, 7}) << words({12, 1, 5}) << true
                                << false;
        QTest::newRow("alphathreshold") << "alphathreshold" << "Alpha Threshold" << opacity << words({12, 1, 128})
                                        << words({12, 1, 200}) << false << false;
        QTest::newRow("opacity") << "opacity" << "Opacity" << opacity << words({12, 1, 255}) << words({12, 1, 64})
                                 << true << false;
        // The expected defaults are the initial values of StrokeBlock, except for the pattern,
        // which is read from the source tree and brought to ARGB32.
        StrokeBlock stroke;
        stroke.pattern = QImage(QStringLiteral(KORVA_SOURCE_DIR "/resources/common/misc/default-pattern.png"))
                             .convertToFormat(QImage::Format_ARGB32);
        // The 2 by 3 pattern is not square, so a width and height written in the wrong order would
        // change the bytes.
        StrokeBlock otherStroke;
        otherStroke.strokeSize = 1.5f;
        otherStroke.position = 1;
        otherStroke.fillType = 2;
        otherStroke.pattern = QImage(2, 3, QImage::Format_ARGB32);
        otherStroke.pattern.fill(0x80FF8000u);
        QTest::newRow("stroke") << "stroke" << "Stroke" << QStringLiteral("Compositing Transformations")
                                << stroke.bytes() << otherStroke.bytes() << true << false;

        const QString compositing = QStringLiteral("Compositing Transformations");
        // A placement is ten words: seven floats, then order, mode and opacity as integers. Float
        // zero has the bit pattern 0, which is why a plain 0 can stand among the floats. The other
        // placement ends in order 3, mode 11 and opacity 99.
        const QByteArray defaultPlacement = words({0, 0, 0, floatBits(100.0f), floatBits(100.0f), 0, 0, 0, 0, 255});
        const QByteArray otherPlacement = words({floatBits(2.5f), floatBits(-4.0f), floatBits(33.0f), floatBits(50.0f),
                                                 floatBits(120.0f), floatBits(-10.0f), floatBits(5.0f), 3, 11, 99});
        // A gradient is a stop count followed by a position and a colour for each stop. Two stops
        // take 4 + 2 * 8 = 20 bytes and three take 28, which is why the sizes of the two gradient
        // map blocks are 28 and 36.
        const QByteArray blackToWhite = words({2, 0, 0xFF000000u, floatBits(1.0f), 0xFFFFFFFFu});
        const QByteArray threeStops = words({3, 0, 0x80102030u, floatBits(0.25f), 0xFF00FF00u, floatBits(1.0f), 0x00FFFFFFu});
        // Mode 23 is the upper end of what is kept; 24 already falls back to 0 in
        // outOfRangeValuesFallBack().
        QTest::newRow("coloroverlay") << "coloroverlay" << "Color Overlay" << compositing << words({16, 2, 0xFF0000FFu, 0})
                                      << words({16, 2, 0x80302010u, 23}) << true << false;
        // The first size adds up as 16 bytes of leading words, 20 of stops, 12 of the three words
        // after them and 40 of placement, 88 in all. The third stop of the other block makes it
        // 96.
        QTest::newRow("gradientoverlay")
            << "gradientoverlay" << "Gradient Overlay" << compositing
            << words({88, 2, 0, 0}) + blackToWhite + words({0, floatBits(10.0f), 0}) + defaultPlacement
            << words({96, 2, 1, 2}) + threeStops + words({floatBits(45.0f), floatBits(7.5f), floatBits(-3.0f)})
                   + otherPlacement
            << true << false;
        // The block holds the pixels themselves, so the expected bytes are built from the same
        // picture in the resources. The row counts on 13 by 12 pixels: 16 + 13 * 12 * 4 + 40 =
        // 680. A picture of another size needs new numbers in the row.
        QImage pattern(QStringLiteral(":/misc/default-pattern"));
        pattern = pattern.convertToFormat(QImage::Format_ARGB32);
        QByteArray pixels;
        // Rows are appended one by one and cut to width * 4 bytes, so the block holds pixels only,
        // whatever the length of a scan line in memory.
        for (int y = 0; y < pattern.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(pattern.constScanLine(y)), pattern.width() * 4);
        QTest::newRow("patternoverlay") << "patternoverlay" << "Pattern Overlay" << compositing
                                        << words({680, 1, 13, 12}) + pixels + defaultPlacement
                                        << words({64, 1, 2, 1, 0x11223344u, 0xFF00FF00u}) + otherPlacement << true
                                        << false;
        QTest::newRow("gradientmap") << "gradientmap" << "Gradient Map" << QStringLiteral("Pixel Transformations||Color")
                                     << words({28, 1}) + blackToWhite << words({36, 1}) + threeStops << true << false;
        // The flag picks the inner layout, which has a source word that the outer one lacks. With
        // the two default stops that makes 52 bytes here and 48 for the outer glow.
        QTest::newRow("innerglow") << "innerglow"
                                   << "Inner Glow" << compositing << glowBlock({}, true)
                                   << glowBlock(otherGlowFields(), true) << true << true;
        QTest::newRow("outerglow") << "outerglow"
                                   << "Outer Glow" << compositing << glowBlock({}, false)
                                   << glowBlock(otherGlowFields(), false) << true << true;
        // A curve is a knot count and then two floats for each knot; the word in front of it
        // selects the curve's kind. The identity has two knots and takes 20 bytes, or 24 with its
        // kind.
        const QByteArray identityCurve = words({2, 0, 0, floatBits(1.0f), floatBits(1.0f)});
        const QByteArray smoothIdentity = words({3}) + identityCurve;
        const QByteArray threeKnots = words({3, floatBits(0.1f), floatBits(0.2f), floatBits(0.5f), floatBits(0.9f),
                                             floatBits(0.8f), floatBits(0.3f)});
        // The four curves of the other block use the kinds 0, 1, 2 and 3 in turn, so each kind is
        // loaded and saved once. Only the first has three knots: 12 + 28 + 24 + 24 + 24 = 112
        // bytes.
        QTest::newRow("curves") << "curves" << "Curves" << levels
                                << words({104, 1}) + smoothIdentity + smoothIdentity + smoothIdentity + smoothIdentity
                                << words({112, 1, 0}) + threeKnots + words({1}) + identityCurve + words({2}) + identityCurve
                                       + smoothIdentity
                                << true << false;
        QTest::newRow("alphacurves") << "alphacurves" << "AlphaCurves" << opacity << words({32, 1}) + smoothIdentity
                                     << words({40, 1, 1}) + threeKnots << true << false;
        // Written as raw little-endian bytes, so the layout is pinned without the help of
        // shadowBlock(). 1C000000 is the size 28 and 00000743 is the float 135, the angle that a
        // non-finite one is replaced with as well.
        const QByteArray shadowDefaults = QByteArray::fromHex("1C000000" "01000000" "000000C0" "00000743"
                                                              "02000000" "00000000" "02000000");
        QTest::newRow("innershadow") << "innershadow" << "Inner Shadow" << compositing << shadowDefaults
                                     << shadowBlock(0xFF102030u, 128, 30.5f, 7, 40, 5) << true << true;
        // Distance 0 keeps the drop shadow's growth the same on every side.
        QTest::newRow("dropshadow") << "dropshadow" << "Drop Shadow" << compositing << shadowDefaults
                                    << shadowBlock(0xFF102030u, 128, 30.5f, 0, 40, 5) << true << true;
        // Raw bytes again, independent of satinBlock(): eight words, hence the size 20000000,
        // which is 32. The word after the version is the mode, which the shadow blocks don't have.
        QTest::newRow("satin") << "satin" << "Satin" << compositing
                               << QByteArray::fromHex("20000000" "01000000" "00000000" "000000C0"
                                                      "00000743" "02000000" "02000000" "00000000")
                               << satinBlock(7, 0xFFA0B0C0u, 33, 300.0f, 12, 6, 1) << true << true;

        // One set of levels is five floats, 20 bytes. The last two of the other set are 1 and then
        // 0, the reverse of the identity, and they have to come back in that order instead of
        // being sorted.
        const QByteArray identityLevels = words({0, floatBits(1.0f), floatBits(1.0f), 0, floatBits(1.0f)});
        const QByteArray otherLevels = words({floatBits(0.25f), floatBits(0.75f), floatBits(2.5f), floatBits(1.0f), 0});
        QTest::newRow("levels") << "levels" << "Levels" << levels
                                << words({88, 1}) + identityLevels + identityLevels + identityLevels + identityLevels
                                << words({88, 1}) + identityLevels + otherLevels + identityLevels + otherLevels << true
                                << false;
        QTest::newRow("alphalevels") << "alphalevels" << "Alpha Levels" << opacity << words({28, 1}) + identityLevels
                                     << words({28, 1}) + otherLevels << true << false;
        // Negative parameters are stored in two's complement, so the cast keeps the bits: -50
        // becomes 0xFFFFFFCE.
        QTest::newRow("brightnesscontrast") << "brightnesscontrast" << "Brightness/Contrast" << levels
                                            << words({16, 1, 0, 0}) << words({16, 1, 20, quint32(-50)}) << true
                                            << false;
        QTest::newRow("huesaturation") << "huesaturation" << "Hue/Saturation" << QStringLiteral("Pixel Transformations||Color")
                                       << words({32, 1, 0, 0, 0, 0, 30, 25})
                                       << words({32, 1, 1, quint32(-90), 40, quint32(-20), 300, 80}) << true << false;
    }

private slots:
    void libraryExportsOnlyTheThreeEntryPoints_data() { pluginTable(); }
    void libraryExportsOnlyTheThreeEntryPoints()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, linksCommon);
        QFETCH(bool, linksOpenCv);
        QSet<QString> functions;
        for (const QString& line :
             toolOutputLines(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), pluginPath(suffix)})) {
            // A line of nm reads address, type letter, name. T and t are code, W is a weak symbol
            // and i an indirect function. An inline C++ function that leaked out of the library
            // would appear as W with a mangled name and make the set differ.
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Data markers of the linker (_edata, _end, ...) are not functions.
            if (fields.size() == 3 && QStringLiteral("TtWi").contains(fields.at(1)))
                functions.insert(fields.at(2));
        }
        QCOMPARE(functions, QSet<QString>({QStringLiteral("getTransformation"), QStringLiteral("getTransformationWidget"),
                                           QStringLiteral("getTransformationInfo")}));

        // The NEEDED entries name the libraries that the plug-in itself asks for, not those that
        // its dependencies bring along.
        const QStringList needed =
            toolOutputLines(QStringLiteral("objdump"), {QStringLiteral("-p"), pluginPath(suffix)}).filter(QStringLiteral("NEEDED"));
        // Without this check a failed objdump would pass for a plug-in that expects neither
        // library, such as alphathreshold, since both filters would find nothing.
        QVERIFY(!needed.isEmpty());
        // The filter looks for a part of the line, so the version at the end of a library's file
        // name doesn't matter.
        QCOMPARE(!needed.filter(QStringLiteral("libkorvadesk.common")).isEmpty(), linksCommon);
        QCOMPARE(!needed.filter(QStringLiteral("libopencv")).isEmpty(), linksOpenCv);
    }

    void informationHashHasTheEightKeys_data() { pluginTable(); }
    void informationHashHasTheEightKeys()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, name);
        QFETCH(QString, category);
        // value() gives a null pointer for an unknown id, which the next line catches before the
        // entry is used.
        PluginEntry* entry = pluginRegistry.value(pluginId(suffix));
        QVERIFY(entry);
        // The function is looked up by its plain name in the loaded library, the way a host has to
        // find it. A name that isn't exported resolves to null.
        auto getInfo = reinterpret_cast<GetTransformationInfoFunction>(entry->library->resolve("getTransformationInfo"));
        QVERIFY(getInfo);
        const QHash<QString, QString> info = getInfo();
        // QHash returns its keys in no fixed order, so they are sorted before the comparison with
        // the alphabetical list.
        QStringList keys = info.keys();
        keys.sort();
        QCOMPARE(keys, QStringList({"author", "category", "copyright", "description", "id", "name", "url", "version"}));
        QCOMPARE(info.value("id"), pluginId(suffix));
        QCOMPARE(info.value("version"), QStringLiteral("0.1.0"));
        QCOMPARE(info.value("name"), name);
        QCOMPARE(info.value("category"), category);
        // These texts may be worded freely; they only must not be empty.
        QVERIFY(!info.value("description").isEmpty() && !info.value("author").isEmpty()
                && !info.value("copyright").isEmpty() && !info.value("url").isEmpty());

        // The same information is reachable through the exported function, a transformation and an
        // editor, and all three have to agree.
        auto transformation = createTransformation(suffix);
        QCOMPARE(transformation->info(), info);
        ITransformationWidget* editor = createEditor(suffix);
        QCOMPARE(editor->info(), info);
        QCOMPARE(editor->widget()->objectName(), editor->widget()->metaObject()->className());
        QCOMPARE(editor->widget()->windowTitle(), QStringLiteral("Form"));
        // A new editor has no transformation until it is given one.
        QVERIFY(!editor->transformation());
        // The editor interface and the widget are two bases of one object, so deleting the widget
        // frees both. The editor pointer must not be used or deleted after this.
        delete editor->widget();
    }

    // The editor's meta-object leads to its interface base, which sits at
    // another address than the QWidget side: a cast that forgot the offset
    // would hand back the QWidget itself.
    void editorMetaObjectAnswersTheInterface_data() { pluginTable(); }
    void editorMetaObjectAnswersTheInterface()
    {
        QFETCH(QString, suffix);
        ITransformationWidget* editor = createEditor(suffix);
        QWidget* widget = editor->widget();
        // If both bases shared one address, the checks below could not tell a right cast from one
        // that forgot the offset.
        QVERIFY(static_cast<void*>(widget) != static_cast<void*>(editor));
        QCOMPARE(widget->qt_metacast("ITransformationWidget"), static_cast<void*>(editor));
        // qobject_cast goes through qt_metacast with the identifier declared for the interface, so
        // this also checks that declaration.
        QCOMPARE(qobject_cast<ITransformationWidget*>(widget), editor);
        QCOMPARE(widget->qt_metacast(widget->metaObject()->className()), static_cast<void*>(widget));
        // ITransformation is the beginning of ITransformationWidget. A name that is only a prefix
        // has to give null.
        QVERIFY(!widget->qt_metacast("ITransformation"));
        delete widget;
    }

    void saveWritesTheDefaultBlockAndLoadRestoresAnother_data() { pluginTable(); }
    void saveWritesTheDefaultBlockAndLoadRestoresAnother()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, defaultBlock);
        QFETCH(QByteArray, otherBlock);
        auto transformation = createTransformation(suffix);
        // Saved before anything is loaded, so these are the values the plug-in starts with.
        QCOMPARE(savedBlock(transformation.get()), defaultBlock);

        // Receives where the device stood after the load. The return value and the real movement
        // of the device are checked apart, as a plug-in could report one number and read another.
        qint64 position = 0;
        QCOMPARE(loadBlock(transformation.get(), otherBlock, &position), otherBlock.size());
        QCOMPARE(position, qint64(otherBlock.size()));
        QCOMPARE(savedBlock(transformation.get()), otherBlock);

        // A ReadWrite device serves both directions.
        QByteArray bytes = defaultBlock;
        // The buffer works on the byte array itself and does not copy it, so the array is declared
        // first and outlives it. The parameters are still those of the other block here; getting
        // the defaults back shows that a second load replaces the first.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadWrite));
        QCOMPARE(transformation->load(&buffer), defaultBlock.size());
        QCOMPARE(savedBlock(transformation.get()), defaultBlock);
    }

    void cloneCopiesParametersAndStaysIndependent_data() { pluginTable(); }
    void cloneCopiesParametersAndStaysIndependent()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, defaultBlock);
        QFETCH(QByteArray, otherBlock);
        auto transformation = createTransformation(suffix);
        loadBlock(transformation.get(), otherBlock);
        // clone() hands over ownership, so the result goes straight into a unique_ptr.
        std::unique_ptr<ITransformation> copy(transformation->clone());
        QVERIFY(copy);
        QCOMPARE(savedBlock(copy.get()), otherBlock);
        // The copy is changed and the original looked at. Parameters shared between the two would
        // turn the original's block into the default one.
        loadBlock(copy.get(), defaultBlock);
        QCOMPARE(savedBlock(transformation.get()), otherBlock);
        QCOMPARE(copy->info(), transformation->info());
    }

    void unknownVersionConsumesTheHeaderOnly_data() { pluginTable(); }
    void unknownVersionConsumesTheHeaderOnly()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, defaultBlock);
        QFETCH(QByteArray, otherBlock);
        auto transformation = createTransformation(suffix);
        QByteArray block = otherBlock;
        // Bytes 4 to 7 are the version. The blocks of the table use 1 or 2, so 7 is unknown, while
        // the rest of the block stays valid and could be read by mistake.
        block.replace(4, 4, words({7}));
        qint64 position = 0;
        // Exactly the size and the version are taken, 8 bytes. The parameters behind them are left
        // on the device and the defaults stay in force.
        QCOMPARE(loadBlock(transformation.get(), block, &position), 8);
        QCOMPARE(position, qint64(8));
        QCOMPARE(savedBlock(transformation.get()), defaultBlock);
    }

    void unusableDevicesAreRefused_data() { pluginTable(); }
    void unusableDevicesAreRefused()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, defaultBlock);
        QFETCH(QByteArray, otherBlock);
        auto transformation = createTransformation(suffix);
        QCOMPARE(transformation->load(nullptr), 0);
        QCOMPARE(transformation->save(nullptr), 0);

        QByteArray bytes = otherBlock;
        QBuffer buffer(&bytes);
        QCOMPARE(transformation->load(&buffer), 0); // closed
        // Text mode may translate line ends, which would alter a binary block that happens to
        // contain such bytes. A device open for writing only has nothing to read from.
        const QIODevice::OpenMode refusedForLoad[] = {QIODevice::ReadOnly | QIODevice::Text, QIODevice::WriteOnly,
                                                      QIODevice::ReadWrite | QIODevice::Text};
        for (QIODevice::OpenMode mode : refusedForLoad) {
            QVERIFY(buffer.open(mode));
            QCOMPARE(transformation->load(&buffer), 0);
            // A refusal must come before the first read, not after a few bytes have been taken.
            QCOMPARE(buffer.pos(), qint64(0));
            // Closed again so that the next round can open the same buffer in another mode.
            buffer.close();
        }
        QCOMPARE(savedBlock(transformation.get()), defaultBlock);

        const QIODevice::OpenMode refusedForSave[] = {QIODevice::ReadOnly, QIODevice::WriteOnly | QIODevice::Text,
                                                      QIODevice::WriteOnly | QIODevice::Append};
        for (QIODevice::OpenMode mode : refusedForSave) {
            // Each round has a fresh target, so an empty one proves that this very mode let
            // nothing through.
            QByteArray target;
            QBuffer output(&target);
            QVERIFY(output.open(mode));
            QCOMPARE(transformation->save(&output), 0);
            QVERIFY(target.isEmpty());
        }
    }

    // The host reads blocks straight from a file that may end anywhere: a
    // block cut short leaves the parameters as they were.
    void truncatedBlockChangesNothing_data() { pluginTable(); }
    void truncatedBlockChangesNothing()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, defaultBlock);
        QFETCH(QByteArray, otherBlock);
        auto transformation = createTransformation(suffix);
        // Tries each proper prefix, from no bytes to one byte less than the block. A plug-in that
        // stored fields while reading would fail: the first 12 bytes of the other posterize block
        // already hold mode 1, but not its counts. Values have to be collected first and taken
        // over at the end.
        for (int length = 0; length < otherBlock.size(); ++length) {
            // Starts at a value that no device position can have, so a position that was not
            // filled in would be noticed.
            qint64 position = -1;
            const int consumed = loadBlock(transformation.get(), otherBlock.left(length), &position);
            // Even for a failed load, the result has to be the number of bytes taken from the
            // device, so the caller knows where it stands.
            QCOMPARE(qint64(consumed), position);
            QVERIFY(consumed <= length);
            // The same object is used for all lengths, so the parameters have to survive the whole
            // series of failed loads.
            QCOMPARE(savedBlock(transformation.get()), defaultBlock);
        }
    }

    void applyRefusesNullAndOtherFormats_data() { pluginTable(); }
    void applyRefusesNullAndOtherFormats()
    {
        QFETCH(QString, suffix);
        auto transformation = createTransformation(suffix);
        // A value other than zero, so that a refused call which resets or moves the offset is
        // found out at the end.
        QPointF offset(2, 3);
        const QRect rect(0, 0, 7, 5);
        QVERIFY(!transformation->apply(nullptr, &rect, &offset));
        QImage empty;
        QVERIFY(!transformation->apply(&empty, &rect, &offset));
        // The picture is the same each time and only its format changes, so the format alone is
        // the reason for the refusal. Formats with 32 bits per pixel are among them, because the
        // pixel size does not prove the channel layout or the way alpha is stored.
        for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                                      QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_RGBA8888}) {
            QImage image = sampleImage().convertToFormat(format);
            QVERIFY2(!applyTo(transformation.get(), image, &offset), qPrintable(QString::number(format)));
        }
        QCOMPARE(offset, QPointF(2, 3));
    }

    void applyLeavesTheInputAndMakesArgb32_data() { pluginTable(); }
    void applyLeavesTheInputAndMakesArgb32()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, otherBlock);
        auto transformation = createTransformation(suffix);
        loadBlock(transformation.get(), otherBlock);
        const QImage original = sampleImage();
        // copy() makes a deep copy. A plain assignment would share the pixels, and a plug-in
        // writing into them directly could change both images and go unnoticed.
        QImage input = original.copy();
        // Starts at 1 instead of 0 to show that apply() adds to the offset it gets and does not
        // overwrite it.
        QPointF offset(1, 1);
        const QRect rect = input.rect();
        std::unique_ptr<QImage> result(transformation->apply(&input, &rect, &offset));
        QVERIFY(result);
        QCOMPARE(input, original);
        QCOMPARE(result->format(), QImage::Format_ARGB32);
        // What was added to the offset is the border on the left and top, and the image must grow
        // by twice that in each direction. An offset of 6 means a border of 5, so 7 by 5 pixels
        // become 17 by 15. Plug-ins that do not grow the image have a border of 0.
        const int border = int(offset.x()) - 1;
        QCOMPARE(offset.y(), offset.x());
        QCOMPARE(result->size(), original.size() + QSize(2 * border, 2 * border));
    }

    // The preview and an output generator run a transformation and its
    // clone at once: apply() keeps nothing between calls and clones share
    // nothing they change.
    void applyRunsOnSeveralThreadsAtOnce_data() { pluginTable(); }
    void applyRunsOnSeveralThreadsAtOnce()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, otherBlock);
        auto transformation = createTransformation(suffix);
        loadBlock(transformation.get(), otherBlock);
        const std::unique_ptr<ITransformation> clone(transformation->clone());
        // The first thread uses the original and the second its clone, so anything the two still
        // share is reached from both sides.
        ITransformation* const applied[2] = {transformation.get(), clone.get()};
        QImage input(40, 30, QImage::Format_ARGB32);
        for (int y = 0; y < input.height(); ++y)
            for (int x = 0; x < input.width(); ++x)
                reinterpret_cast<quint32*>(input.scanLine(y))[x] = quint32(x * 6) << 24 | quint32(y * 8) << 16 | quint32(x ^ y) << 8 | 77u;
        // Computed before the threads start, so the reference can't be affected by what is being
        // tested.
        const std::unique_ptr<QImage> expected = applyTo(transformation.get(), input);
        QVERIFY(expected);

        // One counter for each thread, so neither needs a lock. QCOMPARE would only return from
        // the lambda, so the threads count and the test function judges after they have ended.
        int mismatches[2] = {0, 0};
        auto work = [&](int index) {
            for (int i = 0; i < 40; ++i) {
                const std::unique_ptr<QImage> result = applyTo(applied[index], input);
                if (!result || *result != *expected)
                    ++mismatches[index];
            }
        };
        std::thread first(work, 0);
        std::thread second(work, 1);
        // Both joins have to come before the counters are read, and before the function returns,
        // since the threads use its local variables by reference.
        first.join();
        second.join();
        QCOMPARE(mismatches[0] + mismatches[1], 0);
    }

    void outOfRangeValuesFallBack_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("posterize mode 5") << "posterize" << words({16, 1, 5, 0x05060708}) << words({16, 1, 0, 0x05060708});
        // The invalid mode becomes 0, while the counts are judged one by one: 0x02FF0000 becomes
        // 0x02FF0404. The counts 2 and 255 stay and only the two zeros are replaced by 4.
        QTest::newRow("posterize mode -1") << "posterize" << words({16, 1, 0xFFFFFFFF, 0x02FF0000})
                                           << words({16, 1, 0, 0x02FF0404});
        QTest::newRow("posterize counts 0 and 1 read as 4") << "posterize" << words({16, 1, 1, 0x00010203})
                                                             << words({16, 1, 1, 0x04040203});
        QTest::newRow("threshold mode 2") << "threshold" << words({16, 1, 2, 0xFF000080}) << words({16, 1, 0, 0xFF000080});
        QTest::newRow("gaussian -1") << "gaussianblur" << words({12, 1, floatBits(-1.0f)}) << words({12, 1, floatBits(3.0f)});
        QTest::newRow("gaussian 300") << "gaussianblur" << words({12, 1, floatBits(300.0f)}) << words({12, 1, floatBits(3.0f)});
        // Comparisons with NaN are false, so a check of the form "below 0 or above 250" would let
        // it pass as a valid radius.
        QTest::newRow("gaussian NaN") << "gaussianblur" << words({12, 1, floatBits(std::numeric_limits<float>::quiet_NaN())})
                                      << words({12, 1, floatBits(3.0f)});
        QTest::newRow("gaussian infinity") << "gaussianblur" << words({12, 1, floatBits(std::numeric_limits<float>::infinity())})
                                           << words({12, 1, floatBits(3.0f)});
        // This row and the next hold the ends of the range, 0 and 250, which are valid and must
        // not be replaced by the default 3.
        QTest::newRow("gaussian 0 kept") << "gaussianblur" << words({12, 1, floatBits(0.0f)}) << words({12, 1, floatBits(0.0f)});
        QTest::newRow("gaussian 250 kept") << "gaussianblur" << words({12, 1, floatBits(250.0f)})
                                           << words({12, 1, floatBits(250.0f)});
        QTest::newRow("box -5") << "boxblur" << words({12, 1, quint32(-5)}) << words({12, 1, 3});
        QTest::newRow("box 251") << "boxblur" << words({12, 1, 251}) << words({12, 1, 3});
        QTest::newRow("box 250 kept") << "boxblur" << words({12, 1, 250}) << words({12, 1, 250});
        QTest::newRow("box 0 kept") << "boxblur" << words({12, 1, 0}) << words({12, 1, 0});
        QTest::newRow("alpha threshold 256") << "alphathreshold" << words({12, 1, 256}) << words({12, 1, 128});
        QTest::newRow("alpha threshold -1") << "alphathreshold" << words({12, 1, quint32(-1)}) << words({12, 1, 128});
        QTest::newRow("alpha threshold 0 kept") << "alphathreshold" << words({12, 1, 0}) << words({12, 1, 0});
        QTest::newRow("opacity 300") << "opacity" << words({12, 1, 300}) << words({12, 1, 255});
        QTest::newRow("opacity -1") << "opacity" << words({12, 1, quint32(-1)}) << words({12, 1, 255});
        QTest::newRow("opacity 0 kept") << "opacity" << words({12, 1, 0}) << words({12, 1, 0});
        // Unknown bits are dropped instead of falling back to the default 7: 99 is binary 1100011,
        // and its lowest three bits give 3.
        QTest::newRow("invert keeps the colour bits") << "invert" << words({12, 1, 99}) << words({12, 1, 3});
        // With no parameters behind the header the load has nothing to refuse, and the next save
        // writes version 1 again.
        QTest::newRow("histogram any version") << "histogramequalization" << words({8, 7}) << words({8, 1});
        // Three kinds of repair meet in one block: mode 30 and the last value 2 fall back to 0,
        // the angle -90 turns into 270, and -5 and 400 are clamped to 0 and 250.
        QTest::newRow("satin out of range") << "satin" << satinBlock(30, 0xFF010203u, 9, -90.0f, -5, 400, 2)
                                            << satinBlock(0, 0xFF010203u, 9, 270.0f, 0, 250, 0);
        // The angle loses two full turns, 720.5 - 720 = 0.5, and the distance 30000 stops at 500.
        // The last value, 1, is valid and stays.
        QTest::newRow("satin mode -1") << "satin" << satinBlock(-1, 0xFF010203u, 9, 720.5f, 30000, 0, 1)
                                       << satinBlock(0, 0xFF010203u, 9, 0.5f, 500, 0, 1);
        // NaN has no place on the circle to wrap to, so the default of 135 is used. The mode 23
        // and the sizes 500 and 250 are upper ends and stay as they are.
        QTest::newRow("satin NaN angle") << "satin" << satinBlock(23, 0xFF010203u, 255, qQNaN(), 500, 250, 0)
                                         << satinBlock(23, 0xFF010203u, 255, 135.0f, 500, 250, 0);
        QTest::newRow("inner shadow -90") << "innershadow" << shadowBlock(0xFF0A0B0Cu, 1, -90.0f, 3, 4, 5)
                                          << shadowBlock(0xFF0A0B0Cu, 1, 270.0f, 3, 4, 5);
        QTest::newRow("inner shadow 720") << "innershadow" << shadowBlock(0xFF0A0B0Cu, 1, 720.0f, 3, 4, 5)
                                          << shadowBlock(0xFF0A0B0Cu, 1, 0.0f, 3, 4, 5);
        QTest::newRow("inner shadow ranges") << "innershadow" << shadowBlock(0xFF0A0B0Cu, 255, 359.5f, 30000, -5, 300)
                                             << shadowBlock(0xFF0A0B0Cu, 255, 359.5f, 500, 0, 250);
        // A negative angle may need several turns: -720.25 + 3 * 360 = 359.75. The three values
        // after it are clamped to 0, 100 and 0.
        QTest::newRow("drop shadow ranges") << "dropshadow" << shadowBlock(0xFF0A0B0Cu, 0, -720.25f, -1, 101, -1)
                                            << shadowBlock(0xFF0A0B0Cu, 0, 359.75f, 0, 100, 0);
        QTest::newRow("drop shadow infinite angle") << "dropshadow" << shadowBlock(0xFF0A0B0Cu, 0, qInf(), 500, 100, 250)
                                                    << shadowBlock(0xFF0A0B0Cu, 0, 135.0f, 500, 100, 250);
        // -1e-6 + 360 rounds to 360 in single precision; the angle stays
        // below 360.
        QTest::newRow("drop shadow angle just below 0") << "dropshadow" << shadowBlock(0xFF0A0B0Cu, 0, -1e-6f, 1, 1, 1)
                                                        << shadowBlock(0xFF0A0B0Cu, 0, 0.0f, 1, 1, 1);
        // The size word is neither trusted nor kept. The load takes the 12 bytes this layout
        // needs, and save writes the true size.
        QTest::newRow("size field ignored") << "boxblur" << words({0x7FFFFFFF, 1, 9}) << words({12, 1, 9});
        QTest::newRow("colour overlay mode 24") << "coloroverlay" << words({16, 2, 0x01020304u, 24})
                                                << words({16, 2, 0x01020304u, 0});
        QTest::newRow("colour overlay mode -1") << "coloroverlay" << words({16, 2, 0x01020304u, 0xFFFFFFFFu})
                                                << words({16, 2, 0x01020304u, 0});
        QTest::newRow("pattern overlay order 7, mode 30, opacity 300")
            << "patternoverlay" << words({60, 1, 1, 1, 0x80FFFFFFu, 0, 0, 0, 0, 0, 0, 0, 7, 30, 300})
            << words({60, 1, 1, 1, 0x80FFFFFFu, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255});
        // Fields that choose from a list fall back to their defaults, and the percentage-like
        // spread and the size are clamped to 100 and 250. That is why the expected fields set only
        // those two. The source exists in the inner block only.
        GlowFields wild;
        wild.fillType = 7;
        wild.technique = quint32(-1);
        wild.source = 2;
        wild.spread = 150;
        wild.size = 300;
        GlowFields tamed;
        tamed.spread = 100;
        tamed.size = 250;
        QTest::newRow("inner glow clamps") << "innerglow" << glowBlock(wild, true) << glowBlock(tamed, true);
        QTest::newRow("outer glow clamps") << "outerglow" << glowBlock(wild, false) << glowBlock(tamed, false);
        // Below the ranges both numbers become 0. A stop whose position is NaN or infinite moves
        // to 0 but keeps its colour, so no stop is lost.
        GlowFields negative;
        negative.spread = quint32(-5);
        negative.size = quint32(-1);
        negative.stops = {{std::numeric_limits<float>::quiet_NaN(), 0x12345678u},
                          {std::numeric_limits<float>::infinity(), 0xFF00FF00u}};
        GlowFields floored;
        floored.spread = 0;
        floored.size = 0;
        floored.stops = {{0.0f, 0x12345678u}, {0.0f, 0xFF00FF00u}};
        QTest::newRow("inner glow below ranges, non-finite stops")
            << "innerglow" << glowBlock(negative, true) << glowBlock(floored, true);
        QTest::newRow("outer glow below ranges, non-finite stops")
            << "outerglow" << glowBlock(negative, false) << glowBlock(floored, false);
    }
    void outOfRangeValuesFallBack()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, expected);
        auto transformation = createTransformation(suffix);
        // A value out of range does not make a load fail: the whole block is taken and the value
        // repaired. This differs from a block cut short or of unknown version, which changes
        // nothing.
        QCOMPARE(loadBlock(transformation.get(), block), expected.size());
        QCOMPARE(savedBlock(transformation.get()), expected);
    }

    // The exact bytes of the default glow blocks.
    void glowDefaultBlocks()
    {
        // Spelled out by hand so that an error in glowBlock() can't hide the same error in the
        // plug-in. The three single bytes after the first three words put the stop count at offset
        // 15, and the fields after it are not aligned to four bytes.
        const QByteArray inner = QByteArray::fromHex("34000000"
                                                     "01000000"
                                                     "00000000"
                                                     "000000"
                                                     "02000000"
                                                     "00000000"
                                                     "000000ff"
                                                     "0000803f"
                                                     "ffffffff"
                                                     "c0"
                                                     "00000000"
                                                     "00000000"
                                                     "00000000"
                                                     "02000000");
        QCOMPARE(inner.size(), 52);
        // The temporary transformation lives until the comparison is finished, so the raw pointer
        // stays valid while it is saved.
        QCOMPARE(savedBlock(createTransformation(QStringLiteral("innerglow")).get()), inner);
        QByteArray outer = inner;
        outer.remove(41, 4); // no source
        // Without the four bytes of the source the block has 52 - 4 = 48 bytes. The size is
        // little-endian and below 256, so changing its first byte is enough.
        outer[0] = char(48);
        QCOMPARE(savedBlock(createTransformation(QStringLiteral("outerglow")).get()), outer);
    }

    // Fewer than two stops give the default stops; the load still takes
    // what the block held.
    void glowStopCounts_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<GlowStops>("stops");
        for (const char* suffix : {"innerglow", "outerglow"}) {
            // No stops and one stop are the two counts below the minimum of two; both are
            // complete, well-formed blocks.
            QTest::addRow("%s none", suffix) << suffix << GlowStops{};
            QTest::addRow("%s one", suffix) << suffix << GlowStops{{0.5f, 0xFF00FF00u}};
        }
    }
    void glowStopCounts()
    {
        QFETCH(QString, suffix);
        // GlowStops has its own name because QFETCH is a macro, and the comma inside the template
        // type would split its arguments.
        QFETCH(GlowStops, stops);
        const bool inner = suffix == QLatin1String("innerglow");
        auto transformation = createTransformation(suffix);
        GlowFields fields = otherGlowFields();
        fields.stops = stops;
        const QByteArray block = glowBlock(fields, inner);
        // A stop takes 8 bytes, a float and a colour. The inner block therefore has 36 bytes
        // without stops and 44 with one, and the outer block 4 fewer in each case.
        QCOMPARE(block.size(), (inner ? 36 : 32) + 8 * stops.size());
        QCOMPARE(loadBlock(transformation.get(), block), block.size());
        // Only the stops are expected to fall back. All other fields keep what the block gave
        // them, so the fallback must not discard the rest of the load.
        fields.stops = GlowFields().stops;
        QCOMPARE(savedBlock(transformation.get()), glowBlock(fields, inner));
    }

    // A stop count that the bytes left cannot hold is refused before
    // anything is allocated (2^31 - 1 stops would be 16 GiB); one that runs
    // into the fields after the stops leaves the block short. The
    // parameters stay either way.
    void glowHostileStopCounts()
    {
        for (const QString& suffix : {QStringLiteral("innerglow"), QStringLiteral("outerglow")}) {
            const bool inner = suffix == QLatin1String("innerglow");
            auto transformation = createTransformation(suffix);
            const QByteArray defaults = savedBlock(transformation.get());
            // The large counts catch mistakes of arithmetic and sign. 0x80000000 * 8 is 0 in 32
            // bits and would seem to fit any block, and 0xFFFFFFFF read as a signed number is -1.
            for (quint32 count : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 4u}) {
                QByteArray block = glowBlock(otherGlowFields(), inner);
                // The count follows three words and three single bytes, 12 + 3 = 15. Only these
                // four bytes change, so the block keeps its length while its count no longer
                // matches it.
                block.replace(15, 4, words({count}));
                qint64 position = 0;
                const int consumed = loadBlock(transformation.get(), block, &position);
                // How much is taken before the refusal is left open. It only has to agree with the
                // device and stay within the block.
                QCOMPARE(qint64(consumed), position);
                QVERIFY(consumed <= block.size());
                QCOMPARE(savedBlock(transformation.get()), defaults);
            }
        }
    }

    // Clones applied on two threads at once, 500 times each, give the same
    // image every time (run under ThreadSanitizer as well).
    void glowClonesOnTwoThreads_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<quint32>("technique");
        for (const char* suffix : {"innerglow", "outerglow"}) {
            // The two techniques get rows of their own, so a failure names the one that differs
            // between runs.
            QTest::addRow("%s softer", suffix) << suffix << 0u;
            QTest::addRow("%s precise", suffix) << suffix << 1u;
        }
    }
    void glowClonesOnTwoThreads()
    {
        QFETCH(QString, suffix);
        QFETCH(quint32, technique);
        GlowFields fields = otherGlowFields();
        fields.technique = technique;
        fields.size = 5;
        auto transformation = createTransformation(suffix);
        loadBlock(transformation.get(), glowBlock(fields, suffix == QLatin1String("innerglow")));
        // Three times the sample in each direction. The image stays in ARGB32, the format that
        // apply() accepts.
        const QImage input = sampleImage().scaled(21, 15);
        const std::unique_ptr<QImage> expected = applyTo(transformation.get(), input);
        QVERIFY(expected);
        // Here both threads work on clones. The original only makes the reference image beforehand
        // and is not applied while they run.
        std::unique_ptr<ITransformation> clones[2] = {std::unique_ptr<ITransformation>(transformation->clone()),
                                                      std::unique_ptr<ITransformation>(transformation->clone())};
        int mismatches[2] = {0, 0};
        auto work = [&](int index) {
            for (int i = 0; i < 500; ++i) {
                // Each call has its own offset, since apply() may move it and a shared one would
                // be written by both threads.
                QPointF offset;
                const std::unique_ptr<QImage> result = applyTo(clones[index].get(), input, &offset);
                if (!result || *result != *expected)
                    ++mismatches[index];
            }
        };
        std::thread first(work, 0);
        std::thread second(work, 1);
        // Both threads must have ended before the counts are added up and before the clones they
        // use are destroyed.
        first.join();
        second.join();
        QCOMPARE(mismatches[0] + mismatches[1], 0);
    }
};

// The tests create widgets, so main() has to set up an application object first, which this macro
// does. The moc file is included below because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(FilterPluginFrameTest)
#include "tst_filterpluginframe.moc"
