// Files written by ImageMagick and Pillow (made in the test run) load with
// the pixels those tools decode from them.

#include "imagerecordtools.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace imagetest;

// Compares the image loaders with reference pixels listed in a generated manifest. Qt Test calls
// initTestCase() first; it runs a Python script that fills the temporary directory and reads the
// manifest into mCases. The _data function then turns each manifest entry into one test row, so it
// depends on that setup. For each row the header check must accept the file, and the loaded record
// must match the entry's size, depth, alpha flag and pixels.
class TestImageFilesForeign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsLikeTheTool_data();
    void loadsLikeTheTool();

private:
    QTemporaryDir mDir;
    QJsonArray mCases;
};

void TestImageFilesForeign::initTestCase()
{
    QVERIFY(mDir.isValid());
    const QString script = QStringLiteral(KORVA_SOURCE_DIR "/tests/common/fileloaders/make_foreign_images.py");
    QVERIFY2(runTool(python(), {script, mDir.path()}), "could not make the fixtures with Pillow and ImageMagick");
    mCases = QJsonDocument::fromJson(korvatest::readFile(mDir.filePath(QStringLiteral("manifest.json")))).array();
    // A manifest that does not parse gives an empty array, which would leave nothing to compare;
    // the minimum turns that into a failure.
    QVERIFY(mCases.size() > 40);
}

void TestImageFilesForeign::loadsLikeTheTool_data()
{
    QTest::addColumn<QJsonObject>("entry");
    for (const QJsonValue& value : qAsConst(mCases)) {
        const QJsonObject entry = value.toObject();
        QTest::newRow(qPrintable(entry.value(QStringLiteral("name")).toString())) << entry;
    }
}

void TestImageFilesForeign::loadsLikeTheTool()
{
    QFETCH(QJsonObject, entry);
    const QString path = mDir.filePath(entry.value(QStringLiteral("file")).toString());
    // Kept in a named variable because the check and load calls below borrow its constData()
    // pointer.
    const QByteArray latin = path.toLatin1();

    // The header test of the file's own format accepts it.
    const QString suffix = QFileInfo(path).suffix();
    // Any suffix not named here falls through to the JPEG check, so a new format needs its own
    // branch.
    if (suffix == QLatin1String("tga"))
        QVERIFY(ImageLoader::checkTgaHeader(latin.constData()));
    else if (suffix == QLatin1String("bmp"))
        QVERIFY(ImageLoader::checkBmpHeader(latin.constData()));
    else if (suffix == QLatin1String("pcx"))
        QVERIFY(ImageLoader::checkPcxHeader(latin.constData()));
    else if (suffix == QLatin1String("png"))
        QVERIFY(ImageLoader::checkPngHeader(latin.constData()));
    else
        QVERIFY(ImageLoader::checkJpegHeader(latin.constData()));

    Record record;
    QVERIFY(loaderFor(path)(latin.constData(), record.get()));
    QCOMPARE(int(record->width), entry.value(QStringLiteral("width")).toInt());
    QCOMPARE(int(record->height), entry.value(QStringLiteral("height")).toInt());
    QCOMPARE(int(record->depth), entry.value(QStringLiteral("depth")).toInt());
    QCOMPARE(bool(record->hasAlpha), entry.value(QStringLiteral("alpha")).toBool());
    QCOMPARE(record->palette != nullptr, record->depth == 8);

    QByteArray expected = korvatest::readFile(mDir.filePath(entry.value(QStringLiteral("expected")).toString()));
    QByteArray actual = rgba(record.image);
    if (entry.value(QStringLiteral("compare")).toString() == QLatin1String("rgb5")) {
        expected = fiveBits(expected);
        actual = fiveBits(actual);
    }
    // Only the expected bytes change, so rgba() must itself yield opaque alpha. This follows the
    // rgb5 step so that the 255s do not pass through fiveBits().
    if (!record->hasAlpha) {
        // Tools report transparent pixels of files without alpha as opaque.
        for (int i = 3; i < expected.size(); i += 4)
            expected[i] = char(255);
    }
    int where = -1;
    const int difference = maxDifference(actual, expected, &where);
    // An entry without a tolerance reads as 0 and demands an exact match. Pixels take four bytes,
    // so byte 10 is reported as pixel 2.
    QVERIFY2(difference <= entry.value(QStringLiteral("tolerance")).toInt(),
             qPrintable(QStringLiteral("byte %1 (pixel %2) differs by %3").arg(where).arg(where / 4).arg(difference)));
}

QTEST_GUILESS_MAIN(TestImageFilesForeign)
#include "tst_imagefiles_foreign.moc"
