// The font box's list on a designer's machine: two thousand families, opened
// at once, every entry it shows whole, and a symbol font's name readable.
// The families are made from one fixture font (tests/data/fonts/
// make_family_fonts.py) whose glyphs are thin strokes, in a font folder
// added to the system's fonts; the list's own font is one of them too, so
// that what is checked does not depend on the installed fonts.
#include "widgets/fontcombobox.h"
#include "widgets/widgetfactory.h"

#include "madefonts.h"
#include "testmain.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScreen>
#include <QtTest>

#include <functional>

namespace {

constexpr int MadeFamilies = 2000;
// From this number on the names are written in the fixture's wide letter.
constexpr int FirstWideFamily = 1990;

char letterOf(int number)
{
    return number >= FirstWideFamily ? 'W' : 'i';
}

QString familyName(int number)
{
    return korvatest::madeFamilyName(number, letterOf(number));
}

// The list's font: thin strokes at 9 points.
QFont strokesFont()
{
    return QFont(familyName(0), 9);
}

// The font an entry's name is drawn in: the list's, or the entry's family,
// at half as large again as the list's, in pixels as on the list.
QFont entryFont(const QAbstractItemView* list, const QString& family = QString())
{
    QFont font(family.isEmpty() ? list->font().family() : family);
    font.setPointSize(QFontInfo(list->font()).pointSize() * 3 / 2);
    return QFont(font, list->viewport());
}

// Which columns of `row` differ from the row's own background (its top left
// pixel) somewhere in the row.
QVector<bool> inkedColumns(const QImage& shot, const QRect& row)
{
    QVector<bool> inked(shot.width(), false);
    const QRgb background = shot.pixel(0, row.top());
    for (int y = qMax(0, row.top()); y <= qMin(shot.height() - 1, row.bottom()); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            inked[x] = inked[x] || line[x] != background;
    }
    return inked;
}

// The share of the columns from `left` to before `right` that are inked.
double inkedShare(const QVector<bool>& inked, int left, int right)
{
    int count = 0;
    for (int x = left; x < right; ++x)
        count += inked.value(x) ? 1 : 0;
    return right > left ? double(count) / (right - left) : 0;
}

// Calls `check` with every row the open list shows and the list's picture.
void forEachShownRow(QAbstractItemView* list, const std::function<void(const QModelIndex&, const QImage&)>& check)
{
    const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < list->viewport()->height();) {
        const QModelIndex index = list->indexAt(QPoint(0, y));
        if (!index.isValid())
            break;
        check(index, shot);
        y = list->visualRect(index).bottom() + 1;
    }
}

// A font box in the list's font, 100 pixels wide in a window of 600 that
// is shown at the screen's corner, set to the family in the middle of the
// made ones.
korvadesk::common::widgets::FontComboBox* shownNarrowBox(QWidget* window)
{
    auto* combo = korvadesk::common::createFontComboBox(window);
    combo->setFont(strokesFont());
    window->resize(600, 100);
    window->move(0, 0);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    combo->resize(100, combo->height());
    combo->setCurrentIndex(combo->findText(familyName(MadeFamilies / 2)));
    return combo->currentIndex() >= 0 ? combo : nullptr;
}

struct Shown
{
    int madeRows = 0;
    int widestName = 0;
};

