/*
 * Exercises colour and gradient collections: their defaults, the text form of gradient stops, and
 * saving to and loading from the binary formats. The sample builders supply collections with
 * awkward values, which the round-trip tests write into a temporary directory, read back and
 * compare field by field. Other tests fix the exact byte layout or assemble damaged files with
 * qtStreamBytes(), then check that a refused load leaves a filled collection as it was. Loading
 * appends entries but replaces the name and description, so the expected indexes and counts depend
 * on what the collection held before.
 */
#include "korva/korvacolorcollection.h"
#include "korva/korvagradientcollection.h"
#include "fileloaders/colorloader.h"
#include "fileloaders/gradientloader.h"
#include "testsupport.h"

#include <QDataStream>
#include <functional>
#include <memory>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvadesk::common;
using korva::KorvaColor;
using korva::KorvaColorCollection;
using korva::KorvaGradient;
using korva::KorvaGradientCollection;
using fileloaders::ColorLoader;
using fileloaders::GradientLoader;
using Stops = QVector<QPair<double, QColor>>;

namespace {

// Runs the writer against an in-memory stream with QDataStream's default settings, so integers
// come out big-endian. The C++ type of each streamed value fixes how many bytes it takes, which is
// why callers cast their numbers explicitly.
QByteArray qtStreamBytes(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    write(out);
    return bytes;
}

KorvaColorCollection sampleColors()
{
    KorvaColorCollection collection;
    collection.setName(QStringLiteral("Sample"));
    // Characters outside ASCII show that text survives the file unchanged.
    collection.setDescription(QStringLiteral("Zw\u00f6lf \u2603"));
    KorvaColor first;
    first.setName(QStringLiteral("translucent"));
    first.setDescription(QStringLiteral("with alpha"));
    // Four different components reveal any swapped channel after a round trip.
    first.setColor(10, 20, 30, 40);
    KorvaColor nullNames; // name and description stay null strings
    nullNames.setColor(QColor(255, 128, 0));
    collection.colors() << first << nullNames;
    return collection;
}

KorvaGradientCollection sampleGradients()
{
    KorvaGradientCollection collection;
    collection.setName(QStringLiteral("Gradients"));
    KorvaGradient radial;
    radial.setName(QStringLiteral("radial"));
    radial.setDescription(QStringLiteral("described"));
    radial.setType(KorvaGradient::Radial);
    radial.setSpreadBehaviour(KorvaGradient::Reflect);
    // The long fractions here and in the first stop would lose digits if they were stored as float
    // or in the six-digit text form of stopsToString().
    radial.setAngle(123.456789012345);
    radial.setDistance(-7.25);
    radial.setFocalDistance(1e-9);
    radial.setStops({qMakePair(0.1234567890123, QColor(1, 2, 3, 4)), qMakePair(1.0, QColor(250, 251, 252, 0))});
    KorvaGradient empty; // null names, no stops, odd type kept as read
    // A new gradient starts with the two default stops, so they must be cleared explicitly to get
    // an empty list.
    empty.setStops({});
    empty.setType(static_cast<KorvaGradient::Type>(7));
    // Set against the default of true so that the round trip can show whether the flag reaches the
    // file.
    empty.setHasGeometry(false);
    collection.gradients() << radial << empty;
    return collection;
}

} // namespace

class KorvaCollectionsTest : public QObject
{
    Q_OBJECT

private:
    // One directory serves all tests of the class and is removed with the object, so tests pick
    // distinct file names.
    QTemporaryDir mDir;
    QString path(const QString& name) const { return mDir.filePath(name); }

private slots:
    void colourDefaultsAndSetters()
    {
        KorvaColor color;
        QVERIFY(color.name().isEmpty() && color.description().isEmpty());
        // A new colour is opaque red, a default that secondLoadAppendsAndRenames() relies on to
        // recognise its entry.
        QCOMPARE(color.color(), QColor(255, 0, 0, 255));
        color.setColor(1, 2, 3, 4);
        QCOMPARE(color.color(), QColor(1, 2, 3, 4));
        KorvaColor copy(color);
        QCOMPARE(copy.color(), QColor(1, 2, 3, 4));
        // A component above 255 is not clamped: the whole colour becomes invalid. The copy made
        // earlier is independent of this change.
        color.setColor(300, 0, 0, 255);
        QVERIFY(!color.color().isValid());
    }

