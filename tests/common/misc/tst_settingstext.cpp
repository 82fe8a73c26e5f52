// The settings reader against Qt's own INI reader, on text Qt wrote and on
// text written by hand: the same keys and values for everything but the
// serialised types, which are left out without being decoded.
#include "misc/settingstext.h"

#include "testsupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using korvadesk::common::misc::readSettingsText;
using korvadesk::common::misc::SettingsFileMaxBytes;
using korvadesk::common::misc::SettingsKeysMaxBytes;
using korvadesk::common::misc::SettingsNameMaxBytes;
using korvadesk::common::misc::SettingsText;
using korvadesk::common::misc::SettingsValueMaxBytes;
using korvadesk::common::misc::writeSettingsText;

namespace {

using Values = QMap<QString, QVariant>;

// What Qt's INI reader makes of the text (only ever given text without a
// serialised type).
Values readByQt(const QByteArray& text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {{QStringLiteral("<failed>"), 1}};
    file.close();
    const QSettings settings(path, QSettings::IniFormat);
    Values values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// What the reader makes of text it reads whole.
Values readWhole(const QByteArray& text)
{
    Values values;
    if (!readSettingsText(text, &values))
        values.insert(QStringLiteral("<not read whole>"), 1);
    return values;
}

QString describe(const Values& values)
{
    QStringList lines;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString shown = it->userType() == QMetaType::QStringList
            ? QStringLiteral("[") + it->toStringList().join(QStringLiteral("|")) + QStringLiteral("]")
            : it->toString();
        lines << it.key() + QStringLiteral(" = ") + shown;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class SettingsTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Values of every kind the program stores, written by Qt: numbers,
    // truth values, texts that need quotes, escapes or the "@" doubling,
    // characters beyond Latin-1, hexadecimal text, and keys that need
    // escaping.
    void readsWhatQtWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("written.ini"));
        {
            QSettings out(path, QSettings::IniFormat);
            out.setValue(QStringLiteral("mainWindow/x"), -12);
            out.setValue(QStringLiteral("mainWindow/width"), 640);
            out.setValue(QStringLiteral("previewWindow/refreshWhenFontOptionsChange"), false);
            out.setValue(QStringLiteral("ratio"), 0.1);
            QByteArray palette;
            for (int i = 0; i < 768; ++i)
                palette.append(char(i * 7));
            out.setValue(QStringLiteral("mainWindow/palette"), QString::fromLatin1(palette.toHex()));
            const QStringList texts = {QString(),
                                       QStringLiteral(" leading and trailing "),
                                       QStringLiteral("a, b"),
                                       QStringLiteral("quote \" and \\ back"),
                                       QStringLiteral("semi;colon = equals"),
                                       QStringLiteral("tab\tnew\nline\r"),
                                       QStringLiteral("@home"),
                                       QStringLiteral("@@twice"),
                                       QStringLiteral("@"),
                                       QStringLiteral("caf\u00e9 1A"),
                                       QStringLiteral("\u65e5\u672c \U0001F600"),
                                       QStringLiteral("\u0001\u007f9"),
                                       QStringLiteral("/home/a@b/fonts"),
                                       QStringLiteral("#FFFFFF")};
            for (int i = 0; i < texts.size(); ++i)
                out.setValue(QStringLiteral("texts/t%1").arg(i), texts.at(i));
            out.setValue(QStringLiteral("top"), QStringLiteral("level"));
            out.setValue(QStringLiteral("General/x"), 1);
            out.setValue(QStringLiteral("Mixed Case/K\u00e9y %/sub"), QStringLiteral("deep"));
            out.setValue(QStringLiteral("FileDialogs/\u0101\u0100"), QStringLiteral("/tmp"));
            out.sync();
            QCOMPARE(out.status(), QSettings::NoError);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const Values expected = readByQt(text);
        QCOMPARE(expected.size(), 23);
        QCOMPARE(describe(readWhole(text)), describe(expected));
        QCOMPARE(readWhole(text), expected);
        // What is read goes out again as Qt wrote it, byte for byte.
        const SettingsText written = writeSettingsText(expected, {});
        QCOMPARE(written.text, text);
        QCOMPARE(written.leftOut, 0);
    }

    // Lists, and the texts Qt itself would write another way: a NUL goes
    // out escaped (Qt makes it a serialised type, which is left out).
    void writesWhatItReads()
    {
        const Values values
            = {{QStringLiteral("l/list"),
                QStringList{QString(), QStringLiteral(" a"), QStringLiteral("@b"), QStringLiteral("c,d")}},
               {QStringLiteral("l/nul"), QStringLiteral("a") + QChar(0) + QStringLiteral("1") + QChar(0)},
               {QStringLiteral("n/real"), 0.1},
               {QStringLiteral("n/yes"), true},
               {QStringLiteral("n/big"), qulonglong(1) << 63}};
        const SettingsText written = writeSettingsText(values, {});
        QCOMPARE(written.leftOut, 0);
        const QByteArray& text = written.text;
        QCOMPARE(text,
                 QByteArray("[l]\nlist=, \" a\", @@b, \"c,d\"\nnul=a\\0\\x31\\0\n\n"
                            "[n]\nbig=9223372036854775808\nreal=0.1\nyes=true\n"));
        Values read;
        QVERIFY(readSettingsText(text, &read));
        QCOMPARE(read.value(QStringLiteral("l/list")), values.value(QStringLiteral("l/list")));
        QCOMPARE(read.value(QStringLiteral("l/nul")), values.value(QStringLiteral("l/nul")));
        QCOMPARE(read.value(QStringLiteral("n/real")).toString(), QStringLiteral("0.1"));
    }

    // Text written by hand, read as Qt reads it.
    void readsHandWrittenText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("comments, blank lines, CRLF")
            << QByteArray("; comment\r\n\r\n[a]\r\nk = v \r\n  ;k2=no\r\nk3=x;tail\r\n");
        QTest::newRow("line without equals, empty value") << QByteArray("[a]\njunk line\nk=\nk2 =   \n");
        QTest::newRow("quotes") << QByteArray("[q]\na=\"  spaced  \"\nb=\"x\" y\nc=\"a,b\", c\nd=\"open\n");
        QTest::newRow("quoted newline continues the line") << QByteArray("[q]\na=\"one\ntwo\"\nb=2\n");
        QTest::newRow("lists") << QByteArray("[l]\na=x, y ,z\nb=,\nc= , \nd=one,\"two, three\"\ne=@@a, b\n");
        QTest::newRow("escapes") << QByteArray(
            "[e]\na=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\nb=\\x41\\x4a1 \\101\\0\nc=\\q\\z\n"
            "d=\\x\ne=\\xZ\nf=\\x1F600\ng=\\7777777\nh=abc  \\\ni=abc \\x20\n");
        QTest::newRow("escaped line ends") << QByteArray("[c]\na=one\\\ntwo\nb=x\\\r\ny\nc=p\\\n\rq\nd=2\n");
        QTest::newRow("sections") << QByteArray("top=1\n[General]\ng=2\n[%General]\nh=3\n[ spaced ]\ni=4\n"
                                                "[a\\b]\nj=5\n[a]\nb\\k=6\n[unclosed\nl=7\n[x]y]\nm=8\n[a]\nn=9\n");
        QTest::newRow("escaped keys") << QByteArray(
            "[s%20p]\nk%3D=1\nk%U00E9%U65E5=2\nbad%zz=3\nend%=4\nshort%U12=5\nspace  =6\n");
        QTest::newRow("repeated keys") << QByteArray("[a]\nk=1\nk=2\n[b]\nk=3\n[a]\nk=4\n");
        QTest::newRow("bytes beyond ASCII, no mark") << QByteArray("[u]\na=caf\xc3\xa9\nb=\xe9\xff\n");
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF[u]\na=caf\xc3\xa9, \xe6\x97\xa5\nk\xc3\xa9=1\n");
        QTest::newRow("no final newline") << QByteArray("[a]\nk=v");
        QTest::newRow("semicolon in quotes") << QByteArray("[a]\nk=\"x;y\"\nl=2\n");
    }

