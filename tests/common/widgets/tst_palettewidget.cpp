#include "korva/korvapalette.h"
#include "widgets/fontcombobox.h"
#include "widgets/palettewidget.h"
#include "widgets/widgetfactory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include "testmain.h"

using korvadesk::common::widgets::FontComboBox;
using korvadesk::common::widgets::PaletteWidget;

namespace {

QByteArray rampPalette()
{
    QByteArray bytes(768, '\0');
    for (int i = 0; i < 256; ++i) {
        bytes[3 * i] = char(i);
        bytes[3 * i + 1] = char(255 - i);
        bytes[3 * i + 2] = char(i / 2);
    }
    return bytes;
}

QRgb entry(int i)
{
    return qRgb(i, 255 - i, i / 2);
}

QImage grabOf(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The last column plus one that any row of the open list paints something
// other than its background in, as the user sees it: the list is scrolled
// through and its viewport grabbed, a page at a time.
int widestInk(const QComboBox* combo)
{
    QAbstractItemView* list = combo->view();
    const QAbstractItemModel* model = list->model();
    const QRgb base = list->palette().color(QPalette::Base).rgb();
    const QRgb selected = list->palette().color(QPalette::Highlight).rgb();
    int widest = 0;
    int row = 0;
    while (row < model->rowCount(combo->rootModelIndex())) {
        list->scrollTo(model->index(row, combo->modelColumn(), combo->rootModelIndex()), QAbstractItemView::PositionAtTop);
        const QImage shot = grabOf(list->viewport());
        const int first = row;
        for (; row < model->rowCount(combo->rootModelIndex()); ++row) {
            const QModelIndex index = model->index(row, combo->modelColumn(), combo->rootModelIndex());
            const QRect place = list->visualRect(index);
            if (!shot.rect().contains(place) && row > first)
                break; // the next page shows it whole
            const QRgb background = list->selectionModel()->isSelected(index) ? selected : base;
            for (int y = qMax(0, place.top()); y <= qMin(shot.height() - 1, place.bottom()); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
                for (int x = shot.width() - 1; x >= widest; --x) {
                    if (line[x] != background) {
                        widest = x + 1;
                        break;
                    }
                }
            }
        }
    }
    return widest;
}

} // namespace

class PaletteWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void cellsOfAFlatView()
    {
        PaletteWidget w;
        w.resize(160, 80);
        const QByteArray palette = rampPalette();
        QVERIFY(w.setPalette(reinterpret_cast<const uchar*>(palette.constData())));
        const QImage shot = grabOf(&w);
        // Cells of 10 x 5: entry 17 covers (10, 5)-(19, 9).
        QCOMPARE(shot.pixel(10, 5), entry(17));
        QCOMPARE(shot.pixel(19, 9), entry(17));
        QCOMPARE(shot.pixel(20, 9), entry(18));
        QCOMPARE(shot.pixel(19, 10), entry(33));
        QCOMPARE(shot.pixel(155, 77), entry(255));
    }

    void outlineAndUnpaintedRest()
    {
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette background = window.palette();
        background.setColor(QPalette::Window, QColor(10, 200, 30));
        window.setPalette(background);
        auto* w = korvadesk::common::createPaletteWidget(&window);
        QCOMPARE(w->parent(), &window);
        w->setGeometry(0, 0, 100, 100);
        QByteArray palette(768, char(255)); // all white
        QVERIFY(w->setPalette(reinterpret_cast<const uchar*>(palette.constData())));
        window.resize(100, 100);
        const QImage shot = grabOf(&window);
        // Cells of 6 x 6; outline (0, 0, 95, 95) in (0, 0, 0, 100) over white.
        const int edge = 255 * 155 / 255;
        QVERIFY(qAbs(qRed(shot.pixel(0, 40)) - edge) <= 1);
        QVERIFY(qAbs(qRed(shot.pixel(95, 40)) - edge) <= 1);
        QVERIFY(qAbs(qRed(shot.pixel(40, 95)) - edge) <= 1);
        QCOMPARE(shot.pixel(94, 40), qRgb(255, 255, 255));
        // The right and bottom 4 pixels are left to the background.
        QCOMPARE(shot.pixel(96, 40), qRgb(10, 200, 30));
        QCOMPARE(shot.pixel(99, 99), qRgb(10, 200, 30));
        QCOMPARE(shot.pixel(40, 97), qRgb(10, 200, 30));
    }

