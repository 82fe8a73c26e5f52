#include "widgets/dropshadow.h"
#include "widgets/openingview.h"
#include "widgets/previewwidget.h"
#include "widgets/widgetfactory.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include "testmain.h"

#include "paintcounter.h"

using korvadesk::common::widgets::DropShadow;
using korvadesk::common::widgets::openingScrollPosition;
using korvadesk::common::widgets::PreviewWidget;

namespace {

QImage solid(int w, int h, QRgb color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QRgb checker(int x, int y)
{
    const bool first = ((x % 16) < 8) == ((y % 16) < 8);
    return first ? qRgb(0xFF, 0xFF, 0xFF) : qRgb(0xCC, 0xCC, 0xCC);
}

// Every pixel tells where it came from.
QImage coordinates(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8));
    }
    return image;
}

// Which bars an image shown 1:1 needs in a widget of that size, each bar
// taking `extent` from the other direction.
QPair<bool, bool> barsNeeded(QSize image, QSize widget, int extent)
{
    if (image.width() <= widget.width() && image.height() <= widget.height())
        return {false, false};
    bool horizontal = image.width() > widget.width();
    bool vertical = image.height() > widget.height();
    horizontal = horizontal || image.width() > widget.width() - (vertical ? extent : 0);
    vertical = vertical || image.height() > widget.height() - (horizontal ? extent : 0);
    return {horizontal, vertical};
}

