/*
 * Drives a 256 x 256 colour wheel with synthetic mouse and key input and checks the stored colour,
 * the emitted signals and the painted pixels. A fresh window and wheel are built for each test
 * row, and lambdas append every signal to one shared string log. Tests usually set a known colour,
 * clear that log, act, and then compare the log, so both the set of signals and their order are
 * checked. Pixel tests grab the widget and compare single points with the colour expected from the
 * geometry.
 */
#include "widgets/colorwheelwidget.h"
#include "widgets/widgetfactory.h"

#include <QtTest>

#include "testmain.h"

#include "paintcounter.h"

#include <cmath>

using korvadesk::common::widgets::ColorWheelWidget;

namespace {

// Compares the three colour channels separately and ignores alpha. The tolerance is per channel,
// so with 4 a pixel may be off by 4 in red, green and blue at the same time and still match.
bool near(QRgb a, QColor b, int tolerance)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

QString describe(QRgb c)
{
    return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

// A 256 x 256 wheel: centre (128, 128), ring radii 128 and 108.8, triangle
// radius 100.8 (hue corner 100.8 from the centre, far side 50.4 behind it).
class ColorWheelWidgetTest : public QObject
{
    Q_OBJECT

private:
    QWidget* mWindow = nullptr;
    ColorWheelWidget* mWheel = nullptr;
    // Signals in emission order, as "h:", "s:", "l:" or "c:" plus the value. The test object
    // outlives the single tests, so entries would carry over to the next one if init() did not
    // clear them.
    QStringList mLog;

    void press(QPoint at) { QTest::mousePress(mWheel, Qt::LeftButton, Qt::NoModifier, at); }
    void release(QPoint at) { QTest::mouseRelease(mWheel, Qt::LeftButton, Qt::NoModifier, at); }
    // Builds the move event by hand so that it reports the left button as held. The button() of a
    // move is NoButton by Qt's convention; the held button goes into the buttons argument.
    // sendEvent() delivers synchronously, so the log is complete on return.
    void drag(QPoint to)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mWheel, &move);
    }

private slots:
    void init()
    {
        mWindow = new QWidget;
        mWheel = korvadesk::common::createColorWheelWidget(mWindow);
        // No layout is involved, so the size has to be set explicitly. The literal coordinates in
        // the tests hold only for a 256 x 256 wheel at the window's origin.
        mWheel->setGeometry(0, 0, 256, 256);
        mWindow->resize(256, 256);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        mLog.clear();
        connect(mWheel, &ColorWheelWidget::hueChanged, this, [this](int v) { mLog << QString("h:%1").arg(v); });
        connect(mWheel, &ColorWheelWidget::saturationChanged, this, [this](int v) { mLog << QString("s:%1").arg(v); });
        connect(mWheel, &ColorWheelWidget::lightnessChanged, this, [this](int v) { mLog << QString("l:%1").arg(v); });
        // The colour is logged with its alpha (#AARRGGBB), so a change of opacity that arrives
        // with a new hue shows up in the comparison.
        connect(mWheel, &ColorWheelWidget::colorChanged, this,
                [this](QColor c) { mLog << QString("c:") + c.name(QColor::HexArgb); });
    }

    void cleanup()
    {
        delete mWindow;
        mWindow = nullptr;
    }

    void startsAsOpaqueRed()
    {
        // Uses its own unparented wheel that is never shown, so the defaults are read before any
        // resize, paint or input.
        ColorWheelWidget wheel;
        QCOMPARE(wheel.color(), QColor::fromHsl(0, 255, 128));
        QCOMPARE(wheel.hue(), 0);
        QCOMPARE(wheel.saturation(), 255);
        QCOMPARE(wheel.lightness(), 128);
        QVERIFY(wheel.rotateTriangle());
        QCOMPARE(wheel.focusPolicy(), Qt::NoFocus);
    }