    void badBuffersAreRefused()
    {
        PaletteWidget w;
        w.resize(32, 32);
        // Before its owner hands one over, the view shows the built-in palette.
        const QByteArray builtIn(reinterpret_cast<const char*>(korvadesk::common::korva::getKorvaDefaultPalette()),
                                 768);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w.palette()), 768), builtIn);
        const uchar* first = w.palette();
        QCOMPARE(grabOf(&w).pixel(1, 1), qRgb(first[0], first[1], first[2]));
        QCOMPARE(grabOf(&w).pixel(3, 1), qRgb(first[3], first[4], first[5]));
        const QByteArray palette = rampPalette();
        QVERIFY(w.setPalette(reinterpret_cast<const uchar*>(palette.constData()), palette.size()));
        QVERIFY(!w.setPalette(nullptr));
        QVERIFY(!w.setPalette(nullptr, 768));
        QVERIFY(!w.setPalette(reinterpret_cast<const uchar*>(palette.constData()), 767));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w.palette()), 768), palette);
        // The QWidget palette setter is still reachable.
        QPalette qpal = w.QWidget::palette();
        w.setPalette(qpal);
    }

    void fontComboListMatchesItsWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("150") << 150;
        QTest::newRow("230") << 230;
    }

    // The offscreen platform warns on raising a pop-up, which opening a
    // combo box does; so the pop-up window is given the geometry that the
    // combo box would ask for, wider than the box, instead.
    void fontComboListMatchesItsWidth()
    {
        QFETCH(int, width);
        QWidget window;
        auto* combo = korvadesk::common::createFontComboBox(&window);
        QCOMPARE(combo->parent(), &window);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(combo->count() > 0);
        combo->resize(width, combo->height());
        QWidget* popup = combo->view()->window();
        QVERIFY(popup != &window);
        QCOMPARE(popup->minimumWidth(), width);
        QCOMPARE(popup->maximumWidth(), width);
        popup->setGeometry(0, 0, 2 * width + 37, 200);
        QCOMPARE(popup->width(), width);
    }

    // What the user sees decides, not a formula of how an entry is painted
    // (a family's own font, a sample of its script after some names): opened
    // under a narrow box and scrolled through, the list is as wide as its
    // widest entry's ink and no wider, no row's ink reaching past its edge; under a wide box it is
    // as wide as the box; and always within the screen, even where the box
    // sits at the screen's right edge. The two fixture fonts are listed with
    // their foundries, a name longer than the narrow box on any desktop.
    void fontComboListShowsItsLongestEntry()
    {
        QVector<int> fixtures;
        for (const char* font : {"foundry-krva.ttf", "foundry-krvb.ttf"}) {
            fixtures << QFontDatabase::addApplicationFont(QStringLiteral(KORVA_TEST_DATA_DIR "/fonts/")
                                                          + QLatin1String(font));
            QVERIFY(fixtures.last() >= 0);
        }
        const auto removeFixtures = qScopeGuard([&fixtures] {
            for (int font : qAsConst(fixtures))
                QFontDatabase::removeApplicationFont(font);
        });
        QWidget window;
        auto* combo = korvadesk::common::createFontComboBox(&window);
        window.resize(700, 100);
        window.move(0, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAbstractItemView* list = combo->view();
        const QRect screen = window.screen()->availableGeometry();

        struct Opened
        {
            int entriesWidth;
            QRect place;
            bool scrollBar;
            int widestInk;
        };
        const auto open = [combo, list](int width) {
            combo->resize(width, combo->height());
            combo->showPopup();
            QCoreApplication::processEvents();
            // The list widens to the entries as they come into view:
            // scrolled through, it has shown every one.
            const int ink = widestInk(combo);
            const Opened opened{list->viewport()->width(), list->window()->geometry(),
                                list->verticalScrollBar()->isVisible(), ink};
            combo->hidePopup();
            return opened;
        };
        // The ink ends short of the edge (the last column a row can paint is
        // clipped), by no more than item views leave after a text.
        const auto fitsWidestInk = [](const Opened& opened) {
            return opened.widestInk < opened.entriesWidth && opened.widestInk >= opened.entriesWidth - 6;
        };
        const auto narrow = open(150);
        QVERIFY2(fitsWidestInk(narrow),
                 qPrintable(QStringLiteral("%1 for %2").arg(narrow.entriesWidth).arg(narrow.widestInk)));
        QVERIFY2(narrow.place.width() > 150, qPrintable(QString::number(narrow.place.width())));
        QVERIFY(screen.contains(narrow.place));
        // Also beside the scroll bar of a list that shows fewer entries than
        // it holds.
        combo->setMaxVisibleItems(2);
        const auto scrolled = open(150);
        QVERIFY(scrolled.scrollBar);
        QCOMPARE(narrow.scrollBar, combo->count() > 10);
        QVERIFY2(fitsWidestInk(scrolled),
                 qPrintable(QStringLiteral("%1 for %2").arg(scrolled.entriesWidth).arg(scrolled.widestInk)));
        combo->setMaxVisibleItems(10);
        // A box wider than every entry, yet on the screen.
        const int wide = narrow.place.width() + 100;
        QVERIFY(wide < screen.width());
        QCOMPARE(open(wide).place.width(), wide);

        // At the right edge the list is moved left to stay on the screen.
        window.setGeometry(screen.left(), screen.top(), screen.width(), 100);
        combo->move(window.mapFromGlobal(QPoint(screen.right() - 149, screen.top())));
        const auto atEdge = open(150);
        QCOMPARE(combo->mapToGlobal(combo->rect().topRight()).x(), screen.right());
        QCOMPARE(atEdge.entriesWidth, narrow.entriesWidth);
        QVERIFY(screen.contains(atEdge.place));
    }
};

KORVA_TEST_MAIN(PaletteWidgetTest)
#include "tst_palettewidget.moc"
