// Descriptor trees built byte by byte, read back node by node; hostile
// lengths, counts and nesting.
#include "fileloaders/photoshopdescriptor.h"
#include "testsupport.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

using namespace korvadesk::common::fileloaders::photoshop;

namespace {

// Writes descriptor bytes the way Photoshop lays them out.
class Bytes
{
public:
    // The stream appends straight into mData, so mData has to be declared before mStream.
    // QDataStream's defaults supply the format's big-endian integers and 8-byte doubles.
    Bytes() : mStream(&mData, QIODevice::WriteOnly) {}
    // Writes the bytes without the length prefix that QDataStream's own operator for QByteArray
    // would add. A plain string literal converts only up to its first zero byte, so data with
    // inner zeros needs a QByteArray with an explicit size, as in keysAndCodes.
    Bytes& raw(const QByteArray& bytes)
    {
        mStream.writeRawData(bytes.constData(), bytes.size());
        return *this;
    }
    Bytes& u32(quint32 v)
    {
        mStream << v;
        return *this;
    }
    // A key of four characters is written with length 0, and other lengths are written as they
    // are: "null" becomes 00 00 00 00 and the four letters. Passing false states the length of a
    // four-character key too.
    Bytes& key(const QByteArray& k, bool zeroLength = true)
    {
        u32(zeroLength && k.size() == 4 ? 0 : quint32(k.size()));
        return raw(k);
    }
    // Relies on the code under test, whose exact bytes writeString checks separately. The 4-byte
    // count includes a final zero unit, so "a" becomes 00 00 00 02 00 61 00 00.
    Bytes& unicode(const QString& text)
    {
        PS_Write_String(text, mStream, 4);
        return *this;
    }
    Bytes& dbl(double v)
    {
        mStream << v;
        return *this;
    }
    // Writes no type code: the root object has none, and nested objects get "Objc" from the caller
    // first. The count is not tied to the items that follow, which lets the hostile cases claim
    // more than they supply.
    Bytes& objcBody(const QString& name, const QByteArray& classID, quint32 count)
    {
        return unicode(name).key(classID).u32(count);
    }
    QByteArray data() const { return mData; }

private:
    QByteArray mData;
    QDataStream mStream;
};

// Returns the root even when reading fails, so that tests can inspect the items read before the
// failure.
std::unique_ptr<PS_Object_Objc> readRoot(const QByteArray& bytes, bool* result)
{
    QDataStream in(bytes);
    std::unique_ptr<PS_Object_Objc> root(new PS_Object_Objc);
    *result = root->read(in);
    return root;
}

} // namespace

class PhotoshopDescriptorTest : public QObject
{
    Q_OBJECT

private slots:
    void createObjectKnowsTheNineCodes_data()
    {
        QTest::addColumn<QByteArray>("code");
        for (const char* code : {"Objc", "TEXT", "UntF", "VlLs", "bool", "doub", "enum", "long", "tdta"})
            QTest::newRow(code) << QByteArray(code);
    }

    void createObjectKnowsTheNineCodes()
    {
        QFETCH(QByteArray, code);
        // The four letters are taken as one big-endian number: "long" becomes 0x6c6f6e67. The
        // created node belongs to the caller, hence the unique_ptr.
        const int number = int(qFromBigEndian<quint32>(code.constData()));
        std::unique_ptr<PS_Object> node(PS_Create_Object(number));
        QVERIFY(node);
        QCOMPARE(node->type(), QString::fromLatin1(code));
    }

    // An unknown code yields null. "objc" shows that case matters, and "obj " that similar codes
    // are not accepted.
    void createObjectRefusesOtherCodes()
    {
        for (const char* code : {"obj ", "objc", "GlbO", "type", "\0\0\0\0"})
            QVERIFY(!PS_Create_Object(int(qFromBigEndian<quint32>(code))));
    }