    void gradientDefaultsAndCopy()
    {
        KorvaGradient gradient;
        QCOMPARE(gradient.distance(), 30.0);
        QVERIFY(gradient.hasGeometry());
        QCOMPARE(gradient.stops(), getDefaultGradientStops());
        QCOMPARE(gradient.stops().size(), 2);
        QCOMPARE(gradient.stops().at(0), qMakePair(0.0, QColor(0, 0, 0, 255)));
        QCOMPARE(gradient.stops().at(1), qMakePair(1.0, QColor(255, 255, 255, 255)));

        // Held by value, because the collection it comes from is a temporary that is gone after
        // this statement.
        KorvaGradient source = sampleGradients().gradients().at(0);
        // The default is true, so only a real copy of the flag can make the target report false.
        source.setHasGeometry(false);
        KorvaGradient target;
        source.copy(&target);
        QCOMPARE(target.name(), source.name());
        QCOMPARE(target.type(), KorvaGradient::Radial);
        QCOMPARE(target.spreadBehaviour(), KorvaGradient::Reflect);
        QCOMPARE(target.focalDistance(), 1e-9);
        QCOMPARE(target.stops(), source.stops());
        QVERIFY(!target.hasGeometry());
        // A null target and copying onto itself must both be harmless; the name is compared
        // afterwards to show that self-copy did not clear the source.
        source.copy(nullptr);
        source.copy(&source);
        QCOMPARE(source.name(), QStringLiteral("radial"));

        // The create functions return raw pointers that the caller owns, so they go straight into
        // a unique_ptr.
        std::unique_ptr<KorvaGradient> made(createKorvaGradient());
        QCOMPARE(made->stops(), getDefaultGradientStops());
        std::unique_ptr<KorvaGradientCollection> list(createKorvaGradientCollection());
        QVERIFY(list->gradients().isEmpty());
    }

    void stopsToString_data()
    {
        QTest::addColumn<Stops>("stops");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << Stops() << QString();
        // Each stop is written as position, red, green, blue and alpha separated by spaces, with a
        // comma between stops.
        QTest::newRow("defaults") << getDefaultGradientStops() << QStringLiteral("0 0 0 0 255,1 255 255 255 255");
        // Positions keep six significant digits, so 0.1234567 becomes 0.123457 and the text form
        // does not restore every position exactly. The binary format does not have this loss.
        QTest::newRow("six digits") << Stops{qMakePair(0.1234567, QColor(1, 2, 3, 4))}
                                    << QStringLiteral("0.123457 1 2 3 4");
        QTest::newRow("exponent") << Stops{qMakePair(1e-7, QColor(0, 0, 0, 0))} << QStringLiteral("1e-07 0 0 0 0");
        QTest::newRow("third") << Stops{qMakePair(1.0 / 3.0, QColor(9, 8, 7, 6)), qMakePair(0.5, QColor(1, 1, 1))}
                               << QStringLiteral("0.333333 9 8 7 6,0.5 1 1 1 255");
    }
    void stopsToString()
    {
        QFETCH(Stops, stops);
        QFETCH(QString, text);
        QCOMPARE(KorvaGradient::stopsToString(stops), text);
    }

