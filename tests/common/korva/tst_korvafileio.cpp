/*
 * Writes small files through KorvaFileIO into a temporary folder, then compares the bytes on disk
 * and the values read back with what the block format and the coding should give. In modes 8 and 7
 * an item travels as one framed block, either stored or packed; in modes 2 and 1 the bytes go
 * unframed. Expected coded bytes come from a separate Python generator, so the coder is not
 * checked against itself alone. Later tests cover the markers at the start of a file, the packing
 * routine and the refusal of damaged blocks.
 */
#include "korva/korvafileio.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

#include <atomic>

using korvadesk::common::createKorvaFileIO;
using namespace korvadesk::common::korva;

namespace {

// Lays the value out low byte first whatever the host's byte order, so 1000 becomes E8 03 00 00.
QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Builds the expected form of an unpacked block: a zero word, the data size, then the data. The 8
// header bytes make a 100-byte item 108 bytes long.
QByteArray storedBlock(const QByteArray& data)
{
    return u32(0) + u32(quint32(data.size())) + data;
}

// Takes the size explicitly because the markers are binary and may hold a zero byte, at which a C
// string would end.
QByteArray markerBytes(const unsigned char* marker, int size)
{
    return QByteArray(reinterpret_cast<const char*>(marker), size);
}

// Codes data with the reference generator in tests/data/korva/korvacoder.py.
QByteArray referenceCoded(const QByteArray& password, const QByteArray& data)
{
    // Both arguments travel as hex, since zero bytes and bytes above 0x7F would not pass reliably
    // through a command line.
    QProcess python;
    python.start(QStringLiteral("python3"),
        { korvatest::dataPath(QStringLiteral("korva/korvacoder.py")), QString::fromLatin1(password.toHex()),
            QString::fromLatin1(data.toHex()) });
    // A python3 that cannot start, runs too long or exits with an error gives an empty result,
    // which the caller must check before it compares anything. The exit code means something only
    // once the process has finished, so the wait is tested first.
    if (!python.waitForFinished(korvatest::kWideTimeoutMs) || python.exitCode() != 0)
        return QByteArray();
    return QByteArray::fromHex(python.readAllStandardOutput().trimmed());
}

} // namespace

// Qt Test runs the private slots as tests, with initTestCase() first, and a slot ending in _data
// supplies the rows for the slot it is named after. The helpers stay outside the slots section so
// that they are not run as tests.
class KorvaFileIOTest : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and removed with the test object. Tests that run once per row reuse one
    // file name and overwrite it.
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes each item as one call and returns the file's bytes.
    QByteArray writeItems(const QString& name, int mode, const QString& password, const QList<QByteArray>& items,
        bool encode)
    {
        // Each failure, including a write that returns 0, yields an empty array, so a comparison
        // with real content fails too. The file is closed before it is read so that everything
        // written has reached it.
        KorvaFileIO io(path(name));
        if (!io.open(mode, 1, password))
            return QByteArray();
        for (const QByteArray& item : items) {
            if (io.write(item.constData(), unsigned(item.size()), encode) == 0)
                return QByteArray();
        }
        if (!io.close())
            return QByteArray();
        return korvatest::readFile(path(name));
    }

