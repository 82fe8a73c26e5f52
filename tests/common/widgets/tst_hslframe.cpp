/*
 * Sets a colour display's mode and colour values, then checks the getters and the pixels it
 * paints. Value tests feed in out-of-range numbers and expect them wrapped, clamped or reset.
 * Pixel tests grab the widget into an image and compare single points, exactly for flat colour and
 * within a tolerance for gradients and blended edges. The tests share no widget, and none calls
 * show(), because grab() renders a hidden widget too.
 */
#include "widgets/hslframe.h"
#include "widgets/widgetfactory.h"

#include <QtTest>

#include "testmain.h"

using korvadesk::common::widgets::HslFrame;

namespace {

// RGB32 has a fixed opaque alpha, so pixel() can be compared directly with QColor::rgb(), which is
// opaque as well.
QImage grabOf(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb actual, const QColor& expected, int tolerance)
{
    return qAbs(qRed(actual) - expected.red()) <= tolerance && qAbs(qGreen(actual) - expected.green()) <= tolerance
        && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

QByteArray describe(QRgb c)
{
    // The mask drops the alpha byte. Leading zeros are not padded, so pure green prints as ff00.
    return QByteArray::number(c & 0xFFFFFF, 16);
}

} // namespace

class HslFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void construction()
    {
        QWidget parent;
        HslFrame* frame = korvadesk::common::createHslFrame(&parent);
        QCOMPARE(frame->parent(), &parent);
        QCOMPARE(frame->mode(), 0);
        QCOMPARE(frame->hue(), 0);
        QCOMPARE(frame->saturation(), 255);
        QCOMPARE(frame->lightness(), 128);
        // A passive display: no signals or slots of its own.
        QCOMPARE(frame->metaObject()->methodOffset(), frame->metaObject()->methodCount());
    }

    void values_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("l");
        QTest::addColumn<int>("hue");
        QTest::addColumn<int>("saturation");
        QTest::addColumn<int>("lightness");
        // Hue wraps round the circle (-30 + 360 = 330), while saturation and lightness are cut to
        // 0..255.
        QTest::newRow("wrapped and clamped") << -30 << 300 << -5 << 330 << 255 << 0;
        QTest::newRow("360 is 0") << 360 << 10 << 20 << 0 << 10 << 20;
        // One turn is not enough here: -725 + 3 * 360 = 355.
        QTest::newRow("far negative") << -725 << -1 << 256 << 355 << 0 << 255;
        QTest::newRow("plain") << 200 << 100 << 50 << 200 << 100 << 50;
    }

    void values()
    {
        QFETCH(int, h);
        QFETCH(int, s);
        QFETCH(int, l);
        HslFrame frame;
        frame.setHsl(h, s, l);
        QTEST(frame.hue(), "hue");
        QTEST(frame.saturation(), "saturation");
        QTEST(frame.lightness(), "lightness");
    }

    void modes()
    {
        HslFrame frame;
        frame.setMode(1);
        QCOMPARE(frame.mode(), 1);
        // Starting from mode 1 shows that an unknown mode resets to 0 instead of keeping the old
        // value.
        frame.setMode(2);
        QCOMPARE(frame.mode(), 0);
        frame.setMode(1);
        frame.setMode(-1);
        QCOMPARE(frame.mode(), 0);
    }

    void solidColourAndFrame()
    {
        HslFrame frame;
        frame.resize(40, 20);
        frame.setMode(1);
        frame.setHsl(120, 200, 100);
        const QImage shot = grabOf(&frame);
        const QColor solid = QColor::fromHsl(120, 200, 100, 255);
        QCOMPARE(shot.pixel(20, 10), solid.rgb());
        QCOMPARE(shot.pixel(1, 1), solid.rgb());
        // The 1-pixel frame: (0, 0, 0, 128) over the colour.
        const QColor edge(solid.red() * 127 / 255, solid.green() * 127 / 255, solid.blue() * 127 / 255);
        for (QPoint p : {QPoint(0, 10), QPoint(39, 10), QPoint(20, 0), QPoint(20, 19)})
            QVERIFY2(near(shot.pixel(p), edge, 2), describe(shot.pixel(p)));
    }

    void spectrumScrollsWithTheHue()
    {
        HslFrame frame;
        // At 360 pixels wide, one pixel is about one degree of hue, so x = 2 is nearly red, with
        // green near 8.
        frame.resize(360, 10);
        QImage shot = grabOf(&frame);
        // Hue 0: red at the left edge, cyan half way.
        QVERIFY2(near(shot.pixel(2, 5), QColor(255, 0, 0), 16), describe(shot.pixel(2, 5)));
        QVERIFY2(near(shot.pixel(180, 5), QColor(0, 255, 255), 16), describe(shot.pixel(180, 5)));

        // Hue 180 moves red into the middle; the spectrum repeats to its left.
        frame.setHsl(180, 255, 128);
        shot = grabOf(&frame);
        // Two pixels past the middle, to stay clear of the seam where the spectrum starts again.
        QVERIFY2(near(shot.pixel(182, 5), QColor(255, 0, 0), 16), describe(shot.pixel(182, 5)));
        QVERIFY2(near(shot.pixel(2, 5), QColor(0, 255, 255), 16), describe(shot.pixel(2, 5)));

        // Grey when the saturation is 0.
        frame.setHsl(0, 0, 128);
        shot = grabOf(&frame);
        QVERIFY(near(shot.pixel(100, 5), QColor(128, 128, 128), 2));
    }

    void spectrumRunsCornerToCorner()
    {
        HslFrame frame;
        frame.resize(10, 360);
        const QImage shot = grabOf(&frame);
        // In a tall frame the hue changes downwards too.
        QVERIFY2(near(shot.pixel(5, 2), QColor(255, 0, 0), 16), describe(shot.pixel(5, 2)));
        QVERIFY2(near(shot.pixel(5, 180), QColor(0, 255, 255), 16), describe(shot.pixel(5, 180)));
    }
};

// The .moc include below has to follow the class: it defines the meta-object code for a Q_OBJECT
// class declared in a .cpp.
KORVA_TEST_MAIN(HslFrameTest)
#include "tst_hslframe.moc"