// Shown, as the preview window is, at the size the scrolling cases use.
bool show300x200(PreviewWidget& w, bool scrollable)
{
    w.setScrollable(scrollable);
    w.resize(300, 200);
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

QImage grabOf(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class PreviewWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void imagePlacement_data()
    {
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<bool>("autoSize");
        QTest::addColumn<bool>("userCenter");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("too wide") << QSize(100, 100) << QSize(200, 100) << true << false << QRect(0, 25, 100, 50);
        QTest::newRow("too tall, portrait")
            << QSize(100, 100) << QSize(300, 400) << true << false << QRect(12, 0, 75, 100);
        QTest::newRow("too big, landscape")
            << QSize(100, 100) << QSize(400, 300) << true << false << QRect(0, 12, 100, 75);
        QTest::newRow("only too tall") << QSize(100, 100) << QSize(50, 200) << true << false << QRect(37, 0, 25, 100);
        // Wider than tall, yet the height limits: fitted by the smaller factor,
        // never cropped.
        QTest::newRow("landscape into flat widget")
            << QSize(100, 50) << QSize(300, 200) << true << false << QRect(12, 0, 75, 50);
        QTest::newRow("portrait into tall widget")
            << QSize(50, 100) << QSize(200, 300) << true << false << QRect(0, 12, 50, 75);
        QTest::newRow("small centred") << QSize(100, 100) << QSize(20, 10) << false << false << QRect(40, 45, 20, 10);
        QTest::newRow("small, auto size keeps it")
            << QSize(100, 100) << QSize(20, 10) << true << false << QRect(40, 45, 20, 10);
        QTest::newRow("user centre") << QSize(100, 100) << QSize(20, 20) << false << true << QRect(40, 40, 20, 20);
        QTest::newRow("user centre ignored with auto size")
            << QSize(100, 100) << QSize(20, 20) << true << true << QRect(40, 40, 20, 20);
        QTest::newRow("big without auto size")
            << QSize(100, 100) << QSize(300, 120) << false << false << QRect(-100, -10, 300, 120);
    }

    void imagePlacement()
    {
        QFETCH(QSize, widget);
        QFETCH(QSize, image);
        QFETCH(bool, autoSize);
        QFETCH(bool, userCenter);
        QFETCH(QRect, expected);
        PreviewWidget w;
        w.resize(widget);
        w.show(); // lays out the viewport, where the image is placed
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setImage(solid(image.width(), image.height(), qRgb(255, 0, 0)));
        w.setAutoSize(autoSize);
        w.setCenter(QPointF(10, 10));
        w.setUseUserCenter(userCenter);
        QCOMPARE(w.imageRect(), expected);

        // The pixels agree: red inside the rectangle, checkerboard outside.
        const QImage shot = grabOf(&w);
        const QRect inside = expected.intersected(QRect(QPoint(0, 0), widget));
        QCOMPARE(shot.pixel(inside.center()), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(inside.topLeft()), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(inside.bottomRight()), qRgb(255, 0, 0));
        if (inside.top() > 0)
            QCOMPARE(shot.pixel(inside.left(), inside.top() - 1), checker(inside.left(), inside.top() - 1));
        if (inside.left() > 0)
            QCOMPARE(shot.pixel(inside.left() - 1, inside.top()), checker(inside.left() - 1, inside.top()));
    }

    void checkerboardAndBorder()
    {
        PreviewWidget w;
        w.resize(40, 40);
        QCOMPARE(w.getBackgroundColor1(), QColor("#FFFFFF"));
        QCOMPARE(w.getBackgroundColor2(), QColor("#CCCCCC"));
        QImage shot = grabOf(&w);
        for (QPoint p : {QPoint(0, 0), QPoint(7, 7), QPoint(8, 0), QPoint(0, 8), QPoint(8, 8), QPoint(15, 15),
                         QPoint(16, 0), QPoint(23, 9)})
            QCOMPARE(shot.pixel(p), checker(p.x(), p.y()));

        w.setBackgroundColor1(Qt::red);
        w.setBackgroundColor2(Qt::blue);
        shot = grabOf(&w);
        QCOMPARE(shot.pixel(3, 3), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(11, 3), qRgb(0, 0, 255));
        QCOMPARE(shot.pixel(11, 11), qRgb(255, 0, 0));

        w.setBackgroundColor1(Qt::white);
        w.showBorder(true);
        QVERIFY(w.isBorderShown());
        shot = grabOf(&w);
        // Pen (0, 0, 0, 100) over white.
        const int edge = 255 * 155 / 255;
        QVERIFY(qAbs(qRed(shot.pixel(0, 3)) - edge) <= 1);
        QVERIFY(qAbs(qRed(shot.pixel(39, 3)) - edge) <= 1);
        QVERIFY(qAbs(qRed(shot.pixel(3, 39)) - edge) <= 1);
        QCOMPARE(shot.pixel(1, 3), qRgb(255, 255, 255));
    }

    void loadingWheelAngleSteps()
    {
        PreviewWidget w;
        w.showLoadingIcon(true);
        QCOMPARE(w.getLoadingIconAngle(), 0);
        QList<int> angles;
        for (int i = 0; i < 38; ++i) {
            QMetaObject::invokeMethod(&w, "onLoadingIconTimerTimeOut");
            angles << w.getLoadingIconAngle();
        }
        QCOMPARE(angles.first(), 10);
        QCOMPARE(angles.at(35), 360);
        QCOMPARE(angles.at(36), 10);
        QCOMPARE(angles.at(37), 20);

        // Showing it again while shown does not restart the angle.
        w.showLoadingIcon(true);
        QCOMPARE(w.getLoadingIconAngle(), 20);
        w.showLoadingIcon(false);
        w.showLoadingIcon(true);
        QCOMPARE(w.getLoadingIconAngle(), 0);
    }

    void loadingWheelTimerRunsOnlyWhileVisible()
    {
        QWidget window;
        window.resize(120, 120);
        auto* w = korvadesk::common::createPreviewWidget(&window);
        QCOMPARE(w->parent(), &window);
        w->resize(100, 100);
        auto* timer = w->findChild<QTimer*>();
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 25);

        w->showLoadingIcon(true);
        QVERIFY(!timer->isActive()); // not on screen yet
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(timer->isActive());
        QTRY_VERIFY(w->getLoadingIconAngle() >= 30);

        w->hide();
        QVERIFY(!timer->isActive());
        w->show();
        QVERIFY(timer->isActive());
        window.hide();
        QVERIFY(!timer->isActive());
        window.show();
        QVERIFY(timer->isActive());
        w->showLoadingIcon(false);
        QVERIFY(!timer->isActive());
    }

    void loadingWheelIsDrawnWhereAligned_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("margin");
        QTest::addColumn<float>("scale");
        QTest::addColumn<QPoint>("center");
        QTest::newRow("top left") << int(Qt::AlignLeft | Qt::AlignTop) << 0 << 1.0f << QPoint(16, 16);
        QTest::newRow("top left, margins") << int(Qt::AlignLeft | Qt::AlignTop) << 5 << 1.0f << QPoint(21, 21);
        QTest::newRow("bottom right") << int(Qt::AlignRight | Qt::AlignBottom) << 0 << 1.0f << QPoint(84, 84);
        QTest::newRow("centre") << int(Qt::AlignCenter) << 7 << 1.0f << QPoint(50, 50);
        QTest::newRow("scaled") << int(Qt::AlignLeft | Qt::AlignTop) << 0 << 2.0f << QPoint(32, 32);
    }

    void loadingWheelIsDrawnWhereAligned()
    {
        QFETCH(int, alignment);
        QFETCH(int, margin);
        QFETCH(float, scale);
        QFETCH(QPoint, center);
        PreviewWidget w;
        w.resize(100, 100);
        w.setBackgroundColor2(Qt::white);
        w.setLoadingIconAlignment(alignment);
        w.setMargins(margin);
        w.setLoadingIconScale(scale);
        w.showLoadingIcon(true);
        const QImage shot = grabOf(&w);
        // At angle 0 the head of the wheel is straight above its centre
        // (10 px at scale 1), in blue; its centre is empty.
        const QRgb head = shot.pixel(center.x(), center.y() - qRound(10 * scale));
        QVERIFY2(qBlue(head) > 180 && qRed(head) < 120, qPrintable(QString::number(head, 16)));
        QCOMPARE(shot.pixel(center), qRgb(255, 255, 255));
    }

    void settersRepaintOnlyWhenNeeded()
    {
        PreviewWidget w;
        w.resize(50, 50);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The picture is painted in the viewport.
        PaintCounter paints(w.viewport());

        // The wheel's placement only matters while it is shown.
        w.setMargins(4);
        w.setMargins(1, 2, 3, 4);
        w.setLoadingIconAlignment(Qt::AlignRight);
        w.setLoadingIconScale(0.5f);
        QCOMPARE(paints.count, 0);
        QCOMPARE(w.getMargins(), QMargins(1, 2, 3, 4));

        w.showLoadingIcon(true);
        QCOMPARE(paints.count, 1);
        w.setMargins(2);
        QCOMPARE(paints.count, 2);
        w.setMargins(2); // unchanged
        QCOMPARE(paints.count, 2);
        w.setImage(solid(4, 4, qRgb(0, 0, 0)));
        QCOMPARE(paints.count, 3);

        // Nonsense scales are refused.
        w.setLoadingIconScale(0.0f);
        w.setLoadingIconScale(-1.0f);
        w.setLoadingIconScale(std::numeric_limits<float>::quiet_NaN());
        QCOMPARE(w.getLoadingIconScale(), 0.5f);
        w.showLoadingIcon(false);
    }

    // A strip larger than the window is reachable whole through scroll
    // bars, its pixels 1:1; one that fits is centred without bars. The
    // expected pixels come from the strip itself.
    void scrollableStrip_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("wider") << QSize(1000, 60) << true << false;
        QTest::newRow("taller") << QSize(120, 700) << false << true;
        QTest::newRow("both") << QSize(1000, 1000) << true << true;
        // Fits the width only while no vertical bar takes its room.
        QTest::newRow("a bar makes room for the other") << QSize(295, 400) << true << true;
        QTest::newRow("fits") << QSize(100, 50) << false << false;
    }
    void scrollableStrip()
    {
        QFETCH(QSize, image);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        PreviewWidget w;
        QVERIFY(show300x200(w, true));
        const QImage strip = coordinates(image.width(), image.height());
        w.setImage(strip);
        // The bars come and go as the scroll area lays them out, after the
        // event that changed their ranges.
        QTRY_COMPARE(w.horizontalScrollBar()->isVisibleTo(&w), horizontal);
        QTRY_COMPARE(w.verticalScrollBar()->isVisibleTo(&w), vertical);
        QCoreApplication::processEvents();
        QCOMPARE(w.horizontalScrollBar()->isVisibleTo(&w), horizontal);
        QCOMPARE(w.verticalScrollBar()->isVisibleTo(&w), vertical);
        const int extent = w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &w);
        QCOMPARE(w.viewport()->size(), QSize(300 - (vertical ? extent : 0), 200 - (horizontal ? extent : 0)));
        const int viewWidth = 300 - (vertical ? extent : 0);
        const int viewHeight = 200 - (horizontal ? extent : 0);
        QCOMPARE(w.imageRect().size(), image);
        if (!horizontal && !vertical) {
            QCOMPARE(w.imageRect(), QRect(100, 75, 100, 50));
            return;
        }
        QCOMPARE(w.horizontalScrollBar()->maximum(), horizontal ? image.width() - viewWidth : 0);
        QCOMPARE(w.verticalScrollBar()->maximum(), vertical ? image.height() - viewHeight : 0);
        // Scrolled to the far end, the strip's last pixels meet the bars.
        w.horizontalScrollBar()->setValue(w.horizontalScrollBar()->maximum());
        w.verticalScrollBar()->setValue(w.verticalScrollBar()->maximum());
        const QImage shot = grabOf(&w);
        const QRect shown = w.imageRect();
        for (const QPoint& at : {QPoint(viewWidth - 1, viewHeight - 1), QPoint(viewWidth / 2, viewHeight / 3)}) {
            const QPoint source = at - shown.topLeft();
            if (!strip.rect().contains(source))
                continue;
            QCOMPARE(shot.pixel(at), strip.pixel(source));
        }
        if (horizontal)
            QCOMPARE(shown.right(), viewWidth - 1);
        else
            QCOMPARE(shown.left(), (viewWidth - image.width()) / 2);
        if (vertical)
            QCOMPARE(shown.bottom(), viewHeight - 1);
        else
            QCOMPARE(shown.top(), (viewHeight - image.height()) / 2);
        // At the start the first pixel is at the corner.
        w.horizontalScrollBar()->setValue(0);
        w.verticalScrollBar()->setValue(0);
        const QImage start = grabOf(&w);
        const QPoint first = w.imageRect().topLeft();
        QCOMPARE(start.pixel(qMax(0, first.x()), qMax(0, first.y())), strip.pixel(0, 0));
        // Right after a resize the ranges are those of the viewport as it
        // stands; once the bars have followed, those of the new size.
        w.resize(250, 150);
        QCOMPARE(w.horizontalScrollBar()->maximum(), qMax(0, image.width() - w.viewport()->width()));
        QCOMPARE(w.verticalScrollBar()->maximum(), qMax(0, image.height() - w.viewport()->height()));
        const QPair<bool, bool> smaller = barsNeeded(image, QSize(250, 150), extent);
        QTRY_COMPARE(w.horizontalScrollBar()->isVisibleTo(&w), smaller.first);
        QTRY_COMPARE(w.verticalScrollBar()->isVisibleTo(&w), smaller.second);
        QCOMPARE(w.horizontalScrollBar()->maximum(),
                 smaller.first ? image.width() - (250 - (smaller.second ? extent : 0)) : 0);
        QCOMPARE(w.verticalScrollBar()->maximum(),
                 smaller.second ? image.height() - (150 - (smaller.first ? extent : 0)) : 0);
        // A window grown to hold the strip drops its bars and centres it.
        w.resize(image.width() + 40, image.height() + 40);
        QCOMPARE(w.horizontalScrollBar()->maximum(), 0);
        QCOMPARE(w.verticalScrollBar()->maximum(), 0);
        QTRY_VERIFY(!w.horizontalScrollBar()->isVisibleTo(&w) && !w.verticalScrollBar()->isVisibleTo(&w));
        QCOMPARE(w.imageRect(), QRect(QPoint(20, 20), image));
    }

    // Where the view opens on the part of a strip that matters, worked out
    // by hand from the rule: across, centred when it fits and from its left
    // edge (16 pixels or a tenth of the view before it) when it does not;
    // down, on its middle; always within the strip.
    void openingPosition_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QRect>("subject");
        QTest::addColumn<QPoint>("position");
        const QSize strip(3000, 600);
        QTest::newRow("fits: centred") << strip << QSize(500, 100) << QRect(1000, 250, 200, 50) << QPoint(850, 225);
        QTest::newRow("wider and taller: left edge, middle")
            << strip << QSize(500, 100) << QRect(1000, 250, 2000, 300) << QPoint(984, 350);
        QTest::newRow("narrow view: a tenth before")
            << strip << QSize(100, 100) << QRect(1000, 250, 2000, 300) << QPoint(990, 350);
        QTest::newRow("near the start: not before it")
            << strip << QSize(500, 100) << QRect(5, 5, 2000, 20) << QPoint(0, 0);
        QTest::newRow("near the end: not past it")
            << strip << QSize(500, 100) << QRect(2900, 590, 100, 10) << QPoint(2500, 500);
        QTest::newRow("strip fits the view")
            << QSize(400, 90) << QSize(500, 100) << QRect(100, 10, 50, 50) << QPoint(0, 0);
        QTest::newRow("no subject: top-left") << strip << QSize(500, 100) << QRect() << QPoint(0, 0);
        QTest::newRow("far away, 64 bits")
            << QSize(1 << 30, 1 << 30) << QSize(500, 100) << QRect(2000000000, 2000000000, 1000, 1000)
            << QPoint((1 << 30) - 500, (1 << 30) - 100);
    }
    void openingPosition()
    {
        QFETCH(QSize, content);
        QFETCH(QSize, view);
        QFETCH(QRect, subject);
        QFETCH(QPoint, position);
        QCOMPARE(openingScrollPosition(content, view, subject), position);
    }

    // Each new strip opens on its subject, also once the bars have taken
    // their room, until the user scrolls; from then on every strip is shown
    // where the user left the view, also after a strip too small to scroll.
    // Which image pixel lies at the view's corner is read off the screen.
    void viewOpensOnTheSubjectUntilTheUserScrolls()
    {
        PreviewWidget w;
        QVERIFY(show300x200(w, true));
        const QImage strip = coordinates(3000, 800);
        const auto cornerPixel = [&w] {
            QCoreApplication::processEvents();
            return QPoint(-w.imageRect().x(), -w.imageRect().y());
        };
        const auto shownAt = [&w, &strip](QPoint source) {
            const QImage shot = grabOf(&w);
            const QPoint at = source + w.imageRect().topLeft();
            return w.viewport()->rect().contains(at) && shot.pixel(at) == strip.pixel(source);
        };
        const QRect first(1200, 500, 100, 60);
        w.setImage(strip, first);
        QCOMPARE(w.subject(), first);
        QTRY_VERIFY(w.horizontalScrollBar()->isVisibleTo(&w) && w.verticalScrollBar()->isVisibleTo(&w));
        QCOMPARE(cornerPixel(), openingScrollPosition(strip.size(), w.viewport()->size(), first));
        QVERIFY(shownAt(first.center()));
        const QRect second(2500, 20, 200, 30);
        w.setImage(strip, second);
        QVERIFY(shownAt(second.topLeft()) && shownAt(second.bottomRight()));
        // The window resized, the subject stays in view.
        w.resize(260, 170);
        QCOMPARE(cornerPixel(), openingScrollPosition(strip.size(), w.viewport()->size(), second));

        // The user scrolls with the wheel.
        const QPoint at(50, 50);
        QWheelEvent wheel(at, w.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.viewport(), &wheel);
        const QPoint left = cornerPixel();
        QVERIFY(left != openingScrollPosition(strip.size(), w.viewport()->size(), second));
        w.setImage(strip, first);
        QCOMPARE(cornerPixel(), left);
        w.setImage(coordinates(100, 50), QRect(0, 0, 10, 10));
        w.setImage(strip, second);
        QTRY_VERIFY(w.horizontalScrollBar()->isVisibleTo(&w) && w.verticalScrollBar()->isVisibleTo(&w));
        QCOMPARE(cornerPixel(), left);
        // The bars dragged: the new place is kept in turn.
        w.horizontalScrollBar()->setValue(10);
        w.setImage(strip, first);
        QCOMPARE(cornerPixel(), QPoint(10, left.y()));
    }

    // An image that fits the whole widget has no bar, also when it comes
    // after one that needed both; without scrolling a large one has none.
    void barsOnlyForALargerImage()
    {
        PreviewWidget w;
        QVERIFY(show300x200(w, true));
        const auto bars = [&w] {
            QCoreApplication::processEvents();
            return qMakePair(w.horizontalScrollBar()->isVisibleTo(&w), w.verticalScrollBar()->isVisibleTo(&w));
        };
        w.setImage(coordinates(1000, 1000));
        QTRY_COMPARE(bars(), qMakePair(true, true));
        // Smaller than the whole widget, larger than what the bars leave.
        w.setImage(coordinates(295, 195));
        QTRY_COMPARE(bars(), qMakePair(false, false));
        QCOMPARE(w.imageRect(), QRect(2, 2, 295, 195));
        w.setImage(coordinates(300, 200));
        QTRY_COMPARE(bars(), qMakePair(false, false));
        w.setImage(coordinates(301, 200));
        QTRY_COMPARE(bars(), qMakePair(true, true));
        w.setScrollable(false);
        QTRY_COMPARE(bars(), qMakePair(false, false));
        w.setScrollable(true);
        w.setAutoSize(true);
        QTRY_COMPARE(bars(), qMakePair(false, false));
    }

    // The wheel scrolls the way the strip reaches past the window: a strip
    // only too wide sideways with the plain wheel; one too large both ways
    // down with the plain wheel and sideways with Shift or a sideways
    // wheel. Where nothing can scroll, the event goes on to the parent.
    void wheelRule_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<bool>("scrollable");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("moves");
        const QPoint down(0, -120);
        const QPoint sideways(-120, 0);
        QTest::newRow("wide, plain") << QSize(1000, 60) << true << down << false << "horizontal";
        QTest::newRow("wide, sideways") << QSize(1000, 60) << true << sideways << false << "horizontal";
        QTest::newRow("tall, plain") << QSize(120, 700) << true << down << false << "vertical";
        QTest::newRow("tall, sideways") << QSize(120, 700) << true << sideways << false << "none";
        QTest::newRow("both, plain") << QSize(1000, 1000) << true << down << false << "vertical";
        QTest::newRow("both, shift") << QSize(1000, 1000) << true << down << true << "horizontal";
        QTest::newRow("both, sideways") << QSize(1000, 1000) << true << sideways << false << "horizontal";
        QTest::newRow("fits") << QSize(100, 50) << true << down << false << "none";
        QTest::newRow("not scrollable") << QSize(1000, 1000) << false << down << false << "none";
    }

    void wheelRule()
    {
        QFETCH(QSize, image);
        QFETCH(bool, scrollable);
        QFETCH(QPoint, angle);
        QFETCH(bool, shift);
        QFETCH(QString, moves);
        PreviewWidget w;
        QVERIFY(show300x200(w, scrollable));
        w.setImage(coordinates(image.width(), image.height()));
        QCoreApplication::processEvents();
        QScrollBar* const horizontal = w.horizontalScrollBar();
        QScrollBar* const vertical = w.verticalScrollBar();
        // From the middle, so that a step either way shows.
        horizontal->setValue(horizontal->maximum() / 2);
        vertical->setValue(vertical->maximum() / 2);
        const int horizontalBefore = horizontal->value();
        const int verticalBefore = vertical->value();
        const QPoint at(50, 50);
        QWheelEvent event(at, w.viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.viewport(), &event);
        QCOMPARE(horizontal->value() != horizontalBefore, moves == QLatin1String("horizontal"));
        QCOMPARE(vertical->value() != verticalBefore, moves == QLatin1String("vertical"));
        QCOMPARE(event.isAccepted(), moves != QLatin1String("none"));
    }

    // Where both bars meet, the square between them is the window's plain
    // corner, not a piece of the strip behind the bars.
    void scrollBarCornerIsPainted()
    {
        PreviewWidget w;
        QVERIFY(show300x200(w, true));
        w.setImage(coordinates(1000, 1000));
        QTRY_VERIFY(w.horizontalScrollBar()->isVisibleTo(&w) && w.verticalScrollBar()->isVisibleTo(&w));
        const QImage shot = grabOf(&w);
        const QRect corner(QPoint(w.verticalScrollBar()->mapTo(&w, QPoint(0, 0)).x(),
                                  w.horizontalScrollBar()->mapTo(&w, QPoint(0, 0)).y()),
                           QPoint(w.width() - 1, w.height() - 1));
        QVERIFY(corner.width() > 4 && corner.height() > 4);
        // What the style paints for a scroll area's corner.
        QImage expected(corner.size(), QImage::Format_RGB32);
        expected.fill(Qt::magenta);
        {
            QPainter painter(&expected);
            QStyleOption option;
            option.initFrom(&w);
            option.rect = expected.rect();
            w.style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &option, &painter, &w);
        }
        QCOMPARE(shot.copy(corner), expected);
    }

    void placeholderShowsOnlyWithoutImage()
    {
        PreviewWidget w;
        w.resize(300, 100);
        const QImage bare = grabOf(&w);
        w.setPlaceholderText(QStringLiteral("Nothing to show"));
        QVERIFY(grabOf(&w) != bare);
        w.setImage(solid(300, 100, qRgb(1, 2, 3)));
        QCOMPARE(grabOf(&w), solid(300, 100, qRgb(1, 2, 3)).convertToFormat(QImage::Format_RGB32));
    }

    // The shadow is painted beside the widget, under it, with the look of
    // a drop shadow effect of offset (0, 2), blur radius 8 and half-dark.
    void shadow()
    {
        QWidget parent;
        parent.resize(100, 100);
        auto* w = new PreviewWidget(&parent);
        w->setGeometry(20, 20, 50, 50);
        QVERIFY(!w->isShadowShown());
        QVERIFY(!parent.findChild<DropShadow*>());
        w->showShadow(true);
        QVERIFY(w->isShadowShown());
        auto* shadow = parent.findChild<DropShadow*>();
        QVERIFY(shadow);
        QCOMPARE(shadow->caster(), w);
        QCOMPARE(shadow->offset(), QPointF(0, 2));
        QCOMPARE(shadow->blurRadius(), 8.0);
        QCOMPARE(shadow->color(), QColor(0, 0, 0, 128));
        QVERIFY(!w->graphicsEffect());
        w->showShadow(false);
        QVERIFY(!w->isShadowShown());
        QVERIFY(!parent.findChild<DropShadow*>());
    }
};

KORVA_TEST_MAIN(PreviewWidgetTest)
#include "tst_previewwidget.moc"