private slots:
    // A failure here makes Qt Test skip the other tests, which could not write their files anyway.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void smallItemIsStoredBlock()
    {
        QByteArray data(100, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7 + 3);
        const QByteArray file = writeItems(QStringLiteral("stored.bin"), 8, QString(), { data }, false);
        // 4 bytes of block kind, 4 of size and 100 of data.
        QCOMPARE(file.size(), 108);
        QCOMPARE(file, storedBlock(data));

        KorvaFileIO io(path(QStringLiteral("stored.bin")));
        QVERIFY(io.open(7, 1, QString()));
        QByteArray back(100, '\0');
        QCOMPARE(io.read(back.data(), 100, false), 100u);
        QCOMPARE(back, data);
    }

    // A packed block has a 12-byte header: the word 1, the unpacked size and the packed size,
    // followed by the packed bytes.
    void largeItemIsPackedBlock()
    {
        const QByteArray zeros(1000, '\0');
        const QByteArray file = writeItems(QStringLiteral("packed.bin"), 8, QString(), { zeros }, false);
        QCOMPARE(qFromLittleEndian<quint32>(file.constData()), 1u);
        QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 4), 1000u);
        const quint32 packedSize = qFromLittleEndian<quint32>(file.constData() + 8);
        QCOMPARE(file.size(), int(12 + packedSize));
        // A thousand equal bytes shrink to a small fraction, so a size of 100 or more would mean
        // the data was not really packed.
        QVERIFY(packedSize < 100);

        KorvaFileIO io(path(QStringLiteral("packed.bin")));
        QVERIFY(io.open(7, 1, QString()));
        // Filled with 'x' so that the zeros compared below can only have come from the read.
        QByteArray back(1000, 'x');
        // For a packed block the return value is the packed size, not the 1000 bytes delivered.
        // Callers can test it for 0 but cannot use it as a length.
        QCOMPARE(io.read(back.data(), 1000, false), packedSize);
        QCOMPARE(back, zeros);

        // A request smaller than the block gets nothing.
        QCOMPARE(io.seek(0, 0), 0);
        QCOMPARE(io.read(back.data(), 999, false), 0u);
    }

    void itemsReadBackInOrder()
    {
        QByteArray big(5000, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char((i * i) >> 3);
        const QList<QByteArray> items = { QByteArray("header!!"), big, QByteArray(255, 'a'), QByteArray(256, 'b') };
        // The items are coded as well as framed, so the header checks below also show that block
        // headers stay readable without the password.
        const QByteArray file = writeItems(QStringLiteral("items.bin"), 8, QStringLiteral("pw"), items, true);
        QVERIFY(!file.isEmpty());
        // 255 bytes stay stored, 256 are packed.
        const int third = 8 + 8 + 12 + qFromLittleEndian<quint32>(file.constData() + 16 + 8);
        // The first block takes 8 + 8 bytes, so the second starts at 16 and its packed size sits
        // at 24. Adding its 12 header bytes and that size gives the start of the third block,
        // whose 8 + 255 bytes lead to the fourth.
        QCOMPARE(qFromLittleEndian<quint32>(file.constData() + third), 0u);
        QCOMPARE(qFromLittleEndian<quint32>(file.constData() + third + 8 + 255), 1u);

        KorvaFileIO io(path(QStringLiteral("items.bin")));
        QVERIFY(io.open(7, 1, QStringLiteral("pw")));
        for (const QByteArray& item : items) {
            QByteArray back(item.size(), '\0');
            // Compared only with 0 because a packed item returns its packed size, which differs
            // from the item's length.
            QVERIFY(io.read(back.data(), unsigned(back.size()), true) > 0);
            QCOMPARE(back, item);
        }
        char spare;
        // Reading past the last block gives 0, the same value as a failed read.
        QCOMPARE(io.read(&spare, 1, true), 0u);
    }

    // Passwords are given as raw bytes so that the generator and KorvaFileIO get the same key. The
    // rows vary key length, data length and bytes above 0x7F.
    void codedBytesMatchReference_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("short") << QByteArray("secret") << QByteArray("The quick brown fox jumps");
        QTest::newRow("check item") << QByteArray("a") << markerBytes(korvaCodedCheckItem, korvaCheckItemSize);
        QTest::newRow("latin-1 key") << QByteArray("p\xe4ss\xff") << QByteArray(300, '\x55');
        QTest::newRow("key longer than table") << QByteArray(200, 'k') << QByteArray(64, '\0');
    }

    void codedBytesMatchReference()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, data);
        const QByteArray expected = referenceCoded(password, data);
        // A missing interpreter fails the test with a message instead of letting it pass
        // unchecked.
        QVERIFY2(!expected.isEmpty(), "python3 reference coder did not run");
        QCOMPARE(expected.size(), data.size());

        // Each password byte becomes one character, so 0xE4 has to reach the coder as the single
        // byte E4. A conversion to UTF-8 would make two bytes of it and change the result.
        const QString latin1 = QString::fromLatin1(password);
        // Mode 2 adds no block header, so the file holds the coded bytes and nothing else.
        const QByteArray file = writeItems(QStringLiteral("coded.bin"), 2, latin1, { data }, true);
        QCOMPARE(file, expected);

        // Coding restarts with each call: a second identical call codes alike.
        const QByteArray twice = writeItems(QStringLiteral("coded2.bin"), 2, latin1, { data, data }, true);
        QCOMPARE(twice, expected + expected);

        KorvaFileIO io(path(QStringLiteral("coded.bin")));
        QVERIFY(io.open(1, 1, latin1));
        // Decoding is checked on its own, because matching coded bytes say nothing about the read
        // path.
        QByteArray back(data.size(), '\0');
        QCOMPARE(io.read(back.data(), unsigned(back.size()), true), unsigned(data.size()));
        QCOMPARE(back, data);
    }

    void codingNeedsFlagAndPassword()
    {
        const QByteArray data("plain bytes stay plain");
        // The flag is set but the password is empty, so the bytes go out unchanged; the next line
        // has a password but no flag.
        QCOMPARE(writeItems(QStringLiteral("p1.bin"), 2, QString(), { data }, true), data);
        QCOMPARE(writeItems(QStringLiteral("p2.bin"), 2, QStringLiteral("pw"), { data }, false), data);

        // The caller's buffer is not touched by a coded write.
        QByteArray buffer = data;
        KorvaFileIO io(path(QStringLiteral("p3.bin")));
        QVERIFY(io.open(8, 1, QStringLiteral("pw")));
        // The return value counts the caller's 22 bytes and leaves out the 8-byte block header.
        QCOMPARE(io.write(buffer.constData(), unsigned(buffer.size()), true), unsigned(data.size()));
        QCOMPARE(buffer, data);
    }

    // A wrong password turns the packed stream into bytes that do not unpack, and the read reports
    // that as 0. The item has to be at least 256 bytes long, since shorter ones are stored and
    // have no stream to check.
    void packedBlockNeedsRightPassword()
    {
        QByteArray data(4000, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i % 13);
        QVERIFY(!writeItems(QStringLiteral("secret.bin"), 8, QStringLiteral("right"), { data }, true).isEmpty());

        KorvaFileIO io(path(QStringLiteral("secret.bin")));
        // Opening succeeds even with the wrong password; the mismatch shows only when a block is
        // read.
        QVERIFY(io.open(7, 1, QStringLiteral("wrong")));
        QByteArray back(data.size(), '\0');
        QCOMPARE(io.read(back.data(), unsigned(back.size()), true), 0u);
        QVERIFY(io.close());

        // The same object can be opened again with another password once it has been closed.
        QVERIFY(io.open(7, 1, QStringLiteral("right")));
        QVERIFY(io.read(back.data(), unsigned(back.size()), true) > 0);
        QCOMPARE(back, data);
    }

    // Modes 0 and 10 come with a type that works elsewhere in this class, and types 2 and -1 come
    // with working write modes, so in those rows just one argument is at fault.
    void openRejectsBadArguments_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("type");
        QTest::newRow("mode 0") << 0 << 1;
        QTest::newRow("mode 10") << 10 << 1;
        QTest::newRow("mode -1") << -1 << 0;
        QTest::newRow("type 2") << 2 << 2;
        QTest::newRow("type -1") << 8 << -1;
    }

    void openRejectsBadArguments()
    {
        QFETCH(int, mode);
        QFETCH(int, type);
        const QString name = path(QStringLiteral("keep.bin"));
        // Modes 2 and 8 create or empty a file when they open it. The content written here shows
        // that the arguments are checked before the file is touched.
        QVERIFY(korvatest::writeFile(name, "keep me"));
        KorvaFileIO io(name);
        QVERIFY(!io.open(mode, type, QString()));
        QVERIFY(!io.isOpen());
        QCOMPARE(korvatest::readFile(name), QByteArray("keep me"));
    }

    void openAndCloseStates()
    {
        KorvaFileIO unnamed;
        // Without a file name there is nothing to open, even with a valid mode and type.
        QVERIFY(!unnamed.open(1, 1, QString()));

        KorvaFileIO io(path(QStringLiteral("states.bin")));
        QVERIFY(io.open(8, 1, QStringLiteral("pw")));
        QVERIFY(io.isCompressed());
        QVERIFY(io.hasPassword());
        // An open file has to be closed before it can be opened again, even with the same
        // arguments.
        QVERIFY(!io.open(8, 1, QStringLiteral("pw")));
        QVERIFY(io.close());
        // The second close reports false because nothing is open. The first one also cleared the
        // password and the compressed state, so neither carries over to the next open.
        QVERIFY(!io.close());
        QVERIFY(!io.hasPassword());
        QVERIFY(!io.isCompressed());

        // Renaming closes an open file.
        QVERIFY(io.open(2, 1, QString()));
        io.setFileName(path(QStringLiteral("other.bin")));
        QVERIFY(!io.isOpen());
        QCOMPARE(io.getFileName(), path(QStringLiteral("other.bin")));

        // The factory hands over ownership, so the scoped pointer deletes the object at the end of
        // the test.
        QScopedPointer<KorvaFileIO> made(createKorvaFileIO());
        QVERIFY(made);
        QVERIFY(made->getFileName().isEmpty());
        QVERIFY(!made->isOpen());
    }

    void plainModesRoundTrip()
    {
        // 70000 bytes is more than a 16-bit count can hold, and the pattern changes with i >> 8 so
        // that 256-byte stretches in the wrong order would be noticed.
        QByteArray data(70000, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i ^ (i >> 8));
        KorvaFileIO io(path(QStringLiteral("plain.bin")));
        QVERIFY(io.open(2, 1, QString()));
        QCOMPARE(io.write(data.constData(), unsigned(data.size()), false), unsigned(data.size()));
        QVERIFY(io.close());
        QCOMPARE(korvatest::readFile(path(QStringLiteral("plain.bin"))), data);

        QVERIFY(io.open(1, 1, QString()));
        QByteArray back(data.size(), '\0');
        QCOMPARE(io.read(back.data(), unsigned(back.size()), false), unsigned(data.size()));
        QCOMPARE(back, data);

        // Offsets are signed: 0xFFFFFFFC from the end is 4 bytes back.
        QCOMPARE(io.seek(0xFFFFFFFCu, 2), 0);
        // An unframed read delivers what is left, here 4 of the 10 bytes asked for, whereas a
        // block is read whole or not at all.
        QCOMPARE(io.read(back.data(), 10, false), 4u);
        // 3 is not a valid origin. A refused seek gives -1, as does a seek on a closed file below.
        QCOMPARE(io.seek(0, 3), -1);
        QVERIFY(io.close());
        QCOMPARE(io.seek(0, 0), -1);
        QCOMPARE(io.read(back.data(), 1, false), 0u);
        QCOMPARE(io.write(back.constData(), 1, false), 0u);
    }

    void utf8FileNames()
    {
        // One letter lies within Latin-1 and one outside it, so a name narrowed to Latin-1 on the
        // way would create a different file.
        const QString name = path(QStringLiteral("Schrift_\u00e4\u4e2d.fnt"));
        KorvaFileIO io(name);
        QVERIFY(io.open(8, 1, QString()));
        QCOMPARE(io.write("abc", 3, false), 3u);
        QVERIFY(io.close());
        // Looks the file up through Qt, independently of the path KorvaFileIO took to create it.
        QVERIFY(QFile::exists(name));
        QCOMPARE(korvatest::readFile(name), storedBlock("abc"));
    }

    void hostileBlocks_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<unsigned>("request");

        QByteArray packed(2000, '\0');
        packed = qCompress(packed).mid(4); // qCompress prefixes the size; the rest is a zlib stream
        QTest::newRow("empty file") << QByteArray() << 16u;
        // 5 of the 8 bytes that even a stored block's header needs.
        QTest::newRow("half a header") << QByteArray("\0\0\0\0\x08", 5) << 16u;
        // The block claims 200 bytes and has 10. The request of 256 is large enough, so only the
        // end of the file can stop the read.
        QTest::newRow("stored beyond the end") << u32(0) + u32(200) + QByteArray(10, 'a') << 256u;
        // The request equals the claimed size, so the check for a request that is too small does
        // not catch this row.
        QTest::newRow("stored 0xFFFFFFFF") << u32(0) + u32(0xFFFFFFFFu) + QByteArray(10, 'a') << 0xFFFFFFFFu;
        QTest::newRow("packed size 0xFFFFFFFF") << u32(1) + u32(16) + u32(0xFFFFFFFFu) + QByteArray(40, 'z') << 16u;
        QTest::newRow("packed size 0") << u32(1) + u32(16) + u32(0) << 16u;
        QTest::newRow("packed garbage") << u32(1) + u32(64) + u32(32) + QByteArray(32, '\x7f') << 64u;
        // The header gives the size of the whole stream but only its first half follows.
        QTest::newRow("packed truncated")
            << u32(1) + u32(2000) + u32(quint32(packed.size())) + packed.left(packed.size() / 2) << 2000u;
        // The stream is intact but unpacks to 2000 bytes where the header promises 3000. Reporting
        // success would leave the last 1000 bytes of the caller's buffer unset.
        QTest::newRow("unpacks short of its size")
            << u32(1) + u32(3000) + u32(quint32(packed.size())) + packed << 3000u;
    }

    void hostileBlocks()
    {
        QFETCH(QByteArray, file);
        QFETCH(unsigned, request);
        const QString name = path(QStringLiteral("hostile.bin"));
        QVERIFY(korvatest::writeFile(name, file));
        KorvaFileIO io(name);
        // Opening does not look at the content, so even an empty file opens; the refusal has to
        // come from the read.
        QVERIFY(io.open(7, 1, QString()));
        // The request is a promise about the buffer; keep it small and honest
        // for the large claims, which must fail before touching it.
        QByteArray buffer(int(qMin(request, 4096u)), '\0');
        // The one request above 4096 is passed as 0xFFFFFFFF with a buffer of 4096 bytes, so the
        // read must give up before it writes anything.
        QCOMPARE(io.read(buffer.data(), request <= 4096u ? request : 0xFFFFFFFFu, false), 0u);
    }

    // The start column holds the first bytes expected on disk. The compressed marker comes first,
    // itself framed as a stored block, and the coded marker follows it.
    void markersRoundTrip_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("start");
        const QByteArray gz = markerBytes(korvaCompressedMarker, korvaMarkerSize);
        const QByteArray ge = markerBytes(korvaCodedMarker, korvaMarkerSize);
        QTest::newRow("plain") << 2 << QString() << QByteArray("MAGIC!!!");
        QTest::newRow("compressed") << 8 << QString() << storedBlock(gz) + storedBlock("MAGIC!!!");
        QTest::newRow("coded") << 2 << QStringLiteral("pw") << ge;
        QTest::newRow("compressed and coded") << 8 << QStringLiteral("pw") << storedBlock(gz) + storedBlock(ge);
    }

    void markersRoundTrip()
    {
        QFETCH(int, mode);
        QFETCH(QString, password);
        QFETCH(QByteArray, start);
        const QString name = path(QStringLiteral("marked.bin"));
        // 600 bytes is above the 256 at which a block is packed, so the compressed rows cover a
        // packed body beside the stored magic.
        const QByteArray body(600, 'q');
        {
            KorvaFileIO io(name);
            QVERIFY(io.open(mode, 1, password));
            // Must come straight after opening, since the markers describe how the rest of the
            // file is to be read.
            QVERIFY(writeKorvaFileMarkers(io));
            // The magic is written uncoded and the body coded. This lets a reader without the
            // password still recognise the file.
            QCOMPARE(io.write("MAGIC!!!", 8, false), 8u);
            QVERIFY(io.write(body.constData(), unsigned(body.size()), true) > 0);
            QVERIFY(io.close());
        }
        QVERIFY(korvatest::readFile(name).startsWith(start));

        const bool isCoded = !password.isEmpty();
        KorvaFileIO io(name);
        unsigned char magic[korvaMarkerSize];
        // Starts as the opposite of the expected value, so the comparison passes only if the call
        // sets it.
        bool coded = !isCoded;
        QCOMPARE(openKorvaFileForReading(io, password, true, magic, &coded), KorvaOpenResult::Opened);
        QCOMPARE(coded, isCoded);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(magic), 8), QByteArray("MAGIC!!!"));
        QByteArray back(body.size(), '\0');
        // Opening leaves the position just behind the magic, so the body is the next item.
        QVERIFY(io.read(back.data(), unsigned(back.size()), true) > 0);
        QCOMPARE(back, body);
        io.close();

        if (isCoded) {
            QCOMPARE(openKorvaFileForReading(io, QStringLiteral("other"), true, magic), KorvaOpenResult::WrongPassword);
            // A refused password leaves the file closed, which is why the next call can open the
            // same object again.
            QVERIFY(!io.isOpen());
            QCOMPARE(openKorvaFileForReading(io, QString(), true, magic), KorvaOpenResult::WrongPassword);
            // Readers that only want the palette skip the check unverified.
            QCOMPARE(openKorvaFileForReading(io, QString(), false, magic), KorvaOpenResult::Opened);
            QCOMPARE(QByteArray(reinterpret_cast<char*>(magic), 8), QByteArray("MAGIC!!!"));
        }
    }

    // Packed a megabyte at a time so that a stop is seen, a block is still
    // the stream zlib's compress() makes of it whole, whatever its size
    // against the megabyte; a stop gives nothing.
    void packingInPartsIsCompress()
    {
        // Three whole megabytes and 17 bytes, so the last part is a short one.
        QByteArray data(3 * (1 << 20) + 17, Qt::Uninitialized);
        quint32 state = 1;
        for (int i = 0; i < data.size(); ++i) {
            // Unsigned arithmetic wraps at 32 bits, which gives the same noise on every run and
            // needs no stored data.
            state = state * 1103515245u + 12345u;
            // Bytes 0 to 4095 are noise, bytes 4096 to 12287 are runs of 512 equal bytes, and then
            // the pattern repeats. The packer thus meets stretches that hardly shrink and others
            // that shrink a lot.
            data[i] = (i / 4096) % 3 == 0 ? char(state >> 24) : char(i / 512); // noise and runs
        }
        std::atomic<bool> stop{false};
        // The sizes include the smallest packed item, one below a megabyte, exactly one and two
        // megabytes, and one byte over.
        for (const int size : {256, 70000, 1 << 20, (1 << 20) + 1, 2 << 20, data.size()}) {
            // compress() takes the buffer's capacity in this variable and leaves the real length
            // in it, hence the resize afterwards.
            uLongf expectedSize = compressBound(uLong(size));
            QByteArray expected(int(expectedSize), Qt::Uninitialized);
            QCOMPARE(compress(reinterpret_cast<Bytef*>(expected.data()), &expectedSize,
                              reinterpret_cast<const Bytef*>(data.constData()), uLong(size)),
                     Z_OK);
            expected.resize(int(expectedSize));
            // The result is the bare stream without the 12-byte block header. A stop flag that
            // stays false must give the same bytes as no flag at all.
            QCOMPARE(packKorvaBlock(data.constData(), unsigned(size), &stop), expected);
            QCOMPARE(packKorvaBlock(data.constData(), unsigned(size)), expected);
        }
        // The flag is already set when the call starts, so the stop does not depend on timing.
        stop = true;
        QVERIFY(packKorvaBlock(data.constData(), unsigned(data.size()), &stop).isEmpty());
    }

    // Three bytes cannot hold the 8-byte magic. A file that is too short and one that does not
    // exist both give Failed, which keeps them apart from a wrong password.
    void openForReadingRejectsShortFiles()
    {
        const QString name = path(QStringLiteral("short.bin"));
        QVERIFY(korvatest::writeFile(name, "abc"));
        KorvaFileIO io(name);
        unsigned char magic[korvaMarkerSize];
        QCOMPARE(openKorvaFileForReading(io, QString(), true, magic), KorvaOpenResult::Failed);
        QVERIFY(!io.isOpen());
        io.setFileName(path(QStringLiteral("missing.bin")));
        QCOMPARE(openKorvaFileForReading(io, QString(), true, magic), KorvaOpenResult::Failed);
    }
};

// Runs the tests with a core application and no display. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(KorvaFileIOTest)
#include "tst_korvafileio.moc"