    void readsHandWrittenText()
    {
        QFETCH(QByteArray, text);
        const Values expected = readByQt(text);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(describe(readWhole(text)), describe(expected));
        QCOMPARE(readWhole(text), expected);
    }

    // Serialised types are left out, alone or inside a list, quoted or
    // escaped; the keys around them stay.
    void leavesOutOtherShapes_data()
    {
        QTest::addColumn<QByteArray>("value");
        // A list that claims 2^31 - 1 items.
        QTest::newRow("variant") << QByteArray("@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
        QTest::newRow("in a list") << QByteArray("a, @Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff), b");
        QTest::newRow("quoted") << QByteArray("\"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\"");
        QTest::newRow("escaped at") << QByteArray("\\x40Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
        QTest::newRow("octal at") << QByteArray("\\100Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
        QTest::newRow("byte array") << QByteArray("@ByteArray(abc)");
        QTest::newRow("rectangle") << QByteArray("@Rect(0 0 10 10)");
        QTest::newRow("invalid") << QByteArray("@Invalid()");
        QTest::newRow("date") << QByteArray("@DateTime(\\0\\0\\0\\x10\\0)");
        QTest::newRow("unknown") << QByteArray("@home");
    }

    void leavesOutOtherShapes()
    {
        QFETCH(QByteArray, value);
        const QByteArray text = "[a]\nbefore=1\nk=plain\nk=" + value + "\nafter=\"@@2\"\n[b]\nk=" + value + "\n";
        const Values values = readWhole(text);
        QCOMPARE(describe(values), QStringLiteral("a/after = @2\na/before = 1"));
    }

    // Keys that no program sets through Qt, which makes every level a name.
    void leavesOutKeysWithEmptyLevels()
    {
        const Values values = readWhole("a\\\\b=1\n\\c=2\nd\\=3\ne=4\n[f]\n=5\n");
        QCOMPARE(describe(values), QStringLiteral("e = 4"));
    }

    // Up to each limit the text is read whole; one byte beyond it, what
    // passes it is left out, the rest is read and the text counts as not
    // read whole. A section's name counts as its keys' first level.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("read");
        const int name = SettingsNameMaxBytes;
        const QByteArray atName(name, 'n');
        const QByteArray pastName(name + 1, 'n');
        const QString a = QStringLiteral("a/k = 1\n");
        QTest::newRow("section at the limit") << "[a]\nk=1\n[" + atName + "]\nk=2\n"
                                              << true << a + QString::fromLatin1(atName) + QStringLiteral("/k = 2");
        QTest::newRow("section past it") << "[a]\nk=1\n[" + pastName + "]\nk=2\nl=3\n[b]\nk=4\n"
                                         << false << a + QStringLiteral("b/k = 4");
        QTest::newRow("unclosed section past it") << "[a]\nk=1\n[" + pastName + "\nk=2\n" << false << a.trimmed();
        QTest::newRow("key at the limit") << "[a]\nk=1\n" + atName
                + "=2\n" << true << a + QStringLiteral("a/") + QString::fromLatin1(atName) + QStringLiteral(" = 2");
        QTest::newRow("key past it") << "[a]\nk=1\n" + pastName + "=2\nl=3\n" << false << a + QStringLiteral("a/l = 3");
        const QByteArray atValue(SettingsValueMaxBytes, 'v');
        QTest::newRow("value at the limit") << "[a]\nk=1\nl=" + atValue + '\n'
                                            << true << a + QStringLiteral("a/l = ") + QString::fromLatin1(atValue);
        QTest::newRow("value past it") << "[a]\nk=1\nl=" + atValue + "v\nm=3\n"
                                       << false << a + QStringLiteral("a/m = 3");
        QTest::newRow("quoted value past it") << "[a]\nk=1\nl=\"" + atValue + "\"\nm=3\n"
                                              << false << a + QStringLiteral("a/m = 3");
        // 1,024 keys of 1,024 bytes with their section fill the keys'
        // megabyte; one more does not fit, and nothing after it is read.
        QByteArray keys = "[" + QByteArray(name - 6, 's') + "]\n";
        for (int i = 0; i < 1024; ++i)
            keys += 'k' + QByteArray::number(i + 1000) + "=v\n";
        QTest::newRow("keys at the limit") << keys << true << QString();
        QTest::newRow("keys past it") << keys + "k9999=v\n[b]\nk=1\n" << false << QString();
    }

    void limits()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, whole);
        QFETCH(QString, read);
        Values values;
        QCOMPARE(readSettingsText(text, &values), whole);
        if (read.isEmpty()) {
            QCOMPARE(values.size(), 1024);
            QVERIFY(!values.contains(QStringLiteral("b/k")));
        } else {
            QCOMPARE(describe(values), read);
        }
    }

