/*
 * Writes fonts with writeFnt() into temporary folders and checks the bytes on disk, the reported
 * outcome and which files remain beside the target. What a file holds is judged by an independent
 * Python reader, by byte strings built here, or by walking the blocks of a packed file.
 * initTestCase() writes one sample font in several variants and has them all read in one run; the
 * tests on headers, layers and the wrong password then look up those parsed results by variant
 * name. The other tests build their own font and folder and put the writer under stops, size
 * limits, kills, swapped links and oversized data. A recurring rule is that a write which does not
 * succeed leaves the old target as it was.
 */
#include "files/fntglyphitems.h"
#include "files/fntwriter.h"
#include "korva/korvafileio.h"
#include "fileseams.h"
#include "misc/atomicfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <numeric>
#include <random>
#include <thread>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

using korvadesk::common::misc::AtomicFile;

namespace {

// Copies the image object onto the heap. QImage shares its pixels between copies, so even the 1
// GiB images of offsetsBeyondFourGiB() are wrapped here without a pixel being read.
FntGlyph* makeGlyph(const QImage& image, int top)
{
    auto* glyph = new FntGlyph;
    glyph->image = new QImage(image);
    glyph->top = top;
    return glyph;
}

// A small set with colours, partial alpha, an odd width and a negative top.
void fillSampleFont(Fnt& fnt)
{
    // Each channel stays within a byte: the last pixel (4, 6) gets red 200, green 180, blue 160
    // and alpha 200, while (0, 0) is fully transparent. The 35 pixels and the 9 of the space set
    // the offsets that headerByDepth() expects.
    QImage a(5, 7, QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            a.setPixel(x, y, qRgba(x * 50, y * 30, 200 - x * 10, (x + y) * 20));
    fnt.glyphs['A'] = makeGlyph(a, -1);
    QImage b(3, 2, QImage::Format_ARGB32);
    b.fill(0xFF000000);
    fnt.glyphs[0xE9] = makeGlyph(b, 4);
    QImage space(9, 1, QImage::Format_ARGB32);
    space.fill(0);
    fnt.glyphs[' '] = makeGlyph(space, 0);
    fnt.glyphs['z'] = new FntGlyph; // no image: zero record, no data
}

// 256 entries of three bytes each. Multiplying by 37 scatters the values, so that a shifted or
// reordered palette shows up in a comparison.
QByteArray samplePalette()
{
    QByteArray palette(768, 0);
    for (int i = 0; i < 768; ++i)
        palette[i] = char((i * 37) & 0xFF);
    // Entry 5 gets known values, which headerByDepth() looks for at bytes 15 to 17 of the stored
    // palette, reduced to six bits each.
    palette[3 * 5] = char(255);
    palette[3 * 5 + 1] = char(128);
    palette[3 * 5 + 2] = char(4);
    return palette;
}

// The pointer is valid only as long as the array lives and is not changed.
const uchar* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uchar*>(data.constData());
}

// An empty palette stands for none, which depth 8 refuses, and an empty password leaves the file
// uncoded.
OutputOptions fntOptions(int depth, bool compress = false, const QByteArray& palette = QByteArray(),
                         const QString& password = QString())
{
    OutputOptions options;
    options.format.depth = depth;
    options.compress = compress;
    options.palette = palette;
    options.password = password;
    return options;
}

// Parses fonts with the independent reader tests/data/fnt/fntread.py, all
// in one run (pairs of path and password).
QJsonArray readWithReference(const QList<QPair<QString, QString>>& files)
{
    // The reader takes path and password in turn and answers with one array entry per pair, in the
    // same order; initTestCase() relies on that order to match results to variants.
    QStringList arguments = {korvatest::dataPath(QStringLiteral("fnt/fntread.py"))};
    for (const auto& file : files)
        arguments << file.first << file.second;
    QProcess python;
    python.start(QStringLiteral("python3"), arguments);
    // A reader that does not start, runs too long or exits with an error gives an empty array.
    // Callers notice it as a wrong count: initTestCase() compares the number of results,
    // glyphByGlyph() the number of glyphs.
    if (!python.waitForFinished(korvatest::kWideTimeoutMs) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return QJsonArray();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The format's integers are little-endian whatever the machine: word(0x80000005) gives the bytes
// 05 00 00 80.
QByteArray word(quint32 value)
{
    QByteArray bytes(4, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Hidden files count, because the temporaries of a write begin with a dot; without that flag a
// leftover would go unnoticed. Folders are not listed.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// The members are filled by initTestCase() and only read afterwards, so the tests do not depend on
// each other's order. If initTestCase() fails, Qt Test runs none of the others.
class FntWriterTest : public QObject
{
    Q_OBJECT

    // Fonts written once and read by the reference reader in one run.
    QTemporaryDir mDir;
    Fnt mSample;
    QByteArray mPalette = samplePalette();
    // Keyed by variant name. layers() uses its data tags as these keys, so a variant and its tag
    // must be renamed together.
    QHash<QString, QJsonObject> mParsed;

    QString samplePath(const QString& name) const { return mDir.filePath(name + QStringLiteral(".fnt")); }

private slots:
    void initTestCase()
    {
        fillSampleFont(mSample);
        struct Variant
        {
            // The name serves as file name and as key. The two passwords are separate so that a
            // file can be written with one and read with another.
            QString name;
            int depth;
            bool compress;
            QString password;
            QString readPassword;
        };
        const QList<Variant> variants = {
            {"depth8", 8, false, QString(), QString()},
            {"depth16", 16, false, QString(), QString()},
            {"depth24", 24, false, QString(), QString()},
            {"depth32", 32, false, QString(), QString()},
            {"compressed", 8, true, QString(), QString()},
            {"coded", 8, false, "secret", "secret"},
            {"compressed and coded", 8, true, QStringLiteral("p\u00E4ss"), QStringLiteral("p\u00E4ss")},
            {"wrong password", 8, true, "secret", "wrong"},
        };
        QList<QPair<QString, QString>> files;
        for (const Variant& variant : variants) {
            // Depth 8 is written with groups 3 and the other depths with 0x1F, which
            // headerByDepth() takes into account. The palette is passed at each depth, though only
            // depth 8 stores it.
            QVERIFY(writeFnt(&mSample, samplePath(variant.name), variant.depth == 8 ? 3u : 0x1Fu,
                             fntOptions(variant.depth, variant.compress, mPalette, variant.password))
                        .written());
            files.append({samplePath(variant.name), variant.readPassword});
        }
        const QJsonArray parsed = readWithReference(files);
        // Checked before the loop, since the results are matched to the variants by position
        // alone.
        QCOMPARE(parsed.size(), variants.size());
        for (int i = 0; i < variants.size(); ++i)
            mParsed.insert(variants.at(i).name, parsed.at(i).toObject());
    }

    // Builds the whole expected file by hand, so this test needs neither the Python reader nor
    // convertGlyphImage(). The file is 8 + 4 + 4096 + 28 = 4136 bytes long.
    void spaceOnlyAtDepth32IsExact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("space.fnt"));
        Fnt fnt;
        QImage space(7, 1, QImage::Format_ARGB32);
        space.fill(0);
        fnt.glyphs[32] = makeGlyph(space, 0);
        QVERIFY(writeFnt(&fnt, path, 5u, fntOptions(32)).written());

        // The length is given because the magic ends in zero bytes, at which a plain C string
        // would stop.
        QByteArray expected("fnt\x1A\x0D\x32\x00\x00", 8);
        // Groups 5 with bit 31 set, the mark that tells depth 32 from depth 24.
        expected += word(0x80000005u);
        QByteArray records(4096, 0);
        // Records are 16 bytes each and indexed by character code, so code 32 starts at byte 512
        // of the table. Its fields are width, height, top and the offset of the data from the
        // start of the file: 8 + 4 + 4096 = 4108.
        records.replace(32 * 16, 16, word(7) + word(1) + word(0) + word(4108));
        expected += records;
        expected += QByteArray(7 * 4, 0);
        QCOMPARE(korvatest::readFile(path), expected);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("space.fnt")});
    }

    // The depth byte does not tell 24 from 32: both store 0x32 and four bytes per pixel, and only
    // bit 31 of the group word differs.
    void headerByDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("depthByte");
        QTest::addColumn<uint>("groupWord");
        QTest::addColumn<int>("bytesPerPixel");
        QTest::newRow("8") << 8 << 0x08 << 0x1Fu << 1;
        QTest::newRow("16") << 16 << 0x16 << 0x1Fu << 2;
        QTest::newRow("24 without bit 31") << 24 << 0x32 << 0x1Fu << 4;
        QTest::newRow("32 with bit 31") << 32 << 0x32 << 0x8000001Fu << 4;
    }