// Every made family the open list shows is whole: its ink ends where the
// fixture's glyphs say it does, the icon and a 4-pixel gap before it, and
// within the list. Returns how many such rows there were and where the
// widest name ends.
Shown checkShownEntriesWhole(QAbstractItemView* list)
{
    Shown shown;
    forEachShownRow(list, [&](const QModelIndex& index, const QImage& shot) {
        const QString family = index.data().toString();
        if (!family.startsWith(QLatin1String("Korva ")) || family.size() != familyName(0).size())
            return;
        const QRect row = list->visualRect(index);
        const QFont font = entryFont(list, family);
        // The narrow letter's ink ends a tenth of an em before its advance,
        // the wide one's at it.
        const qreal blankAfter = family.endsWith(QLatin1Char('i')) ? QFontInfo(font).pixelSize() / 10.0 : 0;
        const int expected = qRound(row.left() + 16 + 4 + QFontMetricsF(font).horizontalAdvance(family) - blankAfter);
        const QVector<bool> inked = inkedColumns(shot, row);
        const int last = int(inked.lastIndexOf(true));
        QVERIFY2(qAbs(last + 1 - expected) <= 3 && last < shot.width() - 1,
                 qPrintable(QStringLiteral("%1 ends at %2 of %3, expected at %4")
                                .arg(family)
                                .arg(last + 1)
                                .arg(shot.width())
                                .arg(expected)));
        ++shown.madeRows;
        shown.widestName = qMax(shown.widestName, expected);
    });
    return shown;
}

} // namespace

class FontFamilyListTest : public QObject
{
    Q_OBJECT

private slots:
    // The made families are installed fonts, listed as the system's are.
    void initTestCase()
    {
        const QStringList families = QFontDatabase().families();
        QVERIFY(families.contains(familyName(0)));
        QVERIFY(families.contains(familyName(MadeFamilies - 1)));
    }

    // Opened among the made families, the list costs a fraction of a second
    // of processor time (Qt's own list: about 0.07 s), and shows each of
    // its entries whole, however wide. Scrolled to wider names it widens to
    // them, and stays on the screen.
    void opensAtOnceWithEveryShownEntryWhole()
    {
        QWidget window;
        auto* combo = shownNarrowBox(&window);
        QVERIFY(combo);
        QAbstractItemView* list = combo->view();
        QWidget* popUp = list->window();
        const QRect screen = window.screen()->availableGeometry();

        const qint64 before = korvatest::threadCpuMilliseconds();
        combo->showPopup();
        QCoreApplication::processEvents();
        const qint64 spent = korvatest::threadCpuMilliseconds() - before;
        QVERIFY2(spent < 1000, qPrintable(QStringLiteral("%1 ms").arg(spent)));
        const Shown narrow = checkShownEntriesWhole(list);
        QVERIFY(narrow.madeRows >= 5);
        // Wider than the box: as wide as the names take, and no wider.
        QVERIFY2(narrow.widestName > 100, qPrintable(QString::number(narrow.widestName)));
        QVERIFY2(list->viewport()->width() <= narrow.widestName + 8,
                 qPrintable(QStringLiteral("%1 for %2").arg(list->viewport()->width()).arg(narrow.widestName)));

        const qint64 beforeScroll = korvatest::threadCpuMilliseconds();
        list->scrollTo(combo->model()->index(combo->findText(familyName(FirstWideFamily + 5)), 0),
                       QAbstractItemView::PositionAtCenter);
        QCoreApplication::processEvents();
        const qint64 scrolled = korvatest::threadCpuMilliseconds() - beforeScroll;
        QVERIFY2(scrolled < 1000, qPrintable(QStringLiteral("%1 ms").arg(scrolled)));
        const Shown wide = checkShownEntriesWhole(list);
        QVERIFY(wide.madeRows >= 5);
        QVERIFY(wide.widestName > narrow.widestName + 100);
        QVERIFY(screen.contains(popUp->geometry()));
        combo->hidePopup();
    }

    // Right to left, the list lays its entries out from the right edge: it
    // opens as wide as they take, as left to right, each shown whole.
    void rightToLeftOpensAsWideAsItsEntries()
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        QWidget window;
        auto* combo = shownNarrowBox(&window);
        QVERIFY(combo);
        QAbstractItemView* list = combo->view();
        QCOMPARE(list->layoutDirection(), Qt::RightToLeft);
        combo->showPopup();
        QCoreApplication::processEvents();