    // Files that are read whole but would not be as Qt writes them back:
    // what is written is read whole again, the program's own keys in it
    // whatever their place in the order, and every key is either written
    // or counted as left out.
    void writtenTextIsReadWholeAgain_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("leftOut");
        // Qt adds a blank line between sections.
        QByteArray sections;
        for (int i = 0; sections.size() < SettingsFileMaxBytes - 16; ++i)
            sections += "[s" + QByteArray::number(i) + "]\nk=v\n";
        QTest::newRow("one-key sections") << sections << -1;
        // A list of 65,001 empty items goes out as 130,001 bytes.
        const QByteArray commas(65000, ',');
        QTest::newRow("values of commas") << "[a]\nk1=" + commas + "\nk2=" + commas + "\nk3=\n" << 2;
        // Latin-1 bytes without the byte-order mark go out as \xe9 ...
        QTest::newRow("value beyond Latin-1") << "[a]\nk=" + QByteArray(20000, '\xe9') + "\nl=1\n" << 1;
        // ... in names as %E4.
        const QByteArray longName(SettingsNameMaxBytes / 2, '\xe4');
        QTest::newRow("key name") << "[a]\n" + longName + "=1\nl=1\n" << 1;
        QTest::newRow("section name") << "[" + longName + "]\nk=1\n[b]\nl=1\n" << 1;
        // 1,000 keys of 30 bytes under a name of 1,000 count 1,031,000
        // bytes read and 1,083,000 written: 968 fit.
        QByteArray keys = "[" + QByteArray(1000, 's') + "]\n";
        for (int i = 0; i < 1000; ++i)
            keys += QByteArray(26, '\xe4') + QByteArray::number(1000 + i) + "=\n";
        QTest::newRow("key count") << keys << 1000 - 968;
    }

    void writtenTextIsReadWholeAgain()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, leftOut);
        QVERIFY(text.size() <= SettingsFileMaxBytes);
        Values values;
        QVERIFY(readSettingsText(text, &values));
        // The program's own keys, one before every other and one after.
        const Values own = {{QStringLiteral("0/x"), -12}, {QStringLiteral("~window/text"), QStringLiteral("own")}};
        for (auto it = own.constBegin(); it != own.constEnd(); ++it)
            values.insert(it.key(), it.value());
        const QSet<QString> ownKeys(own.keyBegin(), own.keyEnd());

        const qint64 start = korvatest::threadCpuMilliseconds();
        const SettingsText writing = writeSettingsText(values, ownKeys);
        const QByteArray& written = writing.text;
        const int left = writing.leftOut;
        const qint64 spent = korvatest::threadCpuMilliseconds() - start;
        QVERIFY2(spent < 2000 * korvatest::kSlowdown, qPrintable(QString::number(spent)));

        QVERIFY(written.size() <= SettingsFileMaxBytes);
        Values again;
        QVERIFY(readSettingsText(written, &again));
        QCOMPARE(again.value(QStringLiteral("0/x")), QVariant(QStringLiteral("-12")));
        QCOMPARE(again.value(QStringLiteral("~window/text")), QVariant(QStringLiteral("own")));
        if (leftOut >= 0)
            QCOMPARE(left, leftOut);
        else
            QVERIFY(left > 0);
        QCOMPARE(again.size() + left, values.size());
        for (auto it = again.constBegin(); it != again.constEnd(); ++it)
            QVERIFY2(values.value(it.key()).toString() == it.value().toString(), qPrintable(it.key()));
    }

    // At each limit the key is written, one byte beyond it it is left out,
    // the program's own as any other.
    void writesUpToEachLimit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("written");
        const QString name(SettingsNameMaxBytes, QLatin1Char('n'));
        const QString value(SettingsValueMaxBytes, QLatin1Char('v'));
        QTest::newRow("section at the limit") << name + QStringLiteral("/k") << QString() << true;
        QTest::newRow("section past it") << name + QStringLiteral("n/k") << QString() << false;
        QTest::newRow("key at the limit") << QStringLiteral("a/") + name << QString() << true;
        QTest::newRow("key past it") << QStringLiteral("a/") + name.left(SettingsNameMaxBytes - 2)
                + QStringLiteral("\u00e4")
                                     << QString() << false;
        QTest::newRow("value at the limit") << QStringLiteral("a/k") << value << true;
        QTest::newRow("value past it") << QStringLiteral("a/k")
                                       << value.left(SettingsValueMaxBytes - 1) + QLatin1Char(',') << false;
    }

    void writesUpToEachLimit()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, written);
        const Values values = {{key, value}, {QStringLiteral("b/k"), 1}};
        const SettingsText text = writeSettingsText(values, {key});
        Values read;
        QVERIFY(readSettingsText(text.text, &read));
        QCOMPARE(read.contains(key), written);
        QCOMPARE(text.leftOut, written ? 0 : 1);
        QCOMPARE(read.value(QStringLiteral("b/k")), QVariant(QStringLiteral("1")));
    }

    // The file's and the keys' limits: a file of keys up to them is written
    // whole, one byte more leaves the last key out.
    void writesUpToTheTotalLimits_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<int>("leftOut");
        // "[General]\n" and "kNNNNNNN=\n" lines, 10 bytes each, and one
        // "z=...\n" to fill the megabyte.
        Values lines;
        for (int i = 0; i < (SettingsFileMaxBytes - 10) / 10; ++i)
            lines.insert(QStringLiteral("k%1").arg(1000000 + i), QString());
        const int spare = int((SettingsFileMaxBytes - 10) % 10);
        QVERIFY(spare >= 3);
        lines.insert(QStringLiteral("z"), QString(spare - 3, QLatin1Char('v')));
        Values linesPast = lines;
        linesPast.insert(QStringLiteral("zz"), QString());
        QTest::newRow("file at the limit") << lines << 0;
        QTest::newRow("file past it") << linesPast << 1;
        // 1,024 keys of 1,024 bytes with their section.
        Values keys;
        const QString section(SettingsNameMaxBytes - 6, QLatin1Char('s'));
        for (int i = 0; i < 1024; ++i)
            keys.insert(section + QStringLiteral("/k%1").arg(1000 + i), QString());
        QTest::newRow("keys at the limit") << keys << 0;
        keys.insert(section + QStringLiteral("/k9999"), QString());
        QTest::newRow("keys past it") << keys << 1;
    }

    void writesUpToTheTotalLimits()
    {
        QFETCH(Values, values);
        QFETCH(int, leftOut);
        const SettingsText written = writeSettingsText(values, {});
        QCOMPARE(written.leftOut, leftOut);
        const QByteArray& text = written.text;
        QVERIFY(text.size() <= SettingsFileMaxBytes);
        Values read;
        QVERIFY(readSettingsText(text, &read));
        QCOMPARE(read.size(), values.size() - leftOut);
    }

    // The largest text the program reads, shaped to cost the most: one
    // pass in proportion to its size.
    void largestTextsReadPromptly_data()
    {
        QTest::addColumn<QByteArray>("text");
        const int megabyte = 1 << 20;
        QTest::newRow("1 MB section name") << "[" + QByteArray(megabyte - 8, 's') + "]\nk=v\n";
        QByteArray shortKeys = "[" + QByteArray(SettingsNameMaxBytes, 's') + "]\n";
        while (shortKeys.size() < megabyte - 4)
            shortKeys += "k=v\n";
        QTest::newRow("1 KB section over 260,000 keys") << shortKeys;
        QByteArray values;
        for (int i = 0; values.size() < megabyte - SettingsValueMaxBytes; ++i)
            values += "[s" + QByteArray::number(i) + "]\nk=" + QByteArray(SettingsValueMaxBytes - 2, '\\') + "\n";
        QTest::newRow("64 KB values of escapes") << values;
        QTest::newRow("1 MB of separators") << QByteArray(megabyte - 2, ',').prepend("k=");
    }

    void largestTextsReadPromptly()
    {
        QFETCH(QByteArray, text);
        QVERIFY(text.size() <= (1 << 20));
        const qint64 start = korvatest::threadCpuMilliseconds();
        Values values;
        readSettingsText(text, &values);
        const qint64 spent = korvatest::threadCpuMilliseconds() - start;
        QVERIFY2(spent < 2000 * korvatest::kSlowdown, qPrintable(QString::number(spent)));
    }
};

QTEST_GUILESS_MAIN(SettingsTextTest)
#include "tst_settingstext.moc"