    // Every depth read back by the independent reader: header, records in
    // code order with running offsets, and data equal to the conversion.
    void headerByDepth()
    {
        QFETCH(int, depth);
        QFETCH(int, depthByte);
        QFETCH(uint, groupWord);
        QFETCH(int, bytesPerPixel);
        const Fnt& fnt = mSample;
        const QByteArray& palette = mPalette;
        const QJsonObject parsed = mParsed.value(QStringLiteral("depth%1").arg(depth));
        QVERIFY2(!parsed.contains("error"), qPrintable(parsed.value("error").toString()));
        QCOMPARE(parsed.value("depthByte").toInt(), depthByte);
        // Read as a double because 0x8000001F is above the largest int, for which toInt() would
        // give its default of 0.
        QCOMPARE(uint(parsed.value("groups").toDouble()), depth == 8 ? 3u : groupWord);
        const QJsonArray records = parsed.value("records").toArray();
        // Where the glyph data begins: magic 8, group word 4 and table 4096 make 4108; at depth 8
        // the palette adds 768, which makes 4876.
        const int first = depth == 8 ? 4876 : 4108;
        // Offsets grow by the pixels of the glyphs before. At 16 bits the space starts at 4108,
        // 'A' after 9 pixels at 4126, and 0xE9 after 44 pixels at 4196.
        QCOMPARE(records.at(' ').toArray(), (QJsonArray{9, 1, 0, first}));
        QCOMPARE(records.at('A').toArray(), (QJsonArray{5, 7, -1, first + 9 * bytesPerPixel}));
        QCOMPARE(records.at(0xE9).toArray(), (QJsonArray{3, 2, 4, first + (9 + 35) * bytesPerPixel}));
        // A glyph without an image keeps an all-zero record, even its offset, and does not move
        // the glyphs after it.
        QCOMPARE(records.at('z').toArray(), (QJsonArray{0, 0, 0, 0}));
        const QJsonObject glyphs = parsed.value("glyphs").toObject();
        // Three and not four, because 'z' has no image.
        QCOMPARE(glyphs.size(), 3);
        for (int code : {int(' '), int('A'), 0xE9}) {
            // This shows that the file carries the output of convertGlyphImage() unchanged and
            // under the right code; whether the conversion itself picks good colours is not tested
            // here.
            const QByteArray data = convertGlyphImage(fnt.glyphs[code]->image, depth, bytes(palette));
            QCOMPARE(glyphs.value(QString::number(code)).toString(), QString::fromLatin1(data.toHex()));
        }
        if (depth == 8) {
            // The file holds palette components of six bits, so each byte loses its two lowest:
            // 255 becomes 63, 128 becomes 32 and 4 becomes 1.
            const QByteArray stored = QByteArray::fromHex(parsed.value("palette").toString().toLatin1());
            QCOMPARE(stored.size(), 768);
            QCOMPARE(stored.mid(15, 3), QByteArray("\x3F\x20\x01", 3)); // (255, 128, 4)
            for (int i = 0; i < 768; ++i)
                QCOMPARE(uchar(stored[i]), uchar(uchar(palette[i]) >> 2));
        }
    }

