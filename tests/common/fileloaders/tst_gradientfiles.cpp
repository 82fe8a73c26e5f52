// GIMP, Photoshop version 3 and 5 gradient files and the zipped archives:
// round trips, hand-made bytes, files made from the layouts by a script of
// our own, GIMP's own gradients, archives checked by Python's zipfile.
#include "fileloaders/gradientloader.h"
#include "imagerecordtools.h"
#include "korva/korvagradientcollection.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>

using namespace korvadesk::common;
using fileloaders::GradientLoader;
using korva::KorvaGradient;
using korva::KorvaGradientCollection;
using Stops = QVector<QPair<double, QColor>>;

// Lets a QVariant carry a whole stop list, as the Stops columns of gimpRead_data() and
// v3Assembly_data() need. The macro specialises a template of Qt's, so it has to stand at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Stops)

namespace {

// A folder of the system, not of the source tree. gimpOwnGradients() skips itself when it finds no
// .ggr file there.
const char kGimpGradients[] = "/usr/share/gimp/2.0/gradients";

// A left-out description is a null string, while v5RoundTrip() asks for one that is empty but not
// null after loading.
KorvaGradient gradient(const QString& name, const Stops& stops, const QString& description = QString())
{
    KorvaGradient g;
    g.setName(name);
    g.setDescription(description);
    g.setStops(stops);
    return g;
}

// The gradients the writer fixtures of the Python script describe.
KorvaGradientCollection writerCollection()
{
    // Many tests start from this collection before a load that must fail and then compare its size
    // with 2. Adding a gradient here breaks those counts as well as the comparisons with the
    // script's fixtures.
    KorvaGradientCollection c;
    c.gradients() << gradient(QStringLiteral("Dawn \u00e9"),
                              {{0.0, QColor(10, 20, 30, 255)},
                               {0.5, QColor(200, 100, 50, 128)},
                               {1.0, QColor(255, 255, 255, 0)}})
                  << gradient(QString(), getDefaultGradientStops());
    return c;
}

// Stops are compared as text, so a failed QCOMPARE prints both lists in full. Positions keep ten
// significant digits, which hides rounding noise, and channels are read as 8-bit values, so
// colours made by fromRgbF() or fromHsvF() can equal ones made from integers. A stop at 0.5 with
// QColor(200, 100, 50, 128) becomes "0.5:200,100,50,128".
QString describe(const Stops& stops)
{
    QStringList parts;
    for (const auto& s : stops)
        parts << QStringLiteral("%1:%2,%3,%4,%5")
                     .arg(s.first, 0, 'g', 10)
                     .arg(s.second.red())
                     .arg(s.second.green())
                     .arg(s.second.blue())
                     .arg(s.second.alpha());
    return parts.join(QLatin1Char(' '));
}

// Version-3 records packed by hand.
struct V3Stop
{
    // Counted in 4096ths of the gradient's length: 2048 is the middle and 4096 the end. The field
    // is signed, and v3Assembly_data() also puts stops at -100 and 5000.
    qint32 location;
    // A percentage of the way from the stop before to this one, so it belongs to the right-hand
    // stop of a pair. 50 is plain blending and adds no stop.
    qint32 midpoint;
    // Decides how c is read. The tests use 0 for red, green and blue, 2 for CMYK, 3 for Lab, 4 for
    // grey, and 9 as a model the loader does not know.
    quint16 model;
    quint16 c[4];
    // 0 in each stop built in this file, which makes the loader take the colour from c.
    quint16 type;
};

// Writes the same record the given number of times behind one header. A record takes 15 bytes,
// less if the trailer is cut, plus the name, 20 bytes for each colour stop and 10 for each opacity
// stop. The tests for cut and large files rest on these sizes.
QByteArray v3File(const QByteArray& name, const QVector<V3Stop>& colors,
                  const QVector<QPair<qint32, quint16>>& opacities, int records = 1)
{
    QByteArray bytes;
    // QDataStream is big-endian unless told otherwise, which is the byte order this format needs,
    // so no order is set.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData("8BGR", 4);
    out << quint16(3) << quint16(records);
    for (int r = 0; r < records; ++r) {
        // The length is a single byte, so a name passed in here must not be longer than 255 bytes.
        // The name goes out raw because QDataStream would put a 32-bit length of its own before a
        // QByteArray.
        out << quint8(name.size());
        out.writeRawData(name.constData(), name.size());
        out << quint16(colors.size());
        for (const V3Stop& s : colors)
            out << s.location << s.midpoint << s.model << s.c[0] << s.c[1] << s.c[2] << s.c[3] << s.type;
        // Opacity stops have a list and a count of their own and need not share locations with the
        // colour stops. Their midpoint is fixed at 50 here.
        out << quint16(opacities.size());
        for (const auto& o : opacities)
            out << o.first << qint32(50) << o.second;
        // The length is given because the bytes are zeros, which would end a C string at once.
        // v3Records() cuts these six bytes off the last record and still expects it to load.
        out.writeRawData("\0\0\0\0\0\0", 6);
    }
    return bytes;
}

} // namespace

// Stands here because the macro needs the complete struct and global scope. With it, Qt can also
// handle QVector<V3Stop>, the column type of v3Assembly_data().
Q_DECLARE_METATYPE(V3Stop)

namespace {

// Full opacity at both ends, for tests that look at colour stops alone: the opacity list then adds
// no stop and leaves each alpha at 255.
const QVector<QPair<qint32, quint16>> kOpaque = {{0, 255}, {4096, 255}};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first, to fill the table for the slot of the same name. All tests share one temporary folder,
// which goes away with the object, so a file name used by two tests means the same file.
class GradientFilesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    // Set even when no interpreter is found, but then the folder is never made. A test that calls
    // fixture() therefore has to ask python() first and skip.
    QString mFixtures;

    QString path(const QString& name) const { return mDir.filePath(name); }
    QString fixture(const QString& name) const { return QDir(mFixtures).filePath(name); }

    // Returns the path, so a call can stand directly as the file argument of a loader.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString p = path(name);
        korvatest::writeFile(p, bytes);
        return p;
    }

    static KorvaGradientCollection loaded(const QString& file, bool* ok)
    {
        KorvaGradientCollection c;
        *ok = GradientLoader::load(file, c);
        return c;
    }

    // Empty when there is no interpreter at all.
    static QString python()
    {
        // An absolute path is returned as it is. A bare program name counts only if it is found on
        // PATH.
        const QString program = imagetest::python();
        return QFileInfo(program).isAbsolute() || !QStandardPaths::findExecutable(program).isEmpty() ? program
                                                                                                     : QString();
    }

