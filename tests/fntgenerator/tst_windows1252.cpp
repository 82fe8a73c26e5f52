/*
 * Checks the Windows-1252 table against Qt's codec and then the functions that work on whole
 * strings. The selection tests choose codes by a mask of five group bits, first from given texts
 * and then from an empty text, which stands for the whole code page.
 */
#include "engine/charactergroups.h"
#include "engine/windows1252.h"

#include <QTextCodec>
#include <QtTest>

class Windows1252Test : public QObject
{
    Q_OBJECT

private slots:
    // Our table against the system's codec, code by code, both directions.
    void agreesWithSystemCodec()
    {
        QTextCodec* codec = QTextCodec::codecForName("Windows-1252");
        if (!codec)
            QSKIP("no Windows-1252 codec on this system");
        // Windows-1252 assigns no character to these five codes. Our table must return a null
        // character for them, so they are not compared with the codec.
        const QList<int> undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
        for (int code = 0; code < 256; ++code) {
            if (undefined.contains(code)) {
                QVERIFY2(windows1252ToUnicode(uchar(code)).isNull(), qPrintable(QString::number(code, 16)));
                continue;
            }
            const QString expected = codec->toUnicode(QByteArray(1, char(code)));
            QCOMPARE(QString(windows1252ToUnicode(uchar(code))), expected);
            uchar back = 0;
            QVERIFY(unicodeToWindows1252(expected.at(0), &back));
            QCOMPARE(int(back), code);
        }
    }

    void charactersWithoutCodeAreDropped()
    {
        // The ideograph has no code, the emoji is a surrogate pair whose two halves must both go,
        // and U+0081 must not slip through as the unassigned byte 0x81. Four characters are left.
        const QString text = QStringLiteral("a\u20AC\u4E2D") + QString::fromUcs4(U"\U0001F600") +
                             QStringLiteral("\u0081b\u00FF");
        // The literal is in two pieces because "b" is a hex digit and would otherwise be read as
        // part of the escape \x80.
        QCOMPARE(toWindows1252(text), QByteArray("a\x80" "b\xFF"));
        QCOMPARE(fromWindows1252(QByteArray("A\x80\x81\x9F")), QStringLiteral("A\u20AC\u0178"));
    }

    void selection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QByteArray>("expected");
        // 0x1F sets all five group bits. The second "A" is dropped, and the rest keeps the order
        // of the text, not that of the codes.
        QTest::newRow("first occurrence decides order") << "AaA1!" << 0x1F << QByteArray("Aa1!");
        QTest::newRow("upper case only") << "AaA1!" << 0x02 << QByteArray("A");
        QTest::newRow("space only") << " " << 0x1F << QByteArray();
        QTest::newRow("no groups") << "Abc" << 0 << QByteArray();
        QTest::newRow("controls and 0x7F") << "\t\n\x7F" << 0x1F << QByteArray();
        QTest::newRow("extended") << QStringLiteral("\u20AC\u00E9x\u00E9") << 0x10 << QByteArray("\x80\xE9");
        QTest::newRow("symbols") << "a+b{~}" << 0x08 << QByteArray("+{~}");
        QTest::newRow("unmappable dropped, not ?") << QStringLiteral("\u4E2D?") << 0x1F << QByteArray("?");
        // A text of which nothing can be used gives an empty selection; it must not fall back to
        // the whole code page as an empty text does.
        QTest::newRow("unmappable only") << QStringLiteral("\u4E2D") << 0x1F << QByteArray();
    }

    void selection()
    {
        QFETCH(QString, text);
        QFETCH(int, groups);
        QFETCH(QByteArray, expected);
        QCOMPARE(selectCharacterCodes(text, groups), expected);
    }

    void wholeCodePageByGroup_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("count");
        QTest::newRow("numbers") << 0x01 << 10;
        QTest::newRow("upper") << 0x02 << 26;
        QTest::newRow("lower") << 0x04 << 26;
        // The 94 codes from 0x21 to 0x7E less 10 digits and 52 letters leave 32.
        QTest::newRow("symbols") << 0x08 << 32;
        // The 128 codes from 0x80 upwards less the five unassigned ones leave 123. The five groups
        // do not overlap: 10 + 26 + 26 + 32 + 123 = 217.
        QTest::newRow("extended") << 0x10 << 123;
        QTest::newRow("all") << 0x1F << 217;
    }

    void wholeCodePageByGroup()
    {
        QFETCH(int, groups);
        QFETCH(int, count);
        const QByteArray selection = selectCharacterCodes(QString(), groups);
        QCOMPARE(selection.size(), count);
        // Strictly rising codes also prove that none occurs twice. The cast matters because a
        // plain char may be signed, and codes from 0x80 would then compare as negative.
        for (int i = 1; i < selection.size(); ++i)
            QVERIFY(uchar(selection[i - 1]) < uchar(selection[i]));
        QVERIFY(!selection.contains(' '));
        QVERIFY(!selection.contains('\x7F'));
    }
};

QTEST_GUILESS_MAIN(Windows1252Test)
#include "tst_windows1252.moc"