    // The row names are looked up in mParsed and must equal the variant names of initTestCase().
    void layers_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::addColumn<bool>("coded");
        QTest::newRow("compressed") << true << false;
        QTest::newRow("coded") << false << true;
        QTest::newRow("compressed and coded") << true << true;
    }

    // Compressed and coded files carry exactly the content of the plain one.
    void layers()
    {
        QFETCH(bool, compress);
        QFETCH(bool, coded);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QJsonObject plain = mParsed.value(QStringLiteral("depth8"));
        const QJsonObject layered = mParsed.value(name);
        QVERIFY2(!layered.contains("error"), qPrintable(layered.value("error").toString()));
        QCOMPARE(layered.value("compressed").toBool(), compress);
        QCOMPARE(layered.value("coded").toBool(), coded);
        // The records are compared with their offsets, so a layered file keeps the offsets of the
        // plain layout; neither the coding prefix nor the packing is counted in them.
        for (const char* key : {"depthByte", "groups", "palette", "records", "glyphs"})
            QCOMPARE(layered.value(key), plain.value(key));

        const QByteArray file = korvatest::readFile(samplePath(name));
        if (compress) {
            // The marker is itself a stored block: kind 0 and size 8 as two little-endian words,
            // then its eight bytes.
            QCOMPARE(file.left(16), QByteArray("\0\0\0\0\x08\0\0\0gz!\x1A\x0D\x0A\xFF\x00", 16));
            // Markers, magic, palette, groups, table, glyphs: one block each;
            // the palette and the 4096-byte table are packed, small items not.
            const QJsonArray kinds = layered.value("kinds").toArray();
            // Coding adds two items, its own marker and the check item, which matches the 24 bytes
            // it adds to an unpacked file. With four header items and three glyphs that makes 8
            // blocks, or 10 when coded.
            const int markers = coded ? 3 : 1;
            QCOMPARE(kinds.size(), markers + 4 + 3);
            QCOMPARE(kinds.at(markers).toInt(), 0);     // magic
            QCOMPARE(kinds.at(markers + 1).toInt(), 1); // palette
            QCOMPARE(kinds.at(markers + 2).toInt(), 0); // groups
            QCOMPARE(kinds.at(markers + 3).toInt(), 1); // table
        } else {
            // Only the check item and the glyph data are coded.
            const QByteArray plainFile = korvatest::readFile(samplePath(QStringLiteral("depth8")));
            // The coding prefix is 24 bytes: this marker of 8 and a check item of 16. The check
            // item must not appear in its readable form.
            QCOMPARE(file.left(8), QByteArray("ge!\x1A\x0D\x0A\xFF\x00", 8));
            QVERIFY(file.mid(8, 16) != QByteArray("ge!encrypt7\x1A\x0D\x0A\xFF\x00", 16));
            // Palette, group word and table are left readable, merely moved up by 24 bytes. Coding
            // does not change the length of the glyph data, so the whole file grows by exactly
            // those 24.
            QCOMPARE(file.mid(24, 4876), plainFile.left(4876));
            QCOMPARE(file.size(), plainFile.size() + 24);
            QVERIFY(file.mid(24 + 4876) != plainFile.mid(4876));
        }
    }

    void glyphByGlyph_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<QString>("password");
        QTest::newRow("8 bits compressed and coded") << 8 << true << QStringLiteral("secret");
        QTest::newRow("32 bits compressed") << 32 << true << QString();
        QTest::newRow("16 bits plain and coded") << 16 << false << QStringLiteral("secret");
        QTest::newRow("24 bits plain") << 24 << false << QString();
    }

    // Glyphs converted and packed ahead on helper threads reach the file
    // in code order, each as the independent reader finds it.
    void glyphByGlyph()
    {
        QFETCH(int, depth);
        QFETCH(bool, compress);
        QFETCH(QString, password);
        Fnt fnt;
        // A fixed seed gives the same fonts on each run, so a failure can be repeated.
        std::mt19937 random(11);
        for (int code = 33; code < 256; ++code) {
            // Sizes vary with the code, 7 by 9 pixels for code 33 for instance, so a glyph stored
            // under a wrong code is likely to differ in length as well. Every third glyph has a
            // single colour and packs well, while noise hardly packs at all; blocks of very
            // different size thus follow each other.
            QImage image(3 + code % 29, 2 + code % 13, QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = (code % 3 == 0) ? 0xFF000000u | quint32(code) : quint32(random());
            }
            fnt.glyphs[code] = makeGlyph(image, code % 7 - 3);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.fnt"));
        // Written with the class palette, which depth 8 needs; the expected data below must be
        // converted with the same one.
        QVERIFY(writeFnt(&fnt, path, 0x1Fu, fntOptions(depth, compress, mPalette, password)).written());
        const QJsonObject parsed = readWithReference({{path, password}}).at(0).toObject();
        QVERIFY2(!parsed.contains("error"), qPrintable(parsed.value("error").toString()));
        const QJsonObject glyphs = parsed.value("glyphs").toObject();
        QCOMPARE(glyphs.size(), 256 - 33);
        for (int code = 33; code < 256; ++code) {
            const QByteArray data = convertGlyphImage(fnt.glyphs[code]->image, depth, bytes(mPalette));
            QCOMPARE(glyphs.value(QString::number(code)).toString(), QString::fromLatin1(data.toHex()));
        }
    }

    // The items come out in the file's order, packed as the container packs
    // them, whether their glyphs were told as they were finished (in any
    // order, from several threads) or came with the set alone. At most the
    // amount waits at once, one glyph alone when it is larger, and a font
    // under the amount is made before its set is complete.
    void itemsInOrderWithinTheAmount_data()
    {
        QTest::addColumn<bool>("told");
        // Turned into a number of bytes in the test, as it depends on the glyph sizes made there.
        QTest::addColumn<int>("glyphsAhead"); // 0: one glyph; 100: every glyph
        QTest::newRow("told, one at a time") << true << 0;
        QTest::newRow("told, four ahead") << true << 4;
        QTest::newRow("told, all") << true << 100;
        QTest::newRow("set alone, four ahead") << false << 4;
    }

    void itemsInOrderWithinTheAmount()
    {
        QFETCH(bool, told);
        QFETCH(int, glyphsAhead);
        // Codes 100 to 139 pass 127, so they turn negative where char is signed; anything that
        // reads them back from the byte array has to go through uchar.
        constexpr int First = 100;
        constexpr int Count = 40;
        Fnt fnt;
        QByteArray codes;
        quint64 total = 0;
        for (int i = 0; i < Count; ++i) {
            codes.append(char(First + i));
            if (i == 7) {
                // Code 107 stays among the announced codes and is also handed to add(), with its
                // null image. It must neither produce an item nor hold up the codes after it.
                fnt.glyphs[First + i] = new FntGlyph; // no data: no item
                continue;
            }
            QImage image(20 + i, 30, QImage::Format_ARGB32);
            image.fill(qRgba(i, 2 * i, 3 * i, 255));
            // One odd pixel keeps the data from being a single run, and its place differs from
            // glyph to glyph.
            image.setPixel(i % image.width(), 3, 0x12345678u);
            fnt.glyphs[First + i] = makeGlyph(image, 0);
            // Pixels and packed bytes are both held while an item waits. The first glyph has 20 x
            // 30 x 4 = 2400 bytes and so counts as 4800, the last as 14160.
            total += 2 * fntGlyphDataSize(image, 32); // packed: twice the data
        }
        const quint64 largest = 2 * fntGlyphDataSize(*fnt.glyphs[First + Count - 1]->image, 32);
        // A limit of one byte is smaller than any glyph, so each must be let through alone. Four
        // ahead means four times the largest, 56640 bytes, and the total leaves room for the whole
        // font.
        const quint64 ahead = glyphsAhead == 0 ? 1 : glyphsAhead == 100 ? total : glyphsAhead * largest;

        FntGlyphItems items(32, nullptr, true, nullptr, ahead);
        if (told) {
            // The codes have to be announced before the lanes start adding. The row with the set
            // alone skips both steps and leaves all the work to complete() and next().
            items.expect(codes);
            std::vector<int> order(Count);
            std::iota(order.begin(), order.end(), First);
            // Shuffled with a fixed seed, so glyphs arrive out of code order, though in the same
            // assignment to lanes on each run.
            std::shuffle(order.begin(), order.end(), std::mt19937(7));
            std::vector<std::thread> lanes;
            for (int lane = 0; lane < 4; ++lane) {
                // Each lane takes every fourth entry, starting at its own number, so no glyph is
                // added twice. The lanes only read the order and the font; items is the one object
                // they change together.
                lanes.emplace_back([&, lane] {
                    for (int i = lane; i < Count; i += 4)
                        items.add(uchar(order[size_t(i)]), fnt.glyphs[order[size_t(i)]]->image);
                });
            }
            // No one takes items yet, so add() must not wait for room: with a small limit such a
            // wait would keep these joins from returning.
            for (std::thread& lane : lanes)
                lane.join();
            // With room for the whole font, everything has to be counted as ahead at this point,
            // before complete() is called.
            if (ahead == total)
                QCOMPARE(items.mostAhead(), total);
        }
        // Must follow the joins, as it hands over the finished set; next() then supplies what was
        // not made ahead.
        items.complete(fnt);
        FntGlyphItems::Item item;
        for (int code = First; code < First + Count; ++code) {
            if (!hasImage(fnt.glyphs[code]))
                continue;
            // Asks for exactly one item for each code with an image, so a missing, doubled or
            // misplaced item shows as a mismatch here or as a surplus after the loop.
            QVERIFY(items.next(item));
            const QByteArray expected = convertGlyphImage(fnt.glyphs[code]->image, 32, nullptr);
            QCOMPARE(item.pixels, expected);
            QCOMPARE(item.packed,
                     korvadesk::common::korva::packKorvaBlock(expected.constData(), uint(expected.size())));
        }
        // next() also has to say when the items are over; the error of 0 tells this regular end
        // from a failure.
        QVERIFY(!items.next(item));
        QCOMPARE(items.error(), 0);
        // The bound allows one glyph beyond the limit, which covers the one-byte row, where each
        // glyph exceeds the limit by itself.
        QVERIFY2(items.mostAhead() <= ahead + largest, qPrintable(QString::number(items.mostAhead())));
    }

    // A stop between two glyphs ends the write at once: nothing replaces
    // the target, no temporary is left, and no error is told.
    void stopPartWayKeepsTheTarget()
    {
        Fnt fnt;
        fillSampleFont(fnt);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stopped.fnt"));
        QVERIFY(korvatest::writeFile(path, "old font"));
        std::atomic<bool> stop{false};
        OutputOptions options = fntOptions(32, true);
        QList<int> seen;
        // Called with the number of glyphs already written: 0 before the first and 1 before the
        // second. Setting the stop at 1 must end the write before the second glyph, so of three
        // glyphs with data the callback sees just two.
        options.beforeGlyphWritten = [&](int written) {
            seen << written;
            if (written == 1)
                stop = true;
        };
        FntWriteOutcome outcome;
        {
            // Leaves its scope before the folder is listed, so the checks below see what remains
            // once the target object is gone.
            AtomicFile target(path);
            outcome = writeFnt(&fnt, target, 1u, options, &stop);
        }
        QCOMPARE(seen, (QList<int>{0, 1}));
        // A stop has its own end value, so that a caller can tell it from a failure and show no
        // message.
        QCOMPARE(outcome.end, FntWriteEnd::Stopped);
        QCOMPARE(outcome.error, 0);
        QCOMPARE(korvatest::readFile(path), QByteArray("old font"));
        QCOMPARE(filesIn(dir.path()), QStringList(QStringLiteral("stopped.fnt")));
    }

    void wrongPasswordDoesNotRead()
    {
        // The file itself was written properly with "secret". What is tested is that a reader with
        // another password can notice the mismatch and say so, instead of returning wrong pixels.
        QVERIFY(mParsed.value(QStringLiteral("wrong password")).value("error").toString().contains("password"));
    }

    // Group values from 1 to 31 are accepted, so 0 and 32 lie just outside. The first three rows
    // pass a palette, so a missing one cannot be the reason they are refused.
    void refusedArguments_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<uint>("groups");
        QTest::addColumn<bool>("withPalette");
        QTest::newRow("groups 0") << 32 << 0u << true;
        QTest::newRow("groups 32") << 32 << 32u << true;
        QTest::newRow("depth 12") << 12 << 1u << true;
        QTest::newRow("depth 8 without palette") << 8 << 1u << false;
    }

    void refusedArguments()
    {
        QFETCH(int, depth);
        QFETCH(uint, groups);
        QFETCH(bool, withPalette);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.fnt"));
        QVERIFY(korvatest::writeFile(path, "old font"));
        Fnt fnt;
        fillSampleFont(fnt);
        const QByteArray palette = samplePalette();
        const FntWriteOutcome outcome
            = writeFnt(&fnt, path, groups, fntOptions(depth, false, withPalette ? palette : QByteArray()));
        // Refused and not Failed: the arguments are turned down as such, and the folder still
        // holds nothing but the old font.
        QCOMPARE(outcome.end, FntWriteEnd::Refused);
        QCOMPARE(korvatest::readFile(path), QByteArray("old font"));
        QCOMPARE(filesIn(dir.path()).size(), 1);
    }

    void replacesExistingFileKeepingItsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Schrift_\u00E4\u4E2D.fnt"));
        // Much longer than the new font, so a write into the old file without shortening it would
        // leave a tail of 'x'. The name mixes two- and three-byte characters.
        QVERIFY(korvatest::writeFile(path, QByteArray(100000, 'x')));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        Fnt fnt;
        fillSampleFont(fnt);
        QVERIFY(writeFnt(&fnt, path, 1u, fntOptions(16, true)).written());
        QVERIFY(korvatest::readFile(path).startsWith(QByteArray("\0\0\0\0\x08\0\0\0gz!", 11)));
        // The mask drops the bits for the current user, which Qt reports besides those of owner,
        // group and others and which depend on who runs the test.
        QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(filesIn(dir.path()).size(), 1);
    }

    // A disk that fills up part way (here a file-size limit, which fails
    // writes the same way) must not report success nor touch the old font.
    void fullDiskKeepsExistingTarget_data()
    {
        // Without packing the header takes 4108 bytes and the glyph 60 x 60 x 4 = 14400, so a
        // limit of 100 strikes in the header and 6000 in the pixels.
        QTest::addColumn<bool>("compress");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("plain, fails in the glyph data") << false << qint64(6000);
        QTest::newRow("plain, fails in the header") << false << qint64(100);
        QTest::newRow("compressed, fails in a packed block") << true << qint64(600);
    }

    void fullDiskKeepsExistingTarget()
    {
        QFETCH(bool, compress);
        QFETCH(qint64, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("target.fnt"));
        const QByteArray old(20000, 'o');
        QVERIFY(korvatest::writeFile(path, old));
        Fnt fnt;
        QImage big(60, 60, QImage::Format_ARGB32);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                big.setPixel(x, y, qRgba(x * 4, y * 4, (x * y) & 0xFF, 255));
        fnt.glyphs['M'] = makeGlyph(big, 0);

        // Passing the limit sends SIGXFSZ, which by default ends the process. Ignored, it lets the
        // write call fail with EFBIG instead, as an ordinary error.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        // Only the soft limit is lowered; a process without privileges could not raise the hard
        // one again.
        limited.rlim_cur = rlim_t(limit);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool written = writeFnt(&fnt, path, 1u, fntOptions(32, compress)).written();
        // Restored before any check, because a failing QVERIFY leaves the function at once and the
        // tests after it would run under the limit.
        setrlimit(RLIMIT_FSIZE, &saved);

        QVERIFY(!written);
        QCOMPARE(korvatest::readFile(path), old);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("target.fnt")});
    }

    // No temporary file can be made beside the target (a folder that
    // refuses new files, here a process that may open none): the write
    // fails and the old font stays, alone.
    void temporaryCannotBeMade()
    {
        Fnt fnt;
        fillSampleFont(fnt);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("locked.fnt"));
        QVERIFY(korvatest::writeFile(path, "old font"));
        const int written
            = korvatest::runWithoutNewFiles([&] { return writeFnt(&fnt, path, 1u, fntOptions(32)).written(); });
        // The helper returns an int, so any value but 0 fails here, not just a successful write.
        QCOMPARE(written, 0);
        QCOMPARE(korvatest::readFile(path), QByteArray("old font"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("locked.fnt")});
    }

    // A failed write says why, in the system's words; refused arguments
    // are no system error.
    void failureReasons_data()
    {
        // A limit of -1 means none is set, and an expected error of 0 marks the row whose
        // arguments are refused.
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<uint>("groups");
        QTest::addColumn<int>("expected");
        QTest::newRow("file-size limit in the glyph data") << "font.fnt" << qint64(6000) << 1u << int(EFBIG);
        QTest::newRow("file-size limit in the header") << "font.fnt" << qint64(100) << 1u << int(EFBIG);
        QTest::newRow("nothing may be written") << "font.fnt" << qint64(0) << 1u << int(EFBIG);
        QTest::newRow("a folder in the way") << "folder" << qint64(-1) << 1u << int(EISDIR);
        QTest::newRow("missing folder") << "missing/font.fnt" << qint64(-1) << 1u << int(ENOENT);
        QTest::newRow("refused groups") << "font.fnt" << qint64(-1) << 0u << 0;
    }

    void failureReasons()
    {
        QFETCH(QString, target);
        QFETCH(qint64, limit);
        QFETCH(uint, groups);
        QFETCH(int, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        Fnt fnt;
        // Noise: packed or not, the data pass every limit of the table.
        QImage big(60, 60, QImage::Format_ARGB32);
        quint32 noise = 12345;
        for (int y = 0; y < big.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(big.scanLine(y));
            for (int x = 0; x < big.width(); ++x)
                line[x] = noise = noise * 1664525u + 1013904223u;
        }
        fnt.glyphs['M'] = makeGlyph(big, 0);
        for (const bool compress : {false, true}) {
            // Checks the kind of end together with the error number, and returns one bool so that
            // it can also run inside the size-limit helper, which hands back only a number.
            const auto write = [&] {
                const FntWriteOutcome outcome = writeFnt(&fnt, dir.filePath(target), groups, fntOptions(32, compress));
                return outcome.end == (expected == 0 ? FntWriteEnd::Refused : FntWriteEnd::Failed)
                    && outcome.error == expected;
            };
            // Rows without a limit run directly. Under a limit only 1 counts as right, so any
            // other answer of the helper fails the row.
            const bool right = limit < 0 ? write() : korvatest::runUnderFileSizeLimit(limit, write) == 1;
            QVERIFY2(right, compress ? "compressed" : "plain");
            // No font existed before, so nothing at all may remain, neither a partial target nor a
            // temporary. The "folder" entry is a directory and is not listed.
            QCOMPARE(filesIn(dir.path()), QStringList());
        }
    }

    // kill -9 during a font write keeps the old font; the next write to
    // the same target leaves only the font.
    void killedWriteIsClearedByTheNextWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("target.fnt"));
        const QByteArray old(20000, 'o');
        QVERIFY(korvatest::writeFile(path, old));
        Fnt fnt;
        fillSampleFont(fnt);
        // 80 x 80 x 4 = 25600 bytes of pixels, far more than the 8000 given to the helper, so the
        // kill comes while the font is still being written.
        QImage big(80, 80, QImage::Format_ARGB32);
        big.fill(0xFF102030u);
        fnt.glyphs['W'] = makeGlyph(big, 0);
        QVERIFY(korvatest::killedWhileWriting(8000, [&] { writeFnt(&fnt, path, 1u, fntOptions(32)); }));
        QCOMPARE(korvatest::readFile(path), old);
        // The old font and the temporary of the killed process, which had no chance to remove it.
        // The next write has to recognise and clear it.
        QCOMPARE(filesIn(dir.path()).size(), 2);

        QVERIFY(writeFnt(&fnt, path, 1u, fntOptions(32)).written());
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("target.fnt")});
        QVERIFY(korvatest::readFile(path).startsWith(QByteArray("fnt\x1A\x0D\x32", 6)));
    }

    // The window reserves the temporary when the name is chosen and writes
    // the font when the pass ends; meanwhile someone who can write the
    // folder puts a link to a file of theirs in its place. Their file stays
    // as it was, the target never becomes that link, and the write fails
    // with a reason the message can give, or puts a regular font in place.
    // A link put there as the temporary is renamed takes the target's place,
    // which no writer can prevent: the write says it failed.
    void linkSwappedInForTheReservedTemporary()
    {
        Fnt fnt;
        fillSampleFont(fnt);
        for (const bool atRename : {false, true}) {
            for (const bool compress : {false, true}) {
                QTemporaryDir dir;
                const QString path = dir.filePath(QStringLiteral("font.fnt"));
                const QString victim = dir.filePath(QStringLiteral("victim"));
                const QByteArray victimBytes("someone's file that the link leads to\n");
                QVERIFY(korvatest::writeFile(path, "old font"));
                QVERIFY(korvatest::writeFile(victim, victimBytes));
                if (atRename) {
                    const int written = korvatest::writtenWithLinkSwappedAtRename(dir.path(), victim, [&] {
                        const FntWriteOutcome outcome = writeFnt(&fnt, path, 1u, fntOptions(32, compress));
                        // True for both wrong answers: a reported success, or a failure without a
                        // reason. The 0 expected below therefore means a failure that carries an
                        // error.
                        return outcome.written() || outcome.error == 0;
                    });
                    QCOMPARE(written, 0);
                    QCOMPARE(korvatest::readFile(victim), victimBytes);
                    // Both names are still there, and no temporary is left beside them.
                    QCOMPARE(filesIn(dir.path()), (QStringList{QStringLiteral("font.fnt"), QStringLiteral("victim")}));
                    continue;
                }
                // The temporary exists from here on, before any glyph is written; that gap is
                // where the link is put in.
                korvadesk::common::misc::AtomicFile reserved(path);
                QVERIFY(reserved.isOpen());
                const QStringList temporaries
                    = QDir(dir.path()).entryList({QStringLiteral(".font.fnt.*")}, QDir::Files | QDir::Hidden);
                // Exactly one match is needed, so that the file swapped below is surely the
                // reserved one.
                QCOMPARE(temporaries.size(), 1);
                const QString temporary = dir.filePath(temporaries.at(0));
                QVERIFY(QFile::remove(temporary));
                QVERIFY(QFile::link(victim, temporary));

                // This overload writes through the object already open instead of reserving
                // another temporary.
                const FntWriteOutcome outcome = writeFnt(&fnt, reserved, 1u, fntOptions(32, compress));
                const bool written = outcome.written();
                QCOMPARE(korvatest::readFile(victim), victimBytes);
                QVERIFY(!QFileInfo(path).isSymLink());
                // Either end is allowed, but each must be complete: a success leaves a real font
                // of the chosen kind, a failure leaves the old font and names an error.
                if (written) {
                    QVERIFY(korvatest::readFile(path).startsWith(compress ? QByteArray("\0\0\0\0\x08\0\0\0gz!", 11)
                                                                          : QByteArray("fnt\x1A\x0D\x32", 6)));
                } else {
                    QVERIFY(outcome.error != 0);
                    QCOMPARE(korvatest::readFile(path), QByteArray("old font"));
                }
                // The link is not the writer's to remove.
                QVERIFY(QFileInfo(temporary).isSymLink());
            }
        }
    }

    // A font under a name as long as the system takes, in one- and
    // multi-byte characters, is written like any other.
    void longestNames()
    {
        Fnt fnt;
        fillSampleFont(fnt);
        // Each name is 255 bytes long in UTF-8, the usual limit for a file name: 251 + 4, then 1 +
        // 125 x 2 + 4, then 62 x 4 + 7. A temporary named after the whole target plus an ending
        // would be too long, and a name shortened for it has to allow for characters of several
        // bytes.
        const QStringList names = {QString(251, QLatin1Char('f')) + QStringLiteral(".fnt"),
                                   QStringLiteral("f") + QString(125, QChar(0x00E4)) + QStringLiteral(".fnt"),
                                   QString::fromUtf8("\xF0\x9F\x98\x80").repeated(62) + QStringLiteral("fff.fnt")};
        for (const QString& name : names) {
            QTemporaryDir dir;
            const QString path = dir.filePath(name);
            QVERIFY(korvatest::writeFile(path, "old font"));
            QVERIFY2(writeFnt(&fnt, path, 1u, fntOptions(32)).written(), qPrintable(name));
            QVERIFY(korvatest::readFile(path).startsWith(QByteArray("fnt\x1A\x0D\x32", 6)));
            QCOMPARE(filesIn(dir.path()), QStringList{name});
        }
    }

    // A compressed file far longer than the window its check reads through,
    // with noisy glyphs so that block headers fall at every offset: the
    // writer accepts its own file, and the blocks, walked here on their own,
    // fill it exactly.
    void longCompressedFileIsAccepted()
    {
        Fnt fnt;
        std::mt19937 random(7);
        for (int code = 33; code < 256; ++code) {
            // At least 17 x 19 pixels, or 1292 bytes. Even if all 223 glyphs were that small,
            // their noise would come to 288116 bytes, above the 262144 that the size check below
            // asks for.
            QImage image(17 + code % 23, 19 + code % 11, QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = quint32(random());
            }
            fnt.glyphs[code] = makeGlyph(image, code % 5);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.fnt"));
        QVERIFY(writeFnt(&fnt, path, 0x1Fu, fntOptions(32, true)).written());
        const QByteArray file = korvatest::readFile(path);
        QVERIFY(file.size() > 4 * 64 * 1024);
        int blocks = 0;
        qint64 at = 0;
        while (at + 8 <= file.size()) {
            const quint32 kind = qFromLittleEndian<quint32>(file.constData() + at);
            const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
            QVERIFY(kind <= 1);
            // A stored block has a header of two words followed by its data; a packed one has a
            // third word with the packed size, which gives the step, while the second gives the
            // unpacked size. The 8-byte marker thus takes 16 bytes.
            at += kind == 0 ? 8 + qint64(size) : 12 + qint64(qFromLittleEndian<quint32>(file.constData() + at + 8));
            ++blocks;
        }
        // Short of the end would mean stray bytes after the last block, beyond it a block that
        // claims more than the file holds.
        QCOMPARE(at, qint64(file.size()));
        QCOMPARE(blocks, 1 + 3 + (256 - 33)); // marker; magic, groups, table; the glyphs
    }

    void offsetsBeyondFourGiB_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("glyphs");
        QTest::addColumn<QString>("needed");
        QTest::addColumn<QString>("most");
        // The header (magic, group word, 256 records of 16 bytes) and the
        // glyphs' data, counted from the format's layout.
        const QLocale locale;
        const auto bytes = [&](quint64 count) { return QStringLiteral("%1 bytes").arg(locale.toString(count)); };
        const quint64 gib = 1ull << 30;
        // The data alone is 4 GiB and the header adds 4108 bytes. In GiB both figures of the
        // message would read 4.00, so this row expects exact byte counts.
        QTest::newRow("32 bits, 4 GiB of data") << 32 << 4 << bytes(4 * gib + 8 + 4 + 4096) << bytes(0xFFFFFFFFull);
        // Two decimals and the binary unit, in the locale the test runs in.
        const auto gibs = [&](double count) { return locale.toString(count, 'f', 2) + QStringLiteral(" GiB"); };
        QTest::newRow("32 bits, 5 GiB of data") << 32 << 5 << gibs(5) << gibs(4);
        // At one byte per pixel each image counts for a quarter of a GiB, so 17 of them make 4.25.
        QTest::newRow("8 bits, 17 quarters of a GiB") << 8 << 17 << gibs(4.25) << gibs(4);
    }

    // Glyph data that 32-bit offsets cannot address is refused before any
    // file is made, with what the font would need and what a file can hold.
    // The images share one mapping that is never touched.
    void offsetsBeyondFourGiB()
    {
        QFETCH(int, depth);
        QFETCH(int, glyphs);
        QFETCH(QString, needed);
        QFETCH(QString, most);
        const int side = 16384; // 1 GiB per ARGB32 glyph
        const size_t size = size_t(side) * side * 4;
        // Read-only, private and without reserved swap: the mapping takes address space, but no
        // memory as long as its pages are left alone.
        void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        QVERIFY(memory != MAP_FAILED);
        {
            // The images point into the mapping without owning it, so this scope ends the font
            // before the mapping is released.
            Fnt fnt;
            for (int code = 'A'; code < 'A' + glyphs; ++code)
                fnt.glyphs[code] = makeGlyph(QImage(static_cast<const uchar*>(memory), side, side,
                                                    QImage::Format_ARGB32), 0);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("huge.fnt"));
            QVERIFY(korvatest::writeFile(path, "old font"));
            const QByteArray palette = samplePalette();
            // CPU time of this thread, not time on the clock, so a busy machine does not disturb
            // it. Going through gigabytes of pixels would exceed the allowance.
            const qint64 before = korvatest::threadCpuMilliseconds();
            const FntWriteOutcome outcome = writeFnt(&fnt, path, 1u, fntOptions(depth, false, palette));
            QVERIFY(korvatest::threadCpuMilliseconds() - before < 100 * korvatest::kSlowdown); // no pixel read
            QCOMPARE(outcome.end, FntWriteEnd::TooLarge);
            const QString& problem = outcome.problem;
            // Only the start is compared, as the message may go on with further advice.
            QVERIFY2(problem.startsWith(QStringLiteral("The font would need %1, but a font file can hold at most %2.")
                                            .arg(needed, most)),
                     qPrintable(problem));
            QCOMPARE(korvatest::readFile(path), QByteArray("old font"));
            QCOMPARE(filesIn(dir.path()), QStringList(QStringLiteral("huge.fnt")));
        }
        munmap(memory, size);
    }
};

// The tests use QImage but no fonts or windows, so a core application without a display is enough.
QTEST_GUILESS_MAIN(FntWriterTest)
#include "tst_fntwriter.moc"