    void readsEveryKind()
    {
        Bytes b;
        // The count covers only direct children. "Rd  " below belongs to the object inside the
        // list and is not among the nine.
        b.objcBody("Root", "null", 9);
        b.key("Nm  ").raw("TEXT").unicode("Sunset \u00e9");
        b.key("Dbl ").raw("doub").dbl(-2.5);
        b.key("Angl").raw("UntF").raw("#Ang").dbl(90.0);
        b.key("Type").raw("enum").key("Clry").key("UsrS");
        // Stored as the two's complement value 0xFFFFFFF9, which must be read back as signed.
        b.key("Lctn").raw("long").u32(quint32(-7));
        // The value 2 shows that the byte is kept as stored and not reduced to 0 or 1.
        b.key("Flag").raw("bool").raw(QByteArray(1, '\x02'));
        b.key("Raw ").raw("tdta").u32(3).raw("xyz");
        // List elements have a type code but no key. The second element is an object announcing
        // one item, which the next line supplies.
        b.key("List").raw("VlLs").u32(2).raw("long").u32(1).raw("Objc").objcBody("", "Clrt", 1);
        b.key("Rd  ").raw("doub").dbl(255.0);
        b.key("ClassWithLongKey", false).raw("Objc").objcBody("", "RGBC", 0);
        bool ok = false;
        auto root = readRoot(b.data(), &ok);
        QVERIFY(ok);
        QCOMPARE(root->name, QStringLiteral("Root"));
        QCOMPARE(root->classID, QStringLiteral("null"));
        QCOMPARE(root->items.size(), 9);
        QCOMPARE(static_cast<PS_Object_TEXT*>(root->itemFromKey("Nm  "))->text, QStringLiteral("Sunset \u00e9"));
        QCOMPARE(static_cast<PS_Object_doub*>(root->itemFromKey("Dbl "))->value, -2.5);
        auto* angle = static_cast<PS_Object_UntF*>(root->itemFromKey("Angl"));
        QCOMPARE(angle->units, QStringLiteral("#Ang"));
        QCOMPARE(angle->value, 90.0);
        auto* type = static_cast<PS_Object_enum*>(root->itemFromKey("Type"));
        QCOMPARE(type->enumType, QStringLiteral("Clry"));
        QCOMPARE(type->enumValue, QStringLiteral("UsrS"));
        QCOMPARE(static_cast<PS_Object_long*>(root->itemFromKey("Lctn"))->value, -7);
        QCOMPARE(int(static_cast<PS_Object_bool*>(root->itemFromKey("Flag"))->value), 2);
        auto* raw = static_cast<PS_Object_tdta*>(root->itemFromKey("Raw "));
        QCOMPARE(raw->size, 3u);
        // The buffer holds one byte more than size reports, a terminating zero after the three
        // bytes read.
        QCOMPARE(QByteArray(raw->data, 4), QByteArray("xyz\0", 4));
        auto* list = static_cast<PS_Object_VlLs*>(root->itemFromKey("List"));
        QCOMPARE(list->items.size(), 2);
        QCOMPARE(list->items.at(1)->type(), QStringLiteral("Objc"));
        auto* nested = static_cast<PS_Object_Objc*>(list->items.at(1));
        QCOMPARE(nested->classID, QStringLiteral("Clrt"));
        QCOMPARE(nested->itemFromKey("Rd  ")->type(), QStringLiteral("doub"));
        // Items keep the order of the file, so the ninth one is at index 8.
        QCOMPARE(root->items.at(8).first, QStringLiteral("ClassWithLongKey"));
        // Key lookup is case-sensitive and gives null when nothing matches.
        QVERIFY(!root->itemFromKey("nm  "));
    }

    void zeroItemsAndDuplicateKeys()
    {
        bool ok = false;
        auto empty = readRoot(Bytes().objcBody("", "null", 0).data(), &ok);
        QVERIFY(ok);
        QVERIFY(empty->items.isEmpty());
        QVERIFY(!empty->itemFromKey("GrdL"));

        Bytes b;
        b.objcBody("", "null", 2).key("Lctn").raw("long").u32(1).key("Lctn").raw("long").u32(2);
        auto twice = readRoot(b.data(), &ok);
        QVERIFY(ok);
        // With duplicate keys, the lookup returns the first item in file order.
        QCOMPARE(static_cast<PS_Object_long*>(twice->itemFromKey("Lctn"))->value, 1);
    }