        int rows = 0;
        int widest = 0;
        forEachShownRow(list, [&](const QModelIndex& index, const QImage& shot) {
            const QString family = index.data().toString();
            if (!family.startsWith(QLatin1String("Korva ")) || family.size() != familyName(0).size())
                return;
            ++rows;
            widest = qMax(widest, 16 + 4 + QFontMetrics(entryFont(list, family)).horizontalAdvance(family));
            const int first = int(inkedColumns(shot, list->visualRect(index)).indexOf(true));
            QVERIFY2(first > 0, qPrintable(QStringLiteral("%1 starts at %2").arg(family).arg(first)));
        });
        QVERIFY(rows >= 5);
        QVERIFY2(widest > 100, qPrintable(QString::number(widest)));
        QVERIFY2(list->viewport()->width() <= widest + 8,
                 qPrintable(QStringLiteral("%1 for %2").arg(list->viewport()->width()).arg(widest)));
        combo->hidePopup();
    }

    // A dingbat family that claims Latin (its pictures sit on the letters'
    // codes) is named in the list's own font, thin strokes here, which ink
    // a fifth of the columns; its sample follows in its own solid blocks.
    void symbolFamilyNameIsReadable()
    {
        const QString dingbats = QStringLiteral("Korva Dingbats");
        QVector<int> added;
        for (const char* file : {"fonts/dingbats-regular.ttf", "fonts/dingbats-bold.ttf"}) {
            added << QFontDatabase::addApplicationFontFromData(
                korvatest::readFile(korvatest::dataPath(QString::fromLatin1(file))));
        }
        const auto removeFonts = qScopeGuard([&added] {
            for (int font : qAsConst(added))
                QFontDatabase::removeApplicationFont(font);
        });
        QVERIFY(!added.contains(-1));
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase().writingSystems(dingbats);
        QVERIFY(systems.contains(QFontDatabase::Latin) && systems.contains(QFontDatabase::Symbol));

        QWidget window;
        auto* combo = korvadesk::common::createFontComboBox(&window);
        combo->setFont(strokesFont());
        window.resize(600, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        combo->setCurrentIndex(combo->findText(dingbats));
        QVERIFY(combo->currentIndex() >= 0);
        QAbstractItemView* list = combo->view();
        combo->showPopup();
        QCoreApplication::processEvents();

        bool seen = false;
        forEachShownRow(list, [&](const QModelIndex& index, const QImage& shot) {
            if (index.data().toString() != dingbats)
                return;
            seen = true;
            const QRect row = list->visualRect(index);
            const QVector<bool> inked = inkedColumns(shot, row);
            const QFontMetrics listed(entryFont(list));
            const int nameStart = row.left() + 16 + 4;
            const int nameEnd = nameStart + listed.horizontalAdvance(dingbats);
            const int sampleStart = nameStart + listed.horizontalAdvance(dingbats + QLatin1String("  "));
            const int sampleEnd = sampleStart + QFontMetrics(entryFont(list, dingbats)).horizontalAdvance("AaBbzZ");
            QVERIFY2(inkedShare(inked, nameStart, nameEnd) < 0.5,
                     qPrintable(QString::number(inkedShare(inked, nameStart, nameEnd))));
            QVERIFY2(inkedShare(inked, sampleStart, sampleEnd) > 0.9,
                     qPrintable(QString::number(inkedShare(inked, sampleStart, sampleEnd))));
            QVERIFY(inked.lastIndexOf(true) < shot.width() - 1);
        });
        QVERIFY(seen);
        combo->hidePopup();
    }
};

int main(int argc, char* argv[])
{
    const korvatest::MadeFontFolder fonts(MadeFamilies, letterOf);
    if (!fonts.ready())
        return 1;
    qputenv("FONTCONFIG_FILE", QFile::encodeName(fonts.configFile()));
    KORVA_TEST_RUN(FontFamilyListTest)
}
#include "tst_fontfamilylist.moc"