    void stringToStops_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Stops>("stops");
        QTest::newRow("empty") << QString() << Stops();
        QTest::newRow("commas only") << QStringLiteral(",,,") << Stops();
        // The defaults survive the trip through text because positions 0 and 1 need no rounding.
        QTest::newRow("defaults") << KorvaGradient::stopsToString(getDefaultGradientStops())
                                  << getDefaultGradientStops();
        // Runs of spaces count as one separator, and the empty piece after the last comma yields
        // no stop.
        QTest::newRow("loose spacing, trailing comma")
            << QStringLiteral("  0.25   10 20  30 40 ,") << Stops{qMakePair(0.25, QColor(10, 20, 30, 40))};
        // Stops are not sorted by position: 1 stays ahead of 0, and the sixth field is skipped.
        QTest::newRow("order kept, extra fields ignored")
            << QStringLiteral("1 1 1 1 1 99,0 2 2 2 2") << Stops{qMakePair(1.0, QColor(1, 1, 1, 1)),
                                                                 qMakePair(0.0, QColor(2, 2, 2, 2))};
        // A field that is not a number does not drop the stop. Here x becomes position 0 and y
        // becomes green 0, while the other fields keep their values.
        QTest::newRow("unreadable numbers are 0") << QStringLiteral("x 1 y 3 4")
                                                  << Stops{qMakePair(0.0, QColor(1, 0, 3, 4))};
        // A stop with fewer than five fields is dropped, not read past its end.
        QTest::newRow("short stops dropped")
            << QStringLiteral("0.5,0.5 1,0.5 1 2 3,0.75 5 6 7 8") << Stops{qMakePair(0.75, QColor(5, 6, 7, 8))};
    }
    void stringToStops()
    {
        QFETCH(QString, text);
        QFETCH(Stops, stops);
        QCOMPARE(KorvaGradient::stringToStops(text), stops);
    }

    // The stop is kept even though its colour cannot be represented. The expected colour is built
    // through setRgb() with the same values, so both sides are invalid in the same way.
    void outOfRangeComponentGivesInvalidColour()
    {
        const Stops stops = KorvaGradient::stringToStops(QStringLiteral("0 300 0 0 255"));
        QCOMPARE(stops.size(), 1);
        QColor expected;
        expected.setRgb(300, 0, 0, 255);
        QCOMPARE(stops.at(0).second, expected);
    }

    void colourCollectionRoundTrip()
    {
        KorvaColorCollection source = sampleColors();
        QVERIFY(source.save(path("colors.krxclr"), ColorLoader::FormatKorvaColor));
        QCOMPARE(ColorLoader::checkHeader(path("colors.krxclr")), ColorLoader::FormatKorvaColor);

        KorvaColorCollection loaded;
        loaded.colors().append(KorvaColor()); // readers append
        QVERIFY(loaded.load(path("colors.krxclr")));
        QCOMPARE(loaded.name(), source.name());
        QCOMPARE(loaded.description(), source.description());
        // The colour added before loading stays at index 0, so the two from the file follow at 1
        // and 2.
        QCOMPARE(loaded.colors().size(), 3);
        QCOMPARE(loaded.colors().at(1).name(), QStringLiteral("translucent"));
        QCOMPARE(loaded.colors().at(1).description(), QStringLiteral("with alpha"));
        QCOMPARE(loaded.colors().at(1).color(), QColor(10, 20, 30, 40));
        // Null and empty strings have different encodings in the stream, so a null name must come
        // back null and not merely empty.
        QVERIFY(loaded.colors().at(2).name().isNull());
        QVERIFY(loaded.colors().at(2).description().isNull());
        // The colour was set without an alpha, so it is stored and returned as opaque.
        QCOMPARE(loaded.colors().at(2).color(), QColor(255, 128, 0, 255));
    }

    // Pins the format byte by byte, which a round trip cannot do: a matching change in writer and
    // reader would still pass there but would make existing files unreadable.
    void colourFileLayout()
    {
        KorvaColorCollection collection;
        // An empty string is not a null one: it is written as length 0, while the description,
        // never set, is written as ffffffff.
        collection.setName(QStringLiteral(""));
        KorvaColor color;
        color.setColor(10, 20, 30, 40);
        collection.colors() << color;
        QVERIFY(ColorLoader::saveKorvaColor(path("layout.krxclr"), collection));
        // The magic is six plain bytes with no length prefix or terminator. The seven four-byte
        // groups after it bring the file to 34 bytes.
        QByteArray expected("krxclr");
        expected += QByteArray::fromHex("00000001"
                                        "00000000"   // empty name
                                        "ffffffff"   // null description
                                        "00000001"   // one colour
                                        "ffffffff"   // null name
                                        "ffffffff"   // null description
                                        "0a141e28"); // red, green, blue, alpha
        QCOMPARE(korvatest::readFile(path("layout.krxclr")), expected);
    }

    void gradientCollectionRoundTrip()
    {
        KorvaGradientCollection source = sampleGradients();
        QVERIFY(source.save(path("gradients.krxgrd"), GradientLoader::FormatKorvaGradient));
        QCOMPARE(GradientLoader::checkHeader(path("gradients.krxgrd")), GradientLoader::FormatKorvaGradient);

        KorvaGradientCollection loaded;
        loaded.gradients().append(KorvaGradient());
        QVERIFY(loaded.load(path("gradients.krxgrd")));
        QCOMPARE(loaded.name(), QStringLiteral("Gradients"));
        // The sample never sets a description for the collection, so it has to come back as a null
        // string.
        QVERIFY(loaded.description().isNull());
        QCOMPARE(loaded.gradients().size(), 3);
        const KorvaGradient& radial = loaded.gradients().at(1);
        QCOMPARE(radial.name(), QStringLiteral("radial"));
        QCOMPARE(radial.description(), QStringLiteral("described"));
        QCOMPARE(radial.type(), KorvaGradient::Radial);
        QCOMPARE(radial.spreadBehaviour(), KorvaGradient::Reflect);
        QCOMPARE(radial.angle(), 123.456789012345);
        QCOMPARE(radial.distance(), -7.25);
        QCOMPARE(radial.focalDistance(), 1e-9);
        QCOMPARE(radial.stops(), sampleGradients().gradients().at(0).stops());
        const KorvaGradient& empty = loaded.gradients().at(2);
        QVERIFY(empty.name().isNull());
        QVERIFY(empty.stops().isEmpty());
        // The type is stored as a plain number and not checked against the enum, so a value it
        // does not name passes through unchanged.
        QCOMPARE(int(empty.type()), 7);
        QVERIFY(empty.hasGeometry()); // the flag is not stored
    }

    // Counts and versions that a file cannot back leave the collection as it was.
    void hostileCollectionFilesRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("gradient");
        // Builds a file up to and including the colour count; rows append their own records. Name
        // and description are n and d, unlike the sample's, so a header applied too early would
        // show.
        const auto colorHead = [](qint32 version, qint32 count) {
            return qtStreamBytes([=](QDataStream& out) {
                // Raw bytes are needed because streaming a C string with << would add a length
                // prefix and a terminating zero.
                out.writeRawData("krxclr", 6);
                out << version << QStringLiteral("n") << QStringLiteral("d") << count;
            });
        };
        const auto gradientHead = [](qint32 version, qint32 count) {
            return qtStreamBytes([=](QDataStream& out) {
                out.writeRawData("krxgrd", 6);
                out << version << QStringLiteral("n") << QStringLiteral("d") << count;
            });
        };
        // A count of 0 makes the rest of the file complete, so the version is the only reason to
        // refuse it.
        QTest::newRow("colours: version 2") << colorHead(2, 0) << false;
        // The count promises 2147483647 records but no bytes follow. The reader must not reserve
        // memory on the strength of the count alone.
        QTest::newRow("colours: huge count") << colorHead(1, 0x7FFFFFFF) << false;
        QTest::newRow("colours: negative count") << colorHead(1, -1) << false;
        // The first record is complete and the second ends after one of its four colour bytes. The
        // load must drop the good record as well, so records cannot go into the collection while
        // reading is still under way.
        QTest::newRow("colours: truncated record")
            << colorHead(1, 2) + qtStreamBytes([](QDataStream& out) {
                   out << QString() << QString() << quint8(1) << quint8(2) << quint8(3) << quint8(4)
                       << QString() << QString() << quint8(1);
               })
            << false;
        // The name claims 2147483632 bytes while only 16 follow.
        QTest::newRow("colours: string longer than file")
            << colorHead(1, 1) + QByteArray::fromHex("7ffffff0") + QByteArray(16, 'x') << false;
        QTest::newRow("colours: short magic") << QByteArray("krxcl") << false;
        QTest::newRow("gradients: version 2") << gradientHead(2, 0) << true;
        QTest::newRow("gradients: huge count") << gradientHead(1, 0x7FFFFFFF) << true;
        // The gradient's own fields are complete, so the failure comes from the inner count, which
        // has data for a single stop at most.
        QTest::newRow("gradients: huge stop count")
            << gradientHead(1, 1) + qtStreamBytes([](QDataStream& out) {
                   out << QString() << QString() << qint32(0) << qint32(0) << 0.0 << 30.0 << 0.0
                       << qint32(0x7FFFFFFF) << 0.5 << quint32(0);
               })
            << true;
        // The count of 1 is plausible, but only three bytes follow the position, so the stop ends
        // in the middle.
        QTest::newRow("gradients: truncated stop")
            << gradientHead(1, 1) + qtStreamBytes([](QDataStream& out) {
                   out << QString() << QString() << qint32(0) << qint32(0) << 0.0 << 30.0 << 0.0 << qint32(1)
                       << 0.5;
               }) + QByteArray(3, '\0')
            << true;
    }
    void hostileCollectionFilesRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, gradient);
        const QString file = path("hostile");
        QVERIFY(korvatest::writeFile(file, bytes));
        if (gradient) {
            // Starting from a filled collection makes a partial load visible: the name would turn
            // into n, or the number of entries would differ from 2.
            KorvaGradientCollection collection = sampleGradients();
            QVERIFY(!collection.load(file));
            QCOMPARE(collection.name(), QStringLiteral("Gradients"));
            QCOMPARE(collection.gradients().size(), 2);
        } else {
            KorvaColorCollection collection = sampleColors();
            QVERIFY(!collection.load(file));
            QCOMPARE(collection.name(), QStringLiteral("Sample"));
            QCOMPARE(collection.colors().size(), 2);
        }
    }

    void secondLoadAppendsAndRenames()
    {
        KorvaColorCollection first = sampleColors();
        QVERIFY(first.save(path("first.krxclr"), 1));
        KorvaColorCollection second;
        second.setName(QStringLiteral("second"));
        second.setDescription(QStringLiteral("two"));
        second.colors() << KorvaColor();
        QVERIFY(second.save(path("second.krxclr"), 1));

        KorvaColorCollection gathered;
        QVERIFY(gathered.load(path("first.krxclr")));
        QVERIFY(gathered.load(path("second.krxclr")));
        // Two colours from the first file and one from the second. The name and description come
        // from whichever file was loaded last.
        QCOMPARE(gathered.colors().size(), 3);
        QCOMPARE(gathered.name(), QStringLiteral("second"));
        QCOMPARE(gathered.description(), QStringLiteral("two"));
        QCOMPARE(gathered.colors().at(2).color(), QColor(255, 0, 0, 255));
    }

    // A count of 0 is valid, so loading succeeds with no entries and still takes over the name or
    // description.
    void emptyCollectionsRoundTrip()
    {
        KorvaColorCollection colors;
        colors.setName(QStringLiteral("none"));
        QVERIFY(colors.save(path("none.krxclr"), 1));
        KorvaColorCollection loadedColors;
        QVERIFY(loadedColors.load(path("none.krxclr")));
        QCOMPARE(loadedColors.name(), QStringLiteral("none"));
        QVERIFY(loadedColors.colors().isEmpty());

        KorvaGradientCollection gradients;
        gradients.setDescription(QStringLiteral("nothing"));
        QVERIFY(gradients.save(path("none.krxgrd"), 1));
        KorvaGradientCollection loadedGradients;
        QVERIFY(loadedGradients.load(path("none.krxgrd")));
        QCOMPARE(loadedGradients.description(), QStringLiteral("nothing"));
        QVERIFY(loadedGradients.gradients().isEmpty());
    }

    // An unknown colour format is refused before the file is opened for writing, so not even an
    // empty file remains.
    void colourSaveFormatsOutOfRangeWriteNothing()
    {
        KorvaColorCollection collection = sampleColors();
        QVERIFY(!collection.save(path("format0"), 0));
        QVERIFY(!collection.save(path("format9"), 9));
        QVERIFY(!QFile::exists(path("format0")) && !QFile::exists(path("format9")));
    }

    // Unlike colours, gradients accept an unknown format number and write the Korva format
    // instead; even 0 succeeds here.
    void gradientSaveFallsBackToKorva()
    {
        KorvaGradientCollection collection = sampleGradients();
        QVERIFY(collection.save(path("fallback0"), 0));
        QVERIFY(collection.save(path("fallback7"), 7));
        QCOMPARE(GradientLoader::checkHeader(path("fallback0")), GradientLoader::FormatKorvaGradient);
        QCOMPARE(GradientLoader::checkHeader(path("fallback7")), GradientLoader::FormatKorvaGradient);
    }

    void missingFilesFail()
    {
        KorvaColorCollection colors;
        QVERIFY(!colors.load(path("does-not-exist")));
        // A file that cannot be opened is reported as having no format, so callers need no
        // separate check for existence.
        QCOMPARE(ColorLoader::checkHeader(path("does-not-exist")), ColorLoader::FormatNone);
        KorvaGradientCollection gradients;
        QVERIFY(!gradients.load(path("does-not-exist")));
        QCOMPARE(GradientLoader::checkHeader(path("does-not-exist")), GradientLoader::FormatNone);
        // Saving does not create missing folders; it reports failure instead.
        QVERIFY(!colors.save(mDir.filePath("no/such/folder/x.krxclr"), 1));
        QVERIFY(!gradients.save(mDir.filePath("no/such/folder/x.krxgrd"), 1));
    }
};

QTEST_GUILESS_MAIN(KorvaCollectionsTest)
#include "tst_korvacollections.moc"
