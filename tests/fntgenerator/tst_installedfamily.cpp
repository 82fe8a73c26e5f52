// Whether a template's font family is installed, against the names the font
// database lists: a family that several foundries provide is listed only
// with its foundry.

#include "window/installedfamily.h"

#include <QtTest>

// Checks isListedWithFoundry() row by row, each row giving a requested family, the listed names
// and the expected answer. Qt Test pairs the two slots by the _data suffix and runs the test slot
// once for each row, so a new case needs only a new row.
class InstalledFamilyTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesFamiliesListedWithAFoundry_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<bool>("result");
        // One family stands here under two foundries, beside a longer plain name that starts the
        // same.
        const QStringList listed{QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans [urw]"),
                                 QStringLiteral("Nimbus Sans [UKWN]"), QStringLiteral("Nimbus Sans Narrow"),
                                 QStringLiteral("Sans Serif")};
        QTest::newRow("plainly") << QStringLiteral("Nimbus Sans") << listed << true;
        QTest::newRow("other case") << QStringLiteral("nimbus SANS") << listed << true;
        QTest::newRow("with a listed foundry") << QStringLiteral("Nimbus Sans [urw]") << listed << true;
        // Still true though only urw and UKWN are listed: the family decides, not the foundry
        // asked for.
        QTest::newRow("with another foundry") << QStringLiteral("Nimbus Sans [xyz]") << listed << true;
        // Plain names are the database's own to judge (an alias is listed
        // plainly, yet not installed).
        QTest::newRow("listed plainly") << QStringLiteral("DejaVu Sans") << listed << false;
        QTest::newRow("alias listed plainly") << QStringLiteral("Sans Serif") << listed << false;
        // Needs its own list, as the shared one would match through "Nimbus Sans [urw]".
        QTest::newRow("only a longer family with a foundry")
            << QStringLiteral("Nimbus Sans") << QStringList{QStringLiteral("Nimbus Sans Narrow [urw]")} << false;
        QTest::newRow("the start of a family") << QStringLiteral("Nimbus") << listed << false;
        QTest::newRow("the foundry alone") << QStringLiteral("urw") << listed << false;
        QTest::newRow("not listed") << QStringLiteral("Korva No Such Family") << listed << false;
        QTest::newRow("empty") << QString() << listed << false;
        // The foundry agrees with a listed entry, but only a space precedes the bracket, so no
        // family is named.
        QTest::newRow("a foundry without a family") << QStringLiteral(" [urw]") << listed << false;
        QTest::newRow("nothing listed") << QStringLiteral("Nimbus Sans") << QStringList() << false;
    }
    void matchesFamiliesListedWithAFoundry()
    {
        // Each fetch must repeat its column's name and type from the data slot, or the test
        // aborts.
        QFETCH(QString, family);
        QFETCH(QStringList, listed);
        QFETCH(bool, result);
        QCOMPARE(isListedWithFoundry(family, listed), result);
    }
};

QTEST_GUILESS_MAIN(InstalledFamilyTest)
#include "tst_installedfamily.moc"