    void setColorReportsWhatChanged()
    {
        // The start colour is hue 0, saturation 255, lightness 128. Only the hue differs here, so
        // just "h:" and the final "c:" are expected, the latter carrying alpha 77.
        const QColor blue = QColor::fromHsl(240, 255, 128, 77);
        mWheel->setColor(blue);
        QCOMPARE(mLog, QStringList({"h:240", "c:" + blue.name(QColor::HexArgb)}));
        mLog.clear();
        // Same hue, saturation and lightness: silent, whatever the alpha.
        mWheel->setColor(QColor::fromHsl(240, 255, 128, 255));
        QVERIFY(mLog.isEmpty());
        // An invalid QColor has to be ignored, not taken as black.
        mWheel->setColor(QColor());
        QVERIFY(mLog.isEmpty());
        // Grey: hue 0, the triangle back at the red position.
        mWheel->setColor(QColor(100, 100, 100));
        // This pins the emission order: hue, saturation, lightness, then the colour. An RGB grey
        // has no hue in Qt (it reports -1), yet the wheel must report 0.
        QCOMPARE(mLog, QStringList({"h:0", "s:0", "l:100", "c:#ff646464"}));
    }

    void componentSettersClamp_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("hue high") << 0 << 400 << 359;
        QTest::newRow("hue negative") << 0 << -20 << 0;
        QTest::newRow("saturation high") << 1 << 999 << 255;
        QTest::newRow("lightness negative") << 2 << -1 << 0;
        QTest::newRow("lightness") << 2 << 40 << 40;
    }

    void componentSettersClamp()
    {
        QFETCH(int, which);
        QFETCH(int, value);
        QFETCH(int, stored);
        // None of the stored values in the table equals 100, so each row is a real change and logs
        // exactly two entries, the component and the colour.
        mWheel->setColor(100, 100, 100);
        mLog.clear();
        if (which == 0)
            mWheel->setHue(value);
        else if (which == 1)
            mWheel->setSaturation(value);
        else
            mWheel->setLightness(value);
        const int got = which == 0 ? mWheel->hue() : which == 1 ? mWheel->saturation() : mWheel->lightness();
        QCOMPARE(got, stored);
        QCOMPARE(mLog.size(), 2);
        QCOMPARE(mLog.last(), "c:" + mWheel->color().name(QColor::HexArgb));
        // Clamping applies to the three-value setter too: 500 becomes 359, -5 becomes 0 and 300
        // becomes 255.
        mWheel->setColor(500, -5, 300);
        QCOMPARE(mWheel->color(), QColor::fromHsl(359, 0, 255));
    }

    void ringPressesSetTheHue_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("hue");
        QTest::newRow("3 o'clock") << QPoint(246, 128) << 0;
        // One pixel down at 118 from the centre is about -0.5 degrees. The result must be 0, not
        // 359 or 360. The other rows show that hue grows counter-clockwise although y grows
        // downwards.
        QTest::newRow("just below 3 o'clock") << QPoint(246, 129) << 0;
        QTest::newRow("12 o'clock") << QPoint(128, 10) << 90;
        QTest::newRow("9 o'clock") << QPoint(10, 128) << 180;
        QTest::newRow("6 o'clock") << QPoint(128, 246) << 270;
        // The offset (90, -90) is 127.3 from the centre, just inside the outer radius of 128.
        QTest::newRow("outer edge") << QPoint(128 + 90, 128 - 90) << 45;
    }

    void ringPressesSetTheHue()
    {
        QFETCH(QPoint, at);
        QFETCH(int, hue);
        press(at);
        release(at);
        QCOMPARE(mWheel->hue(), hue);
        // A ring drag reports even an unchanged hue.
        QCOMPARE(mLog.size(), 2);
        QCOMPARE(mLog.at(0), QString("h:%1").arg(hue));
        QCOMPARE(mWheel->saturation(), 255);
    }

    void pressesOutsideStartNoDrag_data()
    {
        QTest::addColumn<QPoint>("at");
        // 104 lies between the triangle radius 100.8 and the inner ring radius 108.8. The next row
        // is behind the far side at 50.4. The third is 89.4 from the centre, but the triangle is
        // only about 12 high on either side of the axis there.
        QTest::newRow("gap between ring and triangle circle") << QPoint(128 + 104, 128);
        QTest::newRow("circle, behind the triangle") << QPoint(128 - 70, 128);
        QTest::newRow("circle, beside the hue corner") << QPoint(128 + 80, 128 - 40);
        QTest::newRow("corner of the widget") << QPoint(2, 2);
    }

    void pressesOutsideStartNoDrag()
    {
        QFETCH(QPoint, at);
        press(at);
        // The centre lies inside the triangle, so a drag wrongly begun by the press would change
        // the saturation here and fill the log.
        drag(QPoint(128, 128));
        release(QPoint(128, 128));
        QVERIFY(mLog.isEmpty());
    }

    void triangleDragStaysOnTheTriangle()
    {
        press(QPoint(128 + 95, 128));
        // Saturation grows from the far side (50.4 behind the centre) to the hue corner, a span of
        // 151.2. The press gives (95 + 50.4) / 151.2 * 255 = 245.2, so 245. On the axis the
        // lightness stays in the middle at 128.
        QCOMPARE(mWheel->saturation(), 245);
        QCOMPARE(mWheel->lightness(), 128);
        QCOMPARE(mLog, QStringList({"s:245", "l:128", "c:" + QColor::fromHsl(0, 245, 128).name(QColor::HexArgb)}));
        // Far beyond the side opposite the hue corner, below: on the edge.
        drag(QPoint(0, 200));
        QVERIFY(mWheel->lightness() < 128);
        const QPointF circle = mWheel->selectionPos();
        // The nearest triangle point is on the far side, at x = 77.6. The position comes from
        // whole-number components, which is why 1.5 pixels of slack are allowed.
        QVERIFY2(std::fabs(circle.x() - (128 - 50.4)) < 1.5, qPrintable(QString::number(circle.x())));
        // Past the white corner: every saturation is white there; keep the one we
        // had.
        const int saturation = mWheel->saturation();
        drag(QPoint(128 - 200, 128 - 300));
        QCOMPARE(mWheel->lightness(), 255);
        QCOMPARE(mWheel->saturation(), saturation);
        release(QPoint(0, 0));
        mLog.clear();
        // This move still claims the left button is held, so it proves that the release ends the
        // drag, whatever the button state of later moves.
        drag(QPoint(128, 128));
        QVERIFY(mLog.isEmpty());
    }

    void unrotatedTriangleKeepsItsCorner()
    {
        mWheel->setColor(QColor(0, 255, 255)); // hue 180: the turned hue corner points left
        press(QPoint(128 + 95, 128));
        release(QPoint(128 + 95, 128));
        // With the hue corner on the left, the far side is 50.4 right of the centre and a press at
        // 95 falls behind it. It must not start a drag.
        QCOMPARE(mWheel->lightness(), 128);
        mLog.clear();
        press(QPoint(128 + 95, 128));
        release(QPoint(128 + 95, 128));
        QVERIFY(mLog.isEmpty());
        mWheel->setRotateTriangle(false);
        // Saturation 0 makes the 245 below provably come from the press. Built with fromHsl(),
        // this grey still carries hue 180, unlike one built from RGB.
        mWheel->setColor(QColor::fromHsl(180, 0, 128));
        press(QPoint(128 + 95, 128));
        release(QPoint(128 + 95, 128));
        QCOMPARE(mWheel->saturation(), 245);
        QCOMPARE(mWheel->hue(), 180);
    }

    void keysStepOneComponent_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("left") << int(Qt::Key_Left) << false << "s:99";
        QTest::newRow("right") << int(Qt::Key_Right) << false << "s:101";
        QTest::newRow("up") << int(Qt::Key_Up) << false << "l:51";
        QTest::newRow("down") << int(Qt::Key_Down) << false << "l:49";
        QTest::newRow("ctrl left") << int(Qt::Key_Left) << true << "h:199";
        QTest::newRow("ctrl up") << int(Qt::Key_Up) << true << "h:201";
    }

    void keysStepOneComponent()
    {
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        QFETCH(QString, expected);
        mWheel->setColor(200, 100, 50);
        mLog.clear();
        QTest::keyClick(mWheel, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(mLog.size(), 2);
        QCOMPARE(mLog.at(0), expected);
        QCOMPARE(mLog.at(1), "c:" + mWheel->color().name(QColor::HexArgb));
    }

    void keysStopAtTheEnds()
    {
        mWheel->setColor(359, 255, 0);
        mLog.clear();
        // The hue stops at 359 and does not wrap to 0. A key press that cannot change anything is
        // silent, unlike a press on the ring.
        QTest::keyClick(mWheel, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(mWheel, Qt::Key_Right);
        QTest::keyClick(mWheel, Qt::Key_Down);
        QVERIFY(mLog.isEmpty());
        QCOMPARE(mWheel->hue(), 359);
    }

    void triangleShowsWhatAPressPicks_data()
    {
        QTest::addColumn<int>("hue");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("red, near the hue corner") << 0 << QPoint(218, 128);
        QTest::newRow("red, middle") << 0 << QPoint(128, 128);
        QTest::newRow("red, towards white") << 0 << QPoint(100, 70);
        QTest::newRow("green, towards black") << 120 << QPoint(120, 180);
        QTest::newRow("turned 33") << 33 << QPoint(150, 120);
        QTest::newRow("turned 300") << 300 << QPoint(110, 150);
    }

    void triangleShowsWhatAPressPicks()
    {
        QFETCH(int, hue);
        QFETCH(QPoint, at);
        mWheel->setColor(hue, 255, 128);
        // Grabbed before the press, because the press moves the selection circle to the very pixel
        // that is compared.
        const QImage shown = mWheel->grab().toImage();
        press(at);
        release(at);
        // Without this check a press that missed the triangle would leave the starting colour in
        // place, and the comparison below would mean nothing.
        QVERIFY(!mLog.isEmpty());
        QVERIFY2(near(shown.pixel(at), mWheel->color(), 4),
                 qPrintable(describe(shown.pixel(at)) + " vs " + describe(mWheel->color().rgb())));
    }

    void ringShowsTheSpectrum()
    {
        mWheel->setColor(180, 255, 128); // indicator out of the way, at 9 o'clock
        const QImage shown = mWheel->grab().toImage();
        QVERIFY2(near(shown.pixel(246, 128), QColor(255, 0, 0), 6), qPrintable(describe(shown.pixel(246, 128))));
        // At 12 o'clock one pixel sideways is about half a degree of hue, or some 2 levels in a
        // changing channel, so the tolerance is a little wider than for pure red.
        QVERIFY2(near(shown.pixel(128, 10), QColor(127, 255, 0), 8), qPrintable(describe(shown.pixel(128, 10))));
        QVERIFY2(near(shown.pixel(128, 246), QColor(128, 0, 255), 8), qPrintable(describe(shown.pixel(128, 246))));
        // The turned triangle's hue corner points at 9 o'clock and shows cyan.
        QVERIFY2(near(shown.pixel(128 - 85, 128), QColor(0, 255, 255), 30), qPrintable(describe(shown.pixel(43, 128))));
        // Turned half a circle, the white corner lies below.
        QVERIFY2(near(shown.pixel(128 + 40, 128 + 60), QColor(255, 255, 255), 50),
                 qPrintable(describe(shown.pixel(168, 188))));
    }

    void changesRepaintAtOnce()
    {
        // No event loop runs between a setter and its check, so a count that has already risen
        // means the paint happened inside the call. Setting an unchanged value must not paint.
        PaintCounter paints(mWheel);
        mWheel->setLightness(20);
        QCOMPARE(paints.count, 1);
        mWheel->setRotateTriangle(false);
        QCOMPARE(paints.count, 2);
        mWheel->setRotateTriangle(false);
        QCOMPARE(paints.count, 2);
    }

    void tinyWheelHasNoTriangle()
    {
        mWheel->resize(16, 16);
        QVERIFY(!mWheel->grab().isNull());
        press(QPoint(8, 8));
        drag(QPoint(9, 8));
        release(QPoint(9, 8));
        QVERIFY(mLog.isEmpty());
        // 7 pixels from the centre is still on the ring of this 8-pixel radius wheel. The hue was
        // 0 already, so the two log entries are what prove the hit.
        press(QPoint(15, 8));
        QCOMPARE(mWheel->hue(), 0);
        QCOMPARE(mLog.size(), 2);
    }
};

KORVA_TEST_MAIN(ColorWheelWidgetTest)
#include "tst_colorwheelwidget.moc"