    void keysAndCodes()
    {
        Bytes b;
        // A length of 0 stands for four bytes, so the first two keys read the same. The third
        // shows that a key ends at its first zero byte, and the fourth that a longer length is
        // taken literally.
        b.u32(0).raw("Nm  ").u32(4).raw("Nm  ").u32(0).raw(QByteArray("Nm\0\0", 4)).u32(6).raw("abcdef");
        // A code has no length field and is four bytes long. The text stops at the zero, but the
        // trailing c is consumed as well, which the atEnd check below confirms.
        b.raw(QByteArray("#P\0c", 4));
        const QByteArray bytes = b.data();
        QDataStream in(bytes);
        QCOMPARE(PS_Read_Key(in), QStringLiteral("Nm  "));
        QCOMPARE(PS_Read_Key(in), QStringLiteral("Nm  "));
        QCOMPARE(PS_Read_Key(in), QStringLiteral("Nm"));
        QCOMPARE(PS_Read_Key(in), QStringLiteral("abcdef"));
        QCOMPARE(PS_Read_Code(in), QStringLiteral("#P"));
        QVERIFY(in.atEnd());
        QCOMPARE(in.status(), QDataStream::Ok);
    }

    void readString_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("consumed");
        // The count is in 16-bit units and includes the final zero: 4 bytes of count and 3 * 2
        // bytes of text make 10 consumed.
        QTest::newRow("final zero dropped") << QByteArray("\x00\x00\x00\x03\x00h\x00i\x00\x00", 10) << 4 << "hi" << 10;
        QTest::newRow("no zero unit") << QByteArray("\x02\x00h\x00i", 5) << 1 << "hi" << 5;
        // The text ends at the zero, yet the announced three units are all consumed (2 + 6 = 8
        // bytes), so the stream stands at the next field.
        QTest::newRow("ends at first zero") << QByteArray("\x00\x03\x00h\x00\x00\x00i", 8) << 2 << "h" << 8;
        // Only the count is read; the two bytes after it belong to whatever follows.
        QTest::newRow("count 0") << QByteArray("\x00\x00\x00\x00\x00h", 6) << 4 << "" << 4;
        QTest::newRow("surrogates kept") << QByteArray("\x00\x03\xd8\x3d\xde\x00\x00\x00", 8) << 2
                                         << QString::fromUtf16(u"\U0001F600") << 8;
    }

    void readString()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(int, consumed);
        // Reading through a QBuffer makes the position visible, so the test can check how many
        // bytes were consumed.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        const QString read = PS_Read_String(in, width);
        QCOMPARE(read, text);
        // QString treats null and empty as equal in a comparison, so this needs its own check.
        // Null is what an unsupported width returns; an empty text must not look like that.
        QVERIFY(!read.isNull());
        QCOMPARE(int(buffer.pos()), consumed);
        QCOMPARE(in.status(), QDataStream::Ok);
    }

    void otherWidthsReadAndWriteNothing()
    {
        QByteArray bytes("\x00\x00\x00\x02\x00h\x00\x00", 8);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        QVERIFY(PS_Read_String(in, 3).isNull());
        // The width is refused before anything is read, so the stream does not move.
        QCOMPARE(buffer.pos(), qint64(0));

        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        QVERIFY(!PS_Write_String("abc", stream, 3));
        QVERIFY(!PS_Write_String("abc", stream, 0));
        QVERIFY(out.isEmpty());
    }

    void writeString()
    {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        QVERIFY(PS_Write_String("abc", stream, 2));
        // The count is 4: three characters and the final zero unit.
        QCOMPARE(out, QByteArray("\x00\x04\x00\x61\x00\x62\x00\x63\x00\x00", 10));
        out.clear();
        // Clearing the array does not move the stream's device, which would otherwise go on
        // writing at its old offset.
        stream.device()->seek(0);
        QVERIFY(PS_Write_String("", stream, 1));
        QVERIFY(PS_Write_String("", stream, 4));
        // An empty text still has its zero unit, so the count is 1: three bytes for width 1, then
        // six for width 4.
        QCOMPARE(out, QByteArray("\x01\x00\x00\x00\x00\x00\x01\x00\x00", 9));

        // A text too long for its count is refused rather than cut short by it.
        out.clear();
        stream.device()->seek(0);
        // 254 characters and the zero make 255, the most a one-byte count can hold. One more
        // character would need 256.
        QVERIFY(PS_Write_String(QString(254, 'x'), stream, 1));
        QCOMPARE(quint8(out.at(0)), quint8(255));
        QVERIFY(!PS_Write_String(QString(255, 'x'), stream, 1));
        // The size is still that of the first string, 511 bytes, so the refused call wrote
        // nothing.
        QCOMPARE(out.size(), 1 + 255 * 2);
    }

    void unknownTypeFailsButKeepsEarlierItems()
    {
        Bytes b;
        // The reader has no length by which to skip an unknown type, so reading stops at "What"
        // and the valid "Mdpn" after it is not reached.
        b.objcBody("", "null", 3).key("Lctn").raw("long").u32(5).key("What").raw("obj ").u32(0);
        b.key("Mdpn").raw("long").u32(50);
        bool ok = true;
        auto root = readRoot(b.data(), &ok);
        QVERIFY(!ok);
        QCOMPARE(root->items.size(), 1);
        QCOMPARE(static_cast<PS_Object_long*>(root->itemFromKey("Lctn"))->value, 5);

        // A failing child is already in its parent when the parent fails.
        Bytes nested;
        nested.objcBody("", "null", 1).key("GrdL").raw("VlLs").u32(2).raw("long").u32(1).raw("xxxx");
        auto list = readRoot(nested.data(), &ok);
        QVERIFY(!ok);
        // The list announces two elements and the second has an unknown code; the first can still
        // be reached through the parent.
        QCOMPARE(static_cast<PS_Object_VlLs*>(list->itemFromKey("GrdL"))->items.size(), 1);
    }

    // Nodes of all nine kinds can only be read, which is why these tests build their input with
    // Bytes.
    void writeReturnsFalseAndWritesNothing()
    {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        for (const char* code : {"Objc", "TEXT", "UntF", "VlLs", "bool", "doub", "enum", "long", "tdta"}) {
            std::unique_ptr<PS_Object> node(PS_Create_Object(int(qFromBigEndian<quint32>(code))));
            QVERIFY(!node->write(stream));
        }
        QVERIFY(out.isEmpty());
    }

    void emptyDataHoldsOneZeroByte()
    {
        const QByteArray bytes("\x00\x00\x00\x00", 4);
        QDataStream in(bytes);
        PS_Object_tdta data;
        QVERIFY(data.read(in));
        QCOMPARE(data.size, 0u);
        // The pointer is set even for size 0, so callers can treat the data as a terminated string
        // without a null check.
        QVERIFY(data.data);
        QCOMPARE(data.data[0], '\0');
        QCOMPARE(data.toString(0), QStringLiteral("{\r\n    \"Object Type\" : \"tdta\",\r\n    \"Data Size\" : 0\r\n"
                                                  "    \"Raw Data\" : %%  %%\r\n}"));
    }

    void dumpLayout()
    {
        Bytes b;
        b.objcBody("N", "Grdn", 2).key("Nm  ").raw("TEXT").unicode("a").key("Clrs").raw("VlLs").u32(2);
        // Doubles are dumped with six significant digits: 0.1234567 becomes 0.123457, and 100.0
        // becomes 100 without a decimal point.
        b.raw("doub").dbl(0.1234567).raw("UntF").raw("#Prc").dbl(100.0);
        bool ok = false;
        auto root = readRoot(b.data(), &ok);
        QVERIFY(ok);
        const QString expected = QStringLiteral(
            "    {\r\n"
            "        \"Object Type\" : \"Objc\",\r\n"
            "        \"Name\" : \"N\",\r\n"
            "        \"ClassID\" : \"Grdn\",\r\n"
            "        \"Number of Items\" : 2,\r\n"
            "        \"Items\" :\r\n"
            "        [\r\n"
            "            {\r\n"
            "                \"Key\" : \"Nm  \",\r\n"
            "                \"Object\" : \r\n"
            "                {\r\n"
            "                    \"Object Type\" : \"TEXT\",\r\n"
            "                    \"Text\" : \"a\"\r\n"
            "                }\r\n"
            "            },\r\n"
            "            {\r\n"
            "                \"Key\" : \"Clrs\",\r\n"
            "                \"Object\" : \r\n"
            "                {\r\n"
            "                    \"Object Type\" : \"VlLs\",\r\n"
            "                    \"Number of Items\" : 2,\r\n"
            "                    \"Items\" :\r\n"
            "                    [\r\n"
            "                        {\r\n"
            "                            \"Object Type\" : \"doub\",\r\n"
            "                            \"Value\" : 0.123457\r\n"
            "                        },\r\n"
            "                        {\r\n"
            "                            \"Object Type\" : \"UntF\",\r\n"
            "                            \"Units\" : \"#Prc\",\r\n"
            "                            \"Value\" : 100\r\n"
            "                        }\r\n"
            "                    ]\r\n"
            "                }\r\n"
            "            }\r\n"
            "        ]\r\n"
            "    }");
        // The argument is the starting level, at four spaces per level. An object puts its
        // children three levels deeper, inside a brace with their key, and a list puts its
        // elements two levels deeper.
        QCOMPARE(root->toString(1), expected);
    }

    // Lengths and counts from the file never drive an allocation or a loop
    // beyond the bytes that are there.
    void hostileLengthsAndCounts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("string count 2^32-1") << Bytes().raw("\xff\xff\xff\xff\x00h").data();
        QTest::newRow("class key length 2^32-1") << Bytes().unicode("").u32(0xffffffff).raw("null").data();
        // The count promises over four billion items while the data ends after one.
        QTest::newRow("item count 2^32-1") << Bytes().objcBody("", "null", 0xffffffff).key("Lctn").raw("long").u32(1).data();
        QTest::newRow("list count 2^32-1")
            << Bytes().objcBody("", "null", 1).key("GrdL").raw("VlLs").u32(0xffffffff).raw("long").u32(3).data();
        QTest::newRow("data size 2^32-1")
            << Bytes().objcBody("", "null", 1).key("Raw ").raw("tdta").u32(0xffffffff).raw("abc").data();
        // One byte is present where a double needs eight.
        QTest::newRow("truncated double") << Bytes().objcBody("", "null", 1).key("Rd  ").raw("doub").raw("\x40").data();
        QTest::newRow("truncated long") << Bytes().objcBody("", "null", 1).key("Lctn").raw("long").raw("\x00\x00").data();
        // The enum's type key is there, but the data ends before its value key.
        QTest::newRow("truncated enum") << Bytes().objcBody("", "null", 1).key("Type").raw("enum").key("Clry").data();
        QTest::newRow("truncated text") << Bytes().objcBody("", "null", 1).key("Nm  ").raw("TEXT").u32(5).raw("\x00h").data();
        // Even the count of the root's name is missing, so an empty input is a failure and not an
        // empty object.
        QTest::newRow("empty") << QByteArray();
    }

    void hostileLengthsAndCounts()
    {
        QFETCH(QByteArray, bytes);
        bool ok = true;
        auto root = readRoot(bytes, &ok);
        QVERIFY(!ok);
        for (const auto& item : root->items) {
            // The recorded size must reflect bytes that exist, not the length claimed in the data.
            if (item.second->type() == QLatin1String("tdta"))
                QVERIFY(static_cast<PS_Object_tdta*>(item.second)->size <= quint32(bytes.size()));
        }
    }

    void deepNestingIsRefused()
    {
        Bytes b;
        // Each level recurses into the next, so without a limit this input could exhaust the
        // stack. A level takes only 30 bytes, so a file of about 3 MB is enough.
        const int levels = 100000;
        for (int i = 0; i < levels; ++i)
            b.objcBody("", "null", 1).key("Deep").raw("Objc");
        bool ok = true;
        auto root = readRoot(b.data(), &ok);
        QVERIFY(!ok);
        int depth = 0;
        // Walks down the first children and counts the objects that hold an item. The chain stays
        // linked after the failure, so its length shows exactly where reading stopped.
        for (PS_Object_Objc* node = root.get(); node && !node->items.isEmpty(); ++depth)
            node = static_cast<PS_Object_Objc*>(node->items.first().second);
        QCOMPARE(depth, kMaxDescriptorDepth);

        // Lists count towards the same limit.
        Bytes lists;
        lists.objcBody("", "null", 1).key("List").raw("VlLs");
        for (int i = 0; i < levels; ++i)
            lists.u32(1).raw("VlLs");
        auto listRoot = readRoot(lists.data(), &ok);
        QVERIFY(!ok);

        // Depth is counted per read, not left over from a failed one.
        Bytes shallow;
        shallow.objcBody("", "null", 1).key("In  ").raw("Objc").objcBody("", "x", 0);
        auto fine = readRoot(shallow.data(), &ok);
        QVERIFY(ok);
    }

    // Each level indents its lines further, so a small deep tree dumps to
    // far more text than it holds: the dump is built in one pass, and past
    // a cap it ends with a mark instead of growing further.
    void dumpOfADeepTree_data()
    {
        QTest::addColumn<int>("values");
        QTest::addColumn<bool>("complete");
        // A bool takes 5 bytes, its code and one value byte, so 2400 of them are 12 KB and 200000
        // are 1 MB.
        QTest::newRow("12 KB") << 2400 << true;
        QTest::newRow("1 MB") << 200000 << false;
    }

    void dumpOfADeepTree()
    {
        QFETCH(int, values);
        QFETCH(bool, complete);
        // Leaves room below the limit for the last object, its list and the list's values, so that
        // the tree is deep but still read in full.
        const int levels = kMaxDescriptorDepth - 4;
        Bytes b;
        for (int i = 0; i < levels; ++i)
            b.objcBody("", "null", 1).key("Deep").raw("Objc");
        b.objcBody("", "null", 1).key("List").raw("VlLs").u32(quint32(values));
        // The values alternate between 0 and 1, which gives the complete dump a line with value 1
        // to look for.
        for (int i = 0; i < values; ++i)
            b.raw("bool").raw(QByteArray(1, char(i & 1)));
        bool ok = false;
        auto root = readRoot(b.data(), &ok);
        QVERIFY(ok);

        // Processor time of this thread is measured instead of elapsed time, so other load on the
        // machine does not count. Only toString lies between the two readings.
        const qint64 start = korvatest::threadCpuMilliseconds();
        const QString text = root->toString(0);
        const qint64 elapsed = korvatest::threadCpuMilliseconds() - start;
        qInfo("dump of %d values: %lld ms of processor time", values, elapsed);
        QVERIFY2(elapsed < 500 * korvatest::kSlowdown, qPrintable(QString::number(elapsed)));
        // The dump is capped at 2^23 = 8388608 characters; the extra 16 leave room for the 7
        // characters of the closing mark.
        QVERIFY(text.size() < (1 << 23) + 16);
        if (complete) {
            QCOMPARE(text.count(QStringLiteral("\"Object Type\" : \"bool\"")), values);
            // The innermost value is indented by all the levels above it.
            const QString innermost
                = QString((3 * (levels + 1) + 2) * 4, QLatin1Char(' ')) + QStringLiteral("    \"Value\" : 1\r\n");
            QVERIFY(text.contains(innermost));
            QVERIFY(text.endsWith(QLatin1Char('}')));
        } else {
            QVERIFY(text.endsWith(QStringLiteral("\r\n[...]")));
        }
    }
};

QTEST_GUILESS_MAIN(PhotoshopDescriptorTest)
#include "tst_photoshopdescriptor.moc"