private slots:
    // Runs once before the tests. Without an interpreter it still succeeds, so tests that need no
    // fixtures run as usual and the others skip themselves.
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        mFixtures = path(QStringLiteral("fixtures"));
        if (python().isEmpty())
            return;
        // The script gets the output folder as its one argument and writes the files that
        // fixture() names. If it fails, Qt Test runs none of the tests, so none of them meets a
        // half-made folder.
        QVERIFY(imagetest::runTool(python(),
                                   {QStringLiteral(KORVA_SOURCE_DIR "/tests/common/fileloaders/gradients/"
                                                                    "make_photoshop_gradients.py"),
                                    mFixtures}));
    }

    // ---- format detection and dispatch ----------------------------------

    void checkHeader_data()
    {
        // The numbers are values of GradientLoader::GradientFormat, with 0 for a file that is not
        // recognised. Byte arrays that hold zeros are given their length, because the constructor
        // would otherwise stop at the first zero.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::newRow("korva") << QByteArray("krxgrd\0\0\0\x02", 10) << 1;
        QTest::newRow("gimp") << QByteArray("GIMP Gradient\nName: x\n0\n") << 2;
        // Detection looks at the start of the file alone. The reader is stricter here: it refuses
        // a first line that goes on after the two words, as gimpRefused_data() shows.
        QTest::newRow("gimp, anything after") << QByteArray("GIMP GradientXYZ") << 2;
        // Detection minds the case of the letters, while loadGimpGradient() itself accepts a
        // lower-case header.
        QTest::newRow("gimp lower case") << QByteArray("GIMP gradient\nName: x\n0\n") << 0;
        QTest::newRow("gimp short") << QByteArray("GIMP Gradien") << 0;
        QTest::newRow("v3") << QByteArray("8BGR\0\x03\0\0", 8) << 4;
        QTest::newRow("v5") << QByteArray("8BGR\0\x05\0\0\0\x10", 10) << 6;
        QTest::newRow("v4") << QByteArray("8BGR\0\x04", 6) << 0;
        QTest::newRow("magic alone") << QByteArray("8BGR") << 0;
        // The version takes two bytes after the magic. With one of them missing, no version may be
        // assumed.
        QTest::newRow("half a version") << QByteArray("8BGR\0", 5) << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }

    void checkHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QCOMPARE(int(GradientLoader::checkHeader(write(QStringLiteral("header"), bytes))), format);
    }

    void saveWritesEveryFormat_data()
    {
        // "reported" is what checkHeader() says about the file afterwards. It differs from the
        // format asked for in the zipped rows, since an archive is not recognised as a gradient
        // file, and in the last row.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("reported");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("gimp") << 2 << 2 << QByteArray("GIMP Gradient\nName: Dawn");
        // The signature of a zip entry followed by version 10, meaning 1.0, which is enough for
        // entries stored without compression.
        QTest::newRow("gimp zipped") << 3 << 0 << QByteArray("PK\x03\x04\x0a\0", 6);
        // The last two bytes are the record count, so both gradients of writerCollection() must be
        // in the one file.
        QTest::newRow("v3") << 4 << 4 << QByteArray("8BGR\0\x03\0\x02", 8);
        QTest::newRow("v3 zipped") << 5 << 0 << QByteArray("PK\x03\x04\x0a\0", 6);
        QTest::newRow("v5") << 6 << 6 << QByteArray("8BGR\0\x05\0\0\0\x10", 10);
        // 9 is not a known format. save() is expected to succeed all the same and to write the
        // korva format.
        QTest::newRow("unknown") << 9 << 1 << QByteArray("krxgrd");
    }

    void saveWritesEveryFormat()
    {
        QFETCH(int, format);
        QFETCH(int, reported);
        QFETCH(QByteArray, start);
        KorvaGradientCollection c = writerCollection();
        const QString file = path(QStringLiteral("every.%1").arg(format));
        // The number is cast without a range check, which is how the row with 9 gets through to
        // save().
        QVERIFY(GradientLoader::save(file, c, GradientLoader::GradientFormat(format)));
        QVERIFY(korvatest::readFile(file).startsWith(start));
        QCOMPARE(int(GradientLoader::checkHeader(file)), reported);
        // Archives end here, because load() is tried only on files whose format checkHeader()
        // knows.
        if (reported == 0)
            return;
        // Loading appends after what the collection holds.
        KorvaGradientCollection back;
        back.gradients() << gradient(QStringLiteral("old"), {});
        QVERIFY(GradientLoader::load(file, back));
        // One gradient held before and two read from the file.
        QCOMPARE(back.gradients().size(), 3);
        QCOMPARE(back.gradients().at(0).name(), QStringLiteral("old"));
        QCOMPARE(back.gradients().at(1).name(), QStringLiteral("Dawn \u00e9"));
    }

    // ---- GIMP -----------------------------------------------------------

    void gimpRead_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Stops>("stops");
        // Left end, middle and right end of a segment, then red, green, blue and alpha at the left
        // and at the right: eleven numbers. The middle lies halfway between the ends, so the
        // segment gives two stops and no third.
        const QByteArray segment = "0 0.5 1 0 0 0 1 1 1 1 1\n";
        const Stops blackWhite = {{0.0, QColor(0, 0, 0)}, {1.0, QColor(255, 255, 255)}};
        QTest::newRow("halfway") << "GIMP Gradient\nName: Plain\n1\n" + segment << "Plain" << blackWhite;
        QTest::newRow("lower-case header") << "gimp gradient\nName: Plain\n1\n" + segment << "Plain" << blackWhite;
        QTest::newRow("no space after colon") << "GIMP Gradient\nName:Tight\n1\n" + segment << "Tight" << blackWhite;
        // The keyword may be in any case and may have spaces before the colon. Spaces after the
        // colon are dropped, those at the end of the line belong to the name.
        QTest::newRow("upper case, spaced")
            << "GIMP Gradient\nNAME  :   Wide  \n1\n" + segment << "Wide  " << blackWhite;
        QTest::newRow("empty name") << "GIMP Gradient\nName: \n1\n" + segment << "" << blackWhite;
        // Thirteen fields, as GIMP writes them, with two more numbers at the end. Here they are 0
        // and the stops are the same as without them. The carriage return must not end up in the
        // name.
        QTest::newRow("13 fields, CR LF")
            << QByteArray("GIMP Gradient\r\nName: G\r\n1\r\n0 0.5 1 0 0 0 1 1 1 1 1 0 0\r\n") << "G" << blackWhite;
        // The middle is at 0.25 instead of 0.5. A stop list has no field for that, so the reader
        // adds a stop there with the average of the two end colours.
        QTest::newRow("middle off centre")
            << QByteArray("GIMP Gradient\nName: M\n1\n0 0.25 1 0 0 0 1 1 1 1 1 0 0\n") << "M"
            << Stops{{0.0, QColor(0, 0, 0)},
                     {0.25, QColor::fromRgbF(0.5, 0.5, 0.5, 1.0)},
                     {1.0, QColor(255, 255, 255)}};
        QTest::newRow("no segments") << QByteArray("GIMP Gradient\nName: None\n0\n") << "None" << Stops{};
        // The first segment's middle is 0.1 where its centre is 0.25, so a stop is added with the
        // averages, for example alpha 0.75 from 1 and 0.5. The second has its middle at 0.75, its
        // centre, and adds none. The end the two share comes out once, which makes four stops.
        QTest::newRow("two segments, extra lines ignored")
            << QByteArray("GIMP Gradient\nName: Two\n2\n0 0.1 0.5 1 0 0 1 0 1 0 0.5 0\n"
                          "0.5 0.75 1 0 1 0 0.5 0 0 1 1 0 0\nrubbish\n")
            << "Two"
            << Stops{{0.0, QColor(255, 0, 0)},
                     {0.1, QColor::fromRgbF(0.5, 0.5, 0, 0.75)},
                     {0.5, QColor::fromRgbF(0, 1, 0, 0.5)},
                     {1.0, QColor(0, 0, 255)}};
    }

    void gimpRead()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(Stops, stops);
        KorvaGradientCollection c;
        // The GIMP reader is called directly. load() goes by the detected format, and
        // checkHeader() does not recognise the lower-case header of one of the rows.
        QVERIFY(GradientLoader::loadGimpGradient(write(QStringLiteral("read.ggr"), text), c));
        QCOMPARE(c.gradients().size(), 1);
        const KorvaGradient& g = c.gradients().first();
        QCOMPARE(g.name(), name);
        QCOMPARE(describe(g.stops()), describe(stops));
        QVERIFY(!g.hasGeometry());
        QVERIFY(g.description().isEmpty());
    }

    void gimpRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("header with more") << QByteArray("GIMP Gradient v2\nName: x\n0\n");
        QTest::newRow("no name line") << QByteArray("GIMP Gradient\nTitle: x\n0\n");
        QTest::newRow("count not a number") << QByteArray("GIMP Gradient\nName: x\nmany\n");
        QTest::newRow("negative count") << QByteArray("GIMP Gradient\nName: x\n-1\n");
        // Ten numbers, one short of a segment.
        QTest::newRow("short segment") << QByteArray("GIMP Gradient\nName: x\n1\n0 0.5 1 0 0 0 1 1 1 1\n");
        QTest::newRow("not a number") << QByteArray("GIMP Gradient\nName: x\n1\n0 0.5 1 0 0 0 1 1 1 1 x\n");
        // Number parsers such as Qt's and C's accept "inf", so this row needs a test for finite
        // values on top of one for numbers.
        QTest::newRow("not finite") << QByteArray("GIMP Gradient\nName: x\n1\n0 0.5 inf 0 0 0 1 1 1 1 1\n");
        // The count promises three segments and one follows. The one that was read must not be
        // kept.
        QTest::newRow("segments missing") << QByteArray("GIMP Gradient\nName: x\n3\n0 0.5 1 0 0 0 1 1 1 1 1\n");
        // The largest 32-bit signed count, with no segments behind it. A reader that made room for
        // that many stops first would ask for tens of gigabytes.
        QTest::newRow("huge count") << QByteArray("GIMP Gradient\nName: x\n2147483647\n");
        QTest::newRow("empty") << QByteArray();
    }

    void gimpRefused()
    {
        QFETCH(QByteArray, text);
        // Starts with two gradients, so the size check shows that a failed load leaves alone what
        // was there.
        KorvaGradientCollection c = writerCollection();
        QVERIFY(!GradientLoader::loadGimpGradient(write(QStringLiteral("bad.ggr"), text), c));
        QCOMPARE(c.gradients().size(), 2);
    }

    void gimpWrite()
    {
        KorvaGradientCollection c;
        // A normal gradient, one with a single stop and one with none. The format stores segments
        // between neighbouring stops, so these give one, zero and zero segments.
        c.gradients() << gradient(QStringLiteral("BW"), getDefaultGradientStops())
                      << gradient(QStringLiteral("One"), {{0.5, QColor(255, 0, 0)}})
                      << gradient(QStringLiteral("Line\nbreak"), {});
        const QString file = path(QStringLiteral("written.ggr"));
        QVERIFY(GradientLoader::saveGimpGradient(file, c));
        // Blocks are parted by an empty line. The line break in the third name becomes a space,
        // because the name has to fit on its one line.
        QCOMPARE(korvatest::readFile(file),
                 QByteArray("GIMP Gradient\nName: BW\n1\n0.000000 0.500000 1.000000 0.000000 0.000000 0.000000 "
                            "1.000000 1.000000 1.000000 1.000000 1.000000 0 0\n"
                            "\nGIMP Gradient\nName: One\n0\n"
                            "\nGIMP Gradient\nName: Line break\n0\n"));
        // Every block of the file reads back.
        KorvaGradientCollection back;
        QVERIFY(GradientLoader::loadGimpGradient(file, back));
        QCOMPARE(back.gradients().size(), 3);
        QCOMPARE(describe(back.gradients().at(0).stops()), describe(getDefaultGradientStops()));
        QCOMPARE(back.gradients().at(1).name(), QStringLiteral("One"));
        // A lone stop has no neighbour to form a segment with, so its colour is lost in this
        // format.
        QVERIFY(back.gradients().at(1).stops().isEmpty());
        QCOMPARE(back.gradients().at(2).name(), QStringLiteral("Line break"));
    }

    void gimpRoundTripKeepsColours()
    {
        Stops stops;
        // Steps of 1/16 and their midpoints, such as 0.0625 and 0.03125, are exact in the six
        // decimals the writer uses. No middle moves off centre, so no stop is added and the lists
        // can be compared whole. The channels stay within 0 to 255 up to i = 16, where they are
        // 240, 15, 208 and 207.
        for (int i = 0; i <= 16; ++i)
            stops << qMakePair(i / 16.0, QColor(i * 15, 255 - i * 15, (i * 77) % 256, 255 - i * 3));
        KorvaGradientCollection c;
        c.gradients() << gradient(QStringLiteral("Many \u00fc\u4e2d"), stops);
        const QString file = path(QStringLiteral("many.ggr"));
        QVERIFY(GradientLoader::saveGimpGradient(file, c));
        KorvaGradientCollection back;
        QVERIFY(GradientLoader::load(file, back));
        QCOMPARE(back.gradients().first().name(), QStringLiteral("Many \u00fc\u4e2d"));
        QCOMPARE(describe(back.gradients().first().stops()), describe(stops));
    }

    // GIMP's own gradients: every one reads, with its name, one stop more
    // than segments (plus off-centre middles), and survives our writer.
    void gimpOwnGradients()
    {
        // A folder that does not exist gives an empty list too, so one check covers both cases.
        const QStringList files = QDir(QString::fromLatin1(kGimpGradients)).entryList({QStringLiteral("*.ggr")});
        if (files.isEmpty())
            QSKIP("GIMP's gradients (gimp-data) are not installed");
        for (const QString& name : files) {
            const QString file = QDir(QString::fromLatin1(kGimpGradients)).filePath(name);
            const QList<QByteArray> lines = korvatest::readFile(file).split('\n');
            KorvaGradientCollection c;
            QVERIFY2(GradientLoader::load(file, c), qPrintable(name));
            QCOMPARE(c.gradients().size(), 1);
            const KorvaGradient& g = c.gradients().first();
            QCOMPARE(g.name(), QString::fromUtf8(lines.at(1).mid(6)));
            const int segments = lines.at(2).toInt();
            // Each segment can add at most one stop, for its middle. Three segments give four to
            // seven stops.
            QVERIFY(g.stops().size() >= segments + 1 && g.stops().size() <= 2 * segments + 1);
            QCOMPARE(g.stops().last().first, lines.at(2 + segments).split(' ').at(2).toDouble());

            const QString copy = path(QStringLiteral("copy.ggr"));
            QVERIFY(GradientLoader::saveGimpGradient(copy, c));
            KorvaGradientCollection back;
            QVERIFY(GradientLoader::loadGimpGradient(copy, back));
            // Six decimals can move a very narrow segment's middle off centre,
            // which adds a stop; every stop there was comes back.
            const Stops a = g.stops(), b = back.gradients().first().stops();
            QVERIFY(b.size() >= a.size());
            // Each stop is looked for in the whole copy, because an added stop shifts the indexes
            // after it. The tolerance of 1e-6 fits the six decimals written.
            for (const auto& stop : a) {
                bool found = false;
                for (const auto& other : b)
                    found = found
                        || (std::abs(stop.first - other.first) < 1e-6 && stop.second.rgba() == other.second.rgba());
                QVERIFY2(found, qPrintable(name + QLatin1Char(' ') + QString::number(stop.first)));
            }
        }
    }

    // ---- Photoshop version 5 --------------------------------------------

    void v5WriterBytes()
    {
        if (python().isEmpty())
            QSKIP("python3 is not available");
        KorvaGradientCollection c = writerCollection();
        const QString file = path(QStringLiteral("writer.grd"));
        QVERIFY(GradientLoader::savePhotoshopGradientV5(file, c));
        // The expected bytes come from the script, not from the loader. A mistake made alike by
        // writer and reader would pass a round trip but not this.
        QCOMPARE(korvatest::readFile(file), korvatest::readFile(fixture(QStringLiteral("writer.grd"))));
    }

    void v5RoundTrip()
    {
        Stops stops;
        // One stop for each alpha from 0 to 255, with other channels that change from stop to
        // stop. A stop that is lost, swapped or rounded wrongly shows up as a wrong colour at its
        // index.
        for (int a = 0; a < 256; ++a)
            stops << qMakePair(a / 255.0, QColor((a * 7) % 256, 255 - a, (a * 31) % 256, a));
        KorvaGradientCollection c;
        c.gradients() << gradient(QStringLiteral("Every alpha \u4e2d"), stops, QStringLiteral("dropped"))
                      << gradient(QString(), getDefaultGradientStops());
        const QString file = path(QStringLiteral("round.grd"));
        QVERIFY(GradientLoader::savePhotoshopGradientV5(file, c));
        KorvaGradientCollection back;
        QVERIFY(GradientLoader::loadPhotoshopGradientV5(file, back));
        QCOMPARE(back.gradients().size(), 2);
        const KorvaGradient& g = back.gradients().first();
        QCOMPARE(g.name(), QStringLiteral("Every alpha \u4e2d"));
        // The format does not carry the description, so the loader has to give an empty one, and
        // one that is not null.
        QVERIFY(g.description().isEmpty() && !g.description().isNull());
        QVERIFY(!g.hasGeometry());
        const Stops read = g.stops();
        // Colour and opacity are joined again without extra stops, since both were written at the
        // same locations.
        QCOMPARE(read.size(), stops.size());
        for (int i = 0; i < stops.size(); ++i) {
            // Locations are whole 1/4096ths; stops that land on one are nudged.
            const double expected = std::trunc(4096 * stops.at(i).first) / 4096;
            // For i = 1 the position 1/255 becomes 16 of 4096, or 0.00390625. The tolerance leaves
            // room for a few nudges and is still well below the gap of about 0.0039 between stops,
            // so a neighbour cannot pass for the right one.
            QVERIFY2(std::abs(read.at(i).first - expected) < 0.001, qPrintable(QString::number(i)));
            QCOMPARE(read.at(i).second.rgba(), stops.at(i).second.rgba());
        }
        QVERIFY(back.gradients().at(1).name().isEmpty());
        QCOMPARE(describe(back.gradients().at(1).stops()), describe(getDefaultGradientStops()));
    }

    // Positions come out within 0..1 on the translucent path too.
    void v5EndStops()
    {
        if (python().isEmpty())
            QSKIP("python3 is not available");
        KorvaGradientCollection c;
        QVERIFY(GradientLoader::loadPhotoshopGradientV5(fixture(QStringLiteral("end-stops.grd")), c));
        // Two stops may share position 1. Their order matters: the white one comes last and so
        // gives the end its colour.
        QCOMPARE(describe(c.gradients().first().stops()),
                 describe(
                     {{0.0, QColor(0, 0, 0, 255)}, {1.0, QColor(255, 0, 0, 127)}, {1.0, QColor(255, 255, 255, 127)}}));
    }

    void v5Sample()
    {
        if (python().isEmpty())
            QSKIP("python3 is not available");
        KorvaGradientCollection c;
        QVERIFY(GradientLoader::loadPhotoshopGradientV5(fixture(QStringLiteral("sample.grd")), c));
        // The names are compared first, so the indexes below surely mean the gradients they are
        // meant for.
        QStringList names;
        for (const KorvaGradient& g : c.gradients())
            names << g.name();
        // "Six items" and "One stop" are skipped.
        QCOMPARE(names, (QStringList{"RGB", "Types", "Grey HSB", "Book", "Translucent"}));
        // The stop at 0.12505 comes from a colour midpoint: it has the halfway mix of red and
        // blue, while its alpha follows its position. Alpha falls from 255 at 0 to 0 at 1, which
        // gives 223 there and 127, cut from 127.5, in the middle.
        QCOMPARE(describe(c.gradients().at(0).stops()),
                 describe({{0.0, QColor(255, 0, 0, 255)},
                           {0.12505, QColor(127, 0, 127, 223)},
                           {0.5, QColor(0, 0, 255, 127)},
                           {1.0, QColor(0, 255, 0, 0)}}));
        QCOMPARE(describe(c.gradients().at(1).stops()), describe(getDefaultGradientStops()));
        const Stops greyHsb = c.gradients().at(2).stops();
        // These two compare QColor itself, which also looks at the colour model and all 16 bits of
        // a channel. The HSB stop must therefore stay an HSV colour instead of being turned into
        // RGB.
        QCOMPARE(greyHsb.at(0).second, QColor::fromRgbF(0.25, 0.25, 0.25));
        QCOMPARE(greyHsb.at(1).second, QColor::fromHsvF(1.0 / 3.0, 1.0, 1.0));
        QCOMPARE(describe(c.gradients().at(3).stops()), describe(getDefaultGradientStops()));
        // Colour stops lie at the ends and the opacity changes at 0.25 and 0.75, so two stops are
        // added there with a colour taken from the line between black and white: 0.25 of 255 is
        // 63.75, cut to 63.
        QCOMPARE(describe(c.gradients().at(4).stops()),
                 describe({{0.0, QColor(0, 0, 0, 127)},
                           {0.25, QColor(63, 63, 63, 127)},
                           {0.75, QColor(191, 191, 191, 255)},
                           {1.0, QColor(255, 255, 255, 255)}}));
    }

    void v5Refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("root class") << "root-class.grd";
        QTest::newRow("form") << "form.grd";
        QTest::newRow("hue in percent") << "hue-percent.grd";
        // The good gradient before the failure must not reach the collection, so the loader may
        // append only after the whole file has been read.
        QTest::newRow("fails after a good gradient") << "late-failure.grd";
        // Shows that the version-5 reader checks the version itself and does not rely on load()
        // having chosen it.
        QTest::newRow("version 3 file") << "sample.PspGradient";
    }

    void v5Refused()
    {
        QFETCH(QString, name);
        if (python().isEmpty())
            QSKIP("python3 is not available");
        KorvaGradientCollection c = writerCollection();
        QVERIFY(!GradientLoader::loadPhotoshopGradientV5(fixture(name), c));
        QCOMPARE(c.gradients().size(), 2);
    }

    void v5EmptyListAndTruncation()
    {
        if (python().isEmpty())
            QSKIP("python3 is not available");
        KorvaGradientCollection c;
        // A list without gradients is a valid file: the load succeeds and adds nothing.
        QVERIFY(GradientLoader::loadPhotoshopGradientV5(fixture(QStringLiteral("empty-list.grd")), c));
        QVERIFY(c.gradients().isEmpty());
        // Every cut of a good file is refused and changes nothing.
        const QByteArray whole = korvatest::readFile(fixture(QStringLiteral("writer.grd")));
        // Starts with an empty file and stays below the full size, which would load. Steps of 7
        // fall at shifting places within fields of 2, 4 and 8 bytes.
        for (int size = 0; size < whole.size(); size += 7) {
            KorvaGradientCollection cut = writerCollection();
            QVERIFY(!GradientLoader::loadPhotoshopGradientV5(write(QStringLiteral("cut.grd"), whole.left(size)), cut));
            QCOMPARE(cut.gradients().size(), 2);
        }
    }

    // ---- Photoshop version 3 --------------------------------------------

    void v3WriterBytes()
    {
        if (python().isEmpty())
            QSKIP("python3 is not available");
        KorvaGradientCollection c = writerCollection();
        const QString file = path(QStringLiteral("writer.PspGradient"));
        QVERIFY(GradientLoader::savePhotoshopGradientV3(file, c));
        // Compares the whole file with the script's, so the counts, the name's encoding and the
        // trailers are checked without help from the reader.
        QCOMPARE(korvatest::readFile(file), korvatest::readFile(fixture(QStringLiteral("writer.PspGradient"))));
    }

    void v3RoundTrip()
    {
        Stops stops;
        for (int a = 0; a < 256; ++a)
            stops << qMakePair(a / 255.0, QColor(255 - a, (a * 13) % 256, a / 2, a));
        KorvaGradientCollection c;
        // The length of a name is stored in one byte. The first name takes two bytes a character:
        // 127 of them fill 254 bytes and one more would need 256, so it is cut there. The second
        // takes one byte each and keeps 255.
        c.gradients() << gradient(QString(300, QChar(0x00e9)), stops) << gradient(QString(300, 'x'), stops);
        const QString file = path(QStringLiteral("round.PspGradient"));
        QVERIFY(GradientLoader::savePhotoshopGradientV3(file, c));
        KorvaGradientCollection back;
        QVERIFY(GradientLoader::loadPhotoshopGradientV3(file, back));
        QCOMPARE(back.gradients().size(), 2);
        // Names are cut to 255 bytes, whole characters only.
        QCOMPARE(back.gradients().at(0).name(), QString(127, QChar(0x00e9)));
        QCOMPARE(back.gradients().at(1).name(), QString(255, 'x'));
        const Stops read = back.gradients().at(0).stops();
        // The stops are about 16 locations apart, so none fall together and the count stays at
        // 256.
        QCOMPARE(read.size(), stops.size());
        for (int i = 0; i < stops.size(); ++i)
            QCOMPARE(read.at(i).second.rgba(), stops.at(i).second.rgba());
    }

    void v3Sample()
    {
        if (python().isEmpty())
            QSKIP("python3 is not available");
        KorvaGradientCollection c;
        QVERIFY(GradientLoader::loadPhotoshopGradientV3(fixture(QStringLiteral("sample.PspGradient")), c));
        QCOMPARE(c.gradients().size(), 1);
        QCOMPARE(c.gradients().first().name(), QStringLiteral("Models"));
        // Grey 5000, black and white by type, a repeat of white, HSB red.
        QCOMPARE(describe(c.gradients().first().stops()),
                 describe({{0.0, QColor(127, 127, 127)},
                           {0.25, QColor(0, 0, 0)},
                           {0.5, QColor(255, 255, 255)},
                           {0.75, QColor(255, 255, 255)},
                           {1.0, QColor::fromHsvF(0, 1, 1)}}));
    }

    void v3Assembly_data()
    {
        QTest::addColumn<QVector<V3Stop>>("colors");
        QTest::addColumn<Stops>("stops");
        // The rows below copy these two and change one or two fields. Black sits at the start and
        // white at the end, both with a midpoint of 50.
        const V3Stop black = {0, 50, 0, {0, 0, 0, 0}, 0};
        V3Stop white = {4096, 50, 0, {65535, 65535, 65535, 0}, 0};
        QTest::newRow("halfway") << QVector<V3Stop>{black, white} << getDefaultGradientStops();
        V3Stop quarter = white;
        // Set on the right-hand stop, it moves the halfway colour to a quarter of the gap. The
        // stop added for it is expected at 0.25005, just past 0.25, with 127 cut from 127.5.
        quarter.midpoint = 25;
        QTest::newRow("midpoint 25") << QVector<V3Stop>{black, quarter}
                                     << Stops{{0.0, QColor(0, 0, 0)},
                                              {0.25005, QColor(127, 127, 127)},
                                              {1.0, QColor(255, 255, 255)}};
        V3Stop half = black;
        half.location = 2048;
        // Both stops are at 2048 of 4096, or 0.5. The second moves on by 0.0001, which keeps the
        // stops apart and in the order of the file.
        QTest::newRow("equal locations nudged") << QVector<V3Stop>{black, half, half, white}
                                                << Stops{{0.0, QColor(0, 0, 0)},
                                                         {0.5, QColor(0, 0, 0)},
                                                         {0.5001, QColor(0, 0, 0)},
                                                         {1.0, QColor(255, 255, 255)}};
        // The file lists location 100 before 50. Stops are not sorted: the first stays at 100/4096
        // and the second, which would lie before it, is moved to 0.0001 after it.
        V3Stop late = black;
        late.location = 100;
        V3Stop early = white;
        early.location = 50;
        QTest::newRow("first stop keeps its place")
            << QVector<V3Stop>{late, early}
            << Stops{{100 / 4096.0, QColor(0, 0, 0)}, {100 / 4096.0 + 0.0001, QColor(255, 255, 255)}};
        // Positions are brought into 0..1: a second stop at the end still
        // gives the end its colour.
        const V3Stop red = {4096, 50, 0, {65535, 0, 0, 0}, 0};
        QTest::newRow("two stops at the end")
            << QVector<V3Stop>{black, red, white}
            << Stops{{0.0, QColor(0, 0, 0)}, {1.0, QColor(255, 0, 0)}, {1.0, QColor(255, 255, 255)}};
        // Locations outside the range are not refused. -100 is brought to 0 and 5000 to 1.
        V3Stop before = black;
        before.location = -100;
        V3Stop after = white;
        after.location = 5000;
        QTest::newRow("before the start, past the end")
            << QVector<V3Stop>{before, after} << Stops{{0.0, QColor(0, 0, 0)}, {1.0, QColor(255, 255, 255)}};
        V3Stop grey = {0, 50, 4, {10000, 0, 0, 0}, 0};
        // The loader does not know model 9, so this stop repeats the colour of the one before and
        // its numbers in c have no effect.
        V3Stop unknownModel = {4096, 50, 9, {1, 2, 3, 4}, 0};
        QTest::newRow("grey 10000, repeated")
            << QVector<V3Stop>{grey, unknownModel} << Stops{{0.0, QColor(254, 254, 254)}, {1.0, QColor(254, 254, 254)}};
    }

    void v3Assembly()
    {
        QFETCH(QVector<V3Stop>, colors);
        QFETCH(Stops, stops);
        KorvaGradientCollection c;
        // The opacity list is opaque throughout, so the result depends on the row's colour stops
        // alone.
        QVERIFY(GradientLoader::loadPhotoshopGradientV3(write(QStringLiteral("assembly"), v3File("a", colors, kOpaque)),
                                                        c));
        QCOMPARE(describe(c.gradients().first().stops()), describe(stops));
    }

    void v3ProfileColours()
    {
        // In CMYK 65535 stands for no ink and 0 for full ink, so this is bare paper, and the next
        // stop with its first value at 0 is pure cyan.
        const V3Stop paper = {0, 50, 2, {65535, 65535, 65535, 65535}, 0};
        const V3Stop cyan = {1024, 50, 2, {0, 65535, 65535, 65535}, 0};
        const V3Stop labWhite = {2048, 50, 3, {10000, 0, 0, 0}, 0};
        const V3Stop labGreen = {4096, 50, 3, {5000, 0xCE00, 0x3200, 0}, 0};
        KorvaGradientCollection c;
        QVERIFY(GradientLoader::load(write(QStringLiteral("profile"),
                                           v3File("p", {paper, cyan, labWhite, labGreen}, kOpaque)),
                                     c));
        const Stops s = c.gradients().first().stops();
        // These colours go through a conversion whose exact result depends on the profile, so the
        // checks ask for ranges and for which channel is larger, not for fixed values.
        QVERIFY2(s.at(0).second.red() > 235 && s.at(0).second.green() > 235 && s.at(0).second.blue() > 235,
                 qPrintable(describe(s)));
        QVERIFY2(s.at(1).second.red() < 60 && s.at(1).second.blue() > 180, qPrintable(describe(s)));
        // Red and blue close together at a high level show that Lab white stays neutral, without a
        // tint.
        QVERIFY2(s.at(2).second.red() > 245 && std::abs(s.at(2).second.red() - s.at(2).second.blue()) < 10,
                 qPrintable(describe(s)));
        QVERIFY2(s.at(3).second.green() > s.at(3).second.red() + 40, qPrintable(describe(s)));
    }

    void v3Records()
    {
        const V3Stop black = {0, 50, 0, {0, 0, 0, 0}, 0};
        const V3Stop white = {4096, 50, 0, {65535, 65535, 65535, 0}, 0};
        KorvaGradientCollection c = writerCollection();
        // No gradients: read, nothing appended.
        QVERIFY(
            GradientLoader::loadPhotoshopGradientV3(write(QStringLiteral("none"), QByteArray("8BGR\0\x03\0\0", 8)), c));
        QCOMPARE(c.gradients().size(), 2);
        // A version-5 header is not this format; nor is a cut record.
        QVERIFY(
            !GradientLoader::loadPhotoshopGradientV3(write(QStringLiteral("v5"), QByteArray("8BGR\0\x05\0\0", 8)), c));
        const QByteArray two = v3File("two", {black, white}, kOpaque, 2);
        // The file has 8 bytes of header and two records of 74 bytes, 156 in all. The cuts run
        // from 8 to 149, one byte short of the end of the last opacity stop. Some of them hold the
        // whole first record, and still nothing may be appended.
        for (int size = 8; size < two.size() - 6; size += 3)
            QVERIFY(!GradientLoader::loadPhotoshopGradientV3(write(QStringLiteral("cut"), two.left(size)), c));
        QCOMPARE(c.gradients().size(), 2);
        // A missing trailer after the last record is forgiven.
        QVERIFY(GradientLoader::loadPhotoshopGradientV3(write(QStringLiteral("trailer"), two.left(two.size() - 6)), c));
        // Two from the start and both records of the file. The refused loads before added none.
        QCOMPARE(c.gradients().size(), 4);
        // A count the file cannot hold is refused without reading on.
        QByteArray huge("8BGR\0\x03\xff\xff\0\0\xff\xff", 12);
        // The header claims 65535 records, but four bytes follow it.
        QVERIFY(!GradientLoader::loadPhotoshopGradientV3(write(QStringLiteral("huge"), huge), c));
        QCOMPARE(c.gradients().size(), 4);
    }

    // A 10 MB file of long translucent gradients: colour and opacity stops
    // are joined in one pass over each list.
    void v3LargeFileLoadsFast()
    {
        const int stopCount = 2000;
        QVector<V3Stop> colors;
        QVector<QPair<qint32, quint16>> opacities;
        for (int i = 0; i < stopCount; ++i) {
            // Multiplying by 257 spreads 0 to 255 evenly over 0 to 65535, so the level comes back
            // as the same 8-bit value.
            const quint16 level = quint16((i * 10 % 256) * 257);
            colors << V3Stop{2 * i, 50, 0, {level, level, level, 0}, 0};
            // Opacity stops take the odd locations and colour stops the even ones, so no two
            // coincide and the loader has to work out a mixed colour for each opacity stop.
            opacities << qMakePair(qint32(2 * i + 1), quint16(128));
        }
        // A record is 60015 bytes: 40000 for colours, 20000 for opacities and 15 for the rest with
        // the name. 170 of them pass ten million bytes.
        const QByteArray bytes = v3File("long", colors, opacities, 170);
        QVERIFY(bytes.size() > 10000000);
        const QString file = write(QStringLiteral("large"), bytes);

        KorvaGradientCollection c;
        // Processor time of this thread, so other programs running at the same moment do not count
        // against the limit.
        const qint64 start = korvatest::threadCpuMilliseconds();
        QVERIFY(GradientLoader::load(file, c));
        const qint64 elapsed = korvatest::threadCpuMilliseconds() - start;
        qInfo("10 MB version-3 file: %lld ms of processor time", elapsed);
        QVERIFY2(elapsed < 1000 * korvatest::kSlowdown, qPrintable(QString::number(elapsed)));
        QCOMPARE(c.gradients().size(), 170);
        // Every opacity stop falls between two colour stops and adds one.
        const Stops stops = c.gradients().first().stops();
        // 4000 stops. The last opacity stop at 3999 lies past the last colour stop at 3998 and
        // still gets a stop of its own.
        QCOMPARE(stops.size(), 2 * stopCount);
        for (int i = 0; i < stops.size(); ++i) {
            // The first colour stop lies at 0, before the first opacity stop at 1, and must take
            // that one's opacity rather than count as opaque.
            QCOMPARE(stops.at(i).second.alpha(), 128);
            QVERIFY(i == 0 || stops.at(i).first > stops.at(i - 1).first);
        }
        QCOMPARE(stops.at(1).second.red(), 5); // halfway from 0 to 10
    }

    // Writers check what they are given before they touch the file.
    void writersRefuseWhatTheFormatCannotHold()
    {
        const QString file = write(QStringLiteral("existing"), "keep me");
        KorvaGradientCollection nan;
        // A position that is not a number cannot be stored as a whole location, and converting it
        // to an integer is undefined in C++, so it has to be caught before that.
        nan.gradients() << gradient(QStringLiteral("nan"), {{std::nan(""), QColor(1, 2, 3)}, {1.0, QColor(4, 5, 6)}});
        QVERIFY(!GradientLoader::savePhotoshopGradientV3(file, nan));
        QVERIFY(!GradientLoader::savePhotoshopGradientV3Zipped(file, nan));
        QVERIFY(!GradientLoader::savePhotoshopGradientV5(file, nan));
        KorvaGradientCollection many;
        // One more than a 16-bit count can hold. The version-3 header and the end record of a zip
        // archive both have such a count.
        for (int i = 0; i < 65536; ++i)
            many.gradients() << KorvaGradient();
        QVERIFY(!GradientLoader::savePhotoshopGradientV3(file, many));
        QVERIFY(!GradientLoader::saveGimpGradientZipped(file, many));
        // Five refused saves have been aimed at this file by now, and its old content must still
        // be there.
        QCOMPARE(korvatest::readFile(file), QByteArray("keep me"));
        // The folder does not exist, so the file cannot be created whatever the collection holds.
        QVERIFY(!GradientLoader::saveGimpGradient(mDir.filePath(QStringLiteral("no/such/folder.ggr")), nan));
    }

    // ---- zipped archives ------------------------------------------------

    void emptyArchive()
    {
        KorvaGradientCollection c;
        const QString file = path(QStringLiteral("empty.ggr.zip"));
        QVERIFY(GradientLoader::saveGimpGradientZipped(file, c));
        // With no entries a zip archive is just its end record: a signature of 4 bytes and 18
        // more, where the counts, size, offset and comment length are all zero.
        QCOMPARE(korvatest::readFile(file), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    }

    void archiveLayout()
    {
        KorvaGradientCollection c;
        // Two gradients share a name and the third holds a path. The index in each entry name
        // keeps the first two apart, and the slash becomes an underscore, so unpacking stays
        // inside its folder.
        c.gradients() << gradient(QStringLiteral("Dusk"), getDefaultGradientStops(), QStringLiteral("evening sky"))
                      << gradient(QStringLiteral("Dusk"), {{0.0, QColor(1, 2, 3)}, {1.0, QColor(4, 5, 6, 7)}})
                      << gradient(QStringLiteral("../up"), getDefaultGradientStops());
        const QString file = path(QStringLiteral("sunset.ggr.zip"));
        QVERIFY(GradientLoader::saveGimpGradientZipped(file, c));
        const QByteArray zip = korvatest::readFile(file);
        // Local headers back to back from offset 0.
        int offset = 0;
        for (int i = 0; i < 3; ++i) {
            // A local header has 30 fixed bytes, with the stored size at offset 18 and the name
            // length at 26, followed by the name and the data. The walk leaves no room for an
            // extra field, so it also shows that none is written.
            QCOMPARE(qFromLittleEndian<quint32>(zip.constData() + offset), 0x04034B50u);
            const int nameLength = qFromLittleEndian<quint16>(zip.constData() + offset + 26);
            const int dataLength = int(qFromLittleEndian<quint32>(zip.constData() + offset + 18));
            const QByteArray data = zip.mid(offset + 30 + nameLength, dataLength);
            // Entries end their lines with CR LF, while saveGimpGradient() writes plain LF.
            QVERIFY(data.startsWith("GIMP Gradient\r\nName: "));
            offset += 30 + nameLength + dataLength;
        }
        // The end record is the last 22 bytes as long as the archive has no comment. Offset 10
        // holds the number of entries and offset 16 the start of the central directory, which must
        // come right after the last entry.
        const QByteArray end = zip.right(22);
        QCOMPARE(qFromLittleEndian<quint32>(end.constData() + 16), quint32(offset));
        QCOMPARE(qFromLittleEndian<quint16>(end.constData() + 10), quint16(3));

        if (python().isEmpty())
            QSKIP("python3 is not available");
        // The lines of the script start at the margin because the raw string keeps spaces, and
        // Python refuses code that is indented without cause.
        const char* check = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    print(i.filename, i.compress_type, i.header_offset, i.date_time == z.infolist()[0].date_time,
          i.external_attr, i.comment.decode('latin-1'), sep='|')
print(z.read('sunset1-Dusk.ggr').decode('latin-1'), end='')
)";
        QProcess python;
        // The local variable python hides the method of that name, so the call needs the class in
        // front.
        python.start(GradientFilesTest::python(), {QStringLiteral("-c"), QString::fromLatin1(check), file});
        QVERIFY(python.waitForFinished(korvatest::kWideTimeoutMs));
        // Checked before the output: if an assert in the script fails, its traceback turns up here
        // and explains the failure.
        QCOMPARE(QString::fromUtf8(python.readAllStandardError()), QString());
        // The columns are entry name, method 0 for stored, offset, equal dates, the DOS archive
        // attribute 32, and the description as comment. The first entry takes 30 bytes of header,
        // 16 of name and 134 of text, so the second starts at 180. It has the same lengths, so the
        // third starts at 360.
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()),
                 QStringLiteral("sunset0-Dusk.ggr|0|0|True|32|evening sky\n"
                                "sunset1-Dusk.ggr|0|180|True|32|\n"
                                "sunset2-.._up.ggr|0|360|True|32|\n"
                                "GIMP Gradient\r\nName: Dusk\r\n1\r\n"
                                "0.000000 0.500000 1.000000 0.003922 0.007843 0.011765 1.000000 "
                                "0.015686 0.019608 0.023529 0.027451 0 0\r\n"));
    }

    // An unpacked version-3 archive gives one readable file per gradient,
    // and unzip itself finds nothing wrong.
    void v3ArchiveUnpacks()
    {
        if (python().isEmpty())
            QSKIP("python3 is not available");
        KorvaGradientCollection c = writerCollection();
        const QString file = path(QStringLiteral("psp.PspGradient.zip"));
        QVERIFY(GradientLoader::savePhotoshopGradientV3Zipped(file, c));
        const QString out = path(QStringLiteral("unpacked"));
        QVERIFY(imagetest::runTool(python(),
                                   {QStringLiteral("-c"),
                                    QStringLiteral(
                                        "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])"),
                                    file, out}));
        // Sorting by name puts psp0 before psp1, so the index of a file below is also the index of
        // its gradient.
        const QStringList entries = QDir(out).entryList(QDir::Files, QDir::Name);
        // Entry names are Latin-1, which unpackers read as code page 437.
        QCOMPARE(entries,
                 (QStringList{QStringLiteral("psp0-Dawn \u0398.PspGradient"), QStringLiteral("psp1-.PspGradient")}));
        for (int i = 0; i < entries.size(); ++i) {
            const QString entry = QDir(out).filePath(entries.at(i));
            // The last two bytes are the record count: each file is complete by itself and holds
            // one gradient.
            QVERIFY(korvatest::readFile(entry).startsWith(QByteArray("8BGR\0\x03\0\x01", 8)));
            KorvaGradientCollection one;
            QVERIFY(GradientLoader::load(entry, one));
            QCOMPARE(one.gradients().size(), 1);
            // The name inside the record keeps its accent, even though the entry name was read in
            // another code page.
            QCOMPARE(one.gradients().first().name(), c.gradients().at(i).name());
        }
        // A test package (scripts/setup.sh installs it): its absence fails
        // the test rather than leaving the archive unchecked.
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        QVERIFY2(!unzip.isEmpty(), "unzip is not installed");
        // Tests the checksums of all entries without unpacking them. The result is the exit code,
        // as runTool() reports it.
        QVERIFY(imagetest::runTool(unzip, {QStringLiteral("-tq"), file}));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. QColor works without a GUI
// application.
QTEST_GUILESS_MAIN(GradientFilesTest)
#include "tst_gradientfiles.moc"
