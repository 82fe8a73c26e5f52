/*
 * Tests a strip that displays and edits one of a colour's four channels: clamping, signals, key
 * and mouse input, and the painted pixels. An exposed 208 by 16 strip is prepared for each test,
 * and its value, channel and colour signals are written to one text log, so a single list
 * comparison checks content, order and absence of reports. Changes of model or displayed channel
 * stay out of that log and are watched with spies. Setting the model resets the displayed channel
 * and the values, so tests choose the model first, then the channel, then the colour.
 */
#include "widgets/colorsliderwidget.h"
#include "widgets/widgetfactory.h"

#include <QtTest>

#include "testmain.h"

#include "paintcounter.h"

using korvadesk::common::widgets::ColorSliderWidget;
using Channel = ColorSliderWidget::Channel;

// Lets QVariant hold the enums, which value<Channel>() needs to read a spy's argument. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(ColorSliderWidget::ColorModel)
Q_DECLARE_METATYPE(ColorSliderWidget::Channel)

namespace {

// Compares each colour channel on its own and ignores alpha. With the default tolerance, 127
// matches 128 but 125 does not.
bool near(QRgb a, QColor b, int tolerance = 2)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

// Gives failure messages the actual pixel, with alpha last.
QString describe(QRgb c)
{
    return QString("(%1, %2, %3, %4)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).arg(qAlpha(c));
}

} // namespace

class ColorSliderWidgetTest : public QObject
{
    Q_OBJECT

private:
    // Owns the strip, which is why cleanup() deletes nothing else.
    QWidget* mWindow = nullptr;
    ColorSliderWidget* mStrip = nullptr;

    // Every signal in the order it came, as "name:args".
    QStringList mLog;

    void record(const QString& entry) { mLog << entry; }

private slots:
    // The connections come last, after creation and showing, so the log holds nothing but what a
    // test itself causes.
    void init()
    {
        mWindow = new QWidget;
        mStrip = korvadesk::common::createColorSliderWidget(mWindow);
        // Positions use the width less 8, so 208 leaves a round 200 pixels of travel.
        mStrip->setGeometry(0, 0, 208, 16);
        mWindow->resize(208, 16);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        // The test object outlives each strip, so entries from the previous test would still be
        // here.
        mLog.clear();
        connect(mStrip, &ColorSliderWidget::valueChanged, this, [this](int v) { record(QString("value:%1").arg(v)); });
        connect(mStrip, &ColorSliderWidget::channelChanged, this,
                [this](Channel c, int v) { record(QString("channel:%1=%2").arg(int(c)).arg(v)); });
        // HexArgb puts alpha first: color:#000a1400 is alpha 0, red 10, green 20, blue 0.
        connect(mStrip, &ColorSliderWidget::colorChanged, this,
                [this](QColor c) { record(QString("color:") + c.name(QColor::HexArgb)); });
    }

    void cleanup()
    {
        delete mWindow;
        mWindow = nullptr;
    }

    // Built directly and not through the factory, so this pins the bare defaults, such as no focus
    // policy and a colour whose alpha is 0.
    void freshStripShowsRedOfBlack()
    {
        ColorSliderWidget strip;
        QCOMPARE(strip.colorModel(), ColorSliderWidget::RgbModel);
        QCOMPARE(strip.displayChannel(), ColorSliderWidget::FirstChannel);
        QCOMPARE(strip.color(), QColor(0, 0, 0, 0));
        QCOMPARE(strip.backgroundColor1(), QColor("#FFFFFF"));
        QCOMPARE(strip.backgroundColor2(), QColor("#CCCCCC"));
        QCOMPARE(strip.focusPolicy(), Qt::NoFocus);
    }

    void setColorReportsChangedChannelsInOrder()
    {
        // Displaying green shows where the value signal falls: right before the channel signal of
        // the displayed channel, while other channels send no value signal.
        mStrip->setDisplayChannel(ColorSliderWidget::SecondChannel);
        mLog.clear();
        mStrip->setColor(QColor(10, 20, 0, 0));
        // Blue and alpha were 0 and stay 0, so they are not listed. The colour comes once, after
        // all the channels, when the strip is complete.
        QCOMPARE(mLog, QStringList({"channel:0=10", "value:20", "channel:1=20", "color:#000a1400"}));
        mLog.clear();
        mStrip->setColor(QColor(10, 20, 0, 0));
        QVERIFY(mLog.isEmpty());
        // An invalid colour is ignored and does not turn the strip black.
        mStrip->setColor(QColor());
        QVERIFY(mLog.isEmpty());
        QCOMPARE(mStrip->color(), QColor(10, 20, 0, 0));
    }

    void achromaticHueReadsAsZero()
    {
        mStrip->setColorModel(ColorSliderWidget::HsvModel);
        // Hue and saturation start away from 0, so the zeros below must have been written by
        // setColor().
        mStrip->setChannels(200, 100, 100, 255);
        // QColor gives -1 as the hue of a grey, which lies outside the strip's range and has to
        // become 0.
        mStrip->setColor(QColor(128, 128, 128));
        QCOMPARE(mStrip->channel(ColorSliderWidget::FirstChannel), 0);
        QCOMPARE(mStrip->channel(ColorSliderWidget::SecondChannel), 0);
        QCOMPARE(mStrip->channel(ColorSliderWidget::ThirdChannel), 128);
    }

    void setChannelsClampsAndSkipsEqualValues()
    {
        mStrip->setColorModel(ColorSliderWidget::HslModel);
        mLog.clear();
        // Hue 400 is cut to 359 and alpha 300 to 255. Saturation -3 becomes 0, which it already
        // was, so channel 1 is missing from the log.
        mStrip->setChannels(400, -3, 128, 300);
        QCOMPARE(mLog,
                 QStringList({"value:359", "channel:0=359", "channel:2=128", "channel:3=255",
                              "color:" + QColor::fromHsl(359, 0, 128, 255).name(QColor::HexArgb)}));
        mLog.clear();
        // These are the clamped results, so nothing changes and nothing is sent.
        mStrip->setChannels(359, 0, 128, 255);
        QVERIFY(mLog.isEmpty());
    }

    void requestBeyondTheRangeStillAnswers()
    {
        mStrip->setValue(255);
        mLog.clear();
        // The key asks for 256, which is cut back to 255. All three signals are still sent
        // although the value stayed the same, unlike a plain setValue(255) below or the clamped -3
        // in setChannels().
        QTest::keyClick(mStrip, Qt::Key_Up);
        QCOMPARE(mLog, QStringList({"value:255", "channel:0=255", "color:#00ff0000"}));
        mLog.clear();
        mStrip->setValue(255);
        QVERIFY(mLog.isEmpty());
    }

    void keysStepTheDisplayedChannel_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("left") << int(Qt::Key_Left) << 99;
        QTest::newRow("down") << int(Qt::Key_Down) << 99;
        QTest::newRow("right") << int(Qt::Key_Right) << 101;
        QTest::newRow("up") << int(Qt::Key_Up) << 101;
        QTest::newRow("other") << int(Qt::Key_A) << 100;
    }

    void keysStepTheDisplayedChannel()
    {
        QFETCH(int, key);
        QFETCH(int, expected);
        // Stepping a channel other than the first shows that keys act on the displayed one; the
        // last check proves that the first stays at 0.
        mStrip->setDisplayChannel(ColorSliderWidget::ThirdChannel);
        mStrip->setValue(100);
        QTest::keyClick(mStrip, Qt::Key(key));
        QCOMPARE(mStrip->value(), expected);
        QCOMPARE(mStrip->channel(ColorSliderWidget::FirstChannel), 0);
    }

    void setColorModelAlwaysResets()
    {
        // The third channel and four nonzero values make the reset visible.
        mStrip->setDisplayChannel(ColorSliderWidget::ThirdChannel);
        mStrip->setChannels(1, 2, 3, 4);
        // SIGNAL() matches by text, so the enum names must be spelled as in the signal's
        // declaration, without the class prefix.
        QSignalSpy models(mStrip, SIGNAL(colorModelChanged(ColorModel)));
        QSignalSpy channels(mStrip, SIGNAL(displayChannelChanged(Channel)));
        mLog.clear();
        // RGB is already the model, yet the call resets everything. Only the model change is
        // announced: listeners hear neither the new display channel nor the zeroed values and have
        // to read them again.
        mStrip->setColorModel(ColorSliderWidget::RgbModel);
        QCOMPARE(models.count(), 1);
        QCOMPARE(channels.count(), 0);
        QVERIFY(mLog.isEmpty());
        QCOMPARE(mStrip->displayChannel(), ColorSliderWidget::FirstChannel);
        QCOMPARE(mStrip->color(), QColor(0, 0, 0, 0));
        // Any other number is the RGB model.
        mStrip->setColorModel(ColorSliderWidget::ColorModel(7));
        QCOMPARE(mStrip->colorModel(), ColorSliderWidget::RgbModel);
        // The cut to 255 instead of 359 shows that the RGB range is really in force for the odd
        // model number.
        mStrip->setValue(300);
        QCOMPARE(mStrip->value(), 255);
    }

    // Channel numbers outside 0 to 3 are dropped on writing but answered on reading.
    void channelsOutsideTheFourAreIgnored()
    {
        QSignalSpy channels(mStrip, SIGNAL(displayChannelChanged(Channel)));
        mStrip->setDisplayChannel(Channel(4));
        mStrip->setDisplayChannel(Channel(-1));
        QCOMPARE(channels.count(), 0);
        mStrip->setChannel(Channel(4), 10);
        mStrip->setChannel(Channel(-1), 10);
        QVERIFY(mLog.isEmpty());
        mStrip->setValue(7);
        // The displayed channel is still the first, and reading with a bad number gives the 7 just
        // stored there.
        QCOMPARE(mStrip->channel(Channel(9)), 7);
        QCOMPARE(mStrip->channel(Channel(-2)), 7);
        mStrip->setDisplayChannel(ColorSliderWidget::AlphaChannel);
        QCOMPARE(channels.count(), 1);
        QCOMPARE(channels.at(0).at(0).value<Channel>(), ColorSliderWidget::AlphaChannel);
    }

    void pressesMapToTheRange_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("expected");
        // Width 208: (x - 4) * max / 200.
        QTest::newRow("left of 4") << 1 << 0 << 0;
        QTest::newRow("at 4") << 4 << 0 << 0;
        // 100 * 255 / 200 is 127.5, cut to 127. At x = 207 the same sum gives 258, which is
        // limited to 255, and x = 1 would be negative and becomes 0.
        QTest::newRow("middle") << 104 << 0 << 127;
        QTest::newRow("right end") << 207 << 0 << 255;
        // Model 1 is HSV and 2 is HSL; their first channel is hue, so 100 * 359 / 200 = 179.5 is
        // cut to 179.
        QTest::newRow("hue middle") << 104 << 1 << 179;
        QTest::newRow("hue right end") << 207 << 2 << 359;
    }

    void pressesMapToTheRange()
    {
        QFETCH(int, x);
        QFETCH(int, model);
        QFETCH(int, expected);
        mStrip->setColorModel(ColorSliderWidget::ColorModel(model));
        // Starts between the ends, so rows that expect 0 need the press to have worked.
        mStrip->setValue(50);
        QTest::mousePress(mStrip, Qt::LeftButton, Qt::NoModifier, QPoint(x, 8));
        QCOMPARE(mStrip->value(), expected);
        // The way back is cut as well: value 127 puts the handle at 200 * 127 / 255 = 99, one
        // pixel short of the 100 that was pressed.
        QCOMPARE(mStrip->calculateHandlePos(), 200 * expected / (model ? 359 : 255));
        QTest::mouseRelease(mStrip, Qt::LeftButton, Qt::NoModifier, QPoint(x, 8));
    }

    void moveWithoutTheLeftButtonDoesNothing()
    {
        // A move event has no button of its own; what counts as dragging is the set of held
        // buttons, the argument before the modifiers. Sending the events directly controls that
        // set exactly.
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 8), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(mStrip, &move);
        QVERIFY(mLog.isEmpty());
        QMouseEvent drag(QEvent::MouseMove, QPointF(100, 8), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mStrip, &drag);
        // (100 - 4) * 255 / 200 = 122.4, cut to 122.
        QCOMPARE(mStrip->value(), 122);
    }

    void narrowStripSurvivesPresses()
    {
        // Width 6 less the 8 pixels of margin is negative, so the usual formulas have no travel to
        // divide by. Presses, the handle position and painting must all cope and stay at 0.
        mStrip->resize(6, 16);
        QTest::mousePress(mStrip, Qt::LeftButton, Qt::NoModifier, QPoint(3, 8));
        QCOMPARE(mStrip->value(), 0);
        mStrip->setValue(255);
        QCOMPARE(mStrip->calculateHandlePos(), 0);
        QVERIFY(!mStrip->grab().isNull());
    }

    void changesRepaintAtOnce()
    {
        PaintCounter paints(mStrip);
        mStrip->setValue(30);
        // No event loop has run since setValue(), so the paint must have happened inside the call;
        // a merely scheduled update would still count 0.
        QCOMPARE(paints.count, 1);
        mStrip->setValue(30);
        QCOMPARE(paints.count, 1);
        // The handle looks different with focus, so gaining it must repaint too. Window activation
        // may take a while, hence the retrying check.
        mStrip->setFocus();
        QApplication::setActiveWindow(mWindow);
        QTRY_VERIFY(paints.count >= 2);
    }

    // Colours at the left end, middle and right end for a given model and channel. The edited
    // channel's own value, such as red 10 in the first row, must not affect its ramp.
    void rampsShowTheChannel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("middle");
        QTest::addColumn<QColor>("right");
        QTest::newRow("rgb red") << 0 << 0 << QColor(10, 100, 200) << QColor(0, 100, 200) << QColor(128, 100, 200)
                                 << QColor(255, 100, 200);
        QTest::newRow("rgb blue") << 0 << 2 << QColor(10, 100, 200) << QColor(10, 100, 0) << QColor(10, 100, 128)
                                  << QColor(10, 100, 255);
        // The hue ramp uses full saturation and value: the dull (10, 100, 200) still gives pure
        // red, cyan and red again.
        QTest::newRow("hsv hue") << 1 << 0 << QColor(10, 100, 200) << QColor(255, 0, 0) << QColor(0, 255, 255)
                                 << QColor(255, 0, 0);
        QTest::newRow("hsv value") << 1 << 2 << QColor::fromHsv(120, 255, 40) << QColor(0, 0, 0) << QColor(0, 128, 0)
                                   << QColor(0, 255, 0);
        // Lightness passes through the pure colour half way.
        QTest::newRow("hsl lightness") << 2 << 2 << QColor::fromHsl(240, 255, 30) << QColor(0, 0, 0)
                                       << QColor::fromHsl(240, 255, 128) << QColor(255, 255, 255);
        QTest::newRow("hsl saturation") << 2 << 1 << QColor::fromHsl(0, 20, 128) << QColor(128, 128, 128)
                                        << QColor::fromHsl(0, 128, 128) << QColor::fromHsl(0, 255, 128);
    }

    void rampsShowTheChannel()
    {
        QFETCH(int, model);
        QFETCH(int, channel);
        QFETCH(QColor, color);
        QFETCH(QColor, left);
        QFETCH(QColor, middle);
        QFETCH(QColor, right);
        // An odd width gives an exact middle: pixel 128 lies as far from 0 as from 256.
        mStrip->resize(257, 16);
        // The order matters, because setting the model would wipe out a channel and colour chosen
        // earlier.
        mStrip->setColorModel(ColorSliderWidget::ColorModel(model));
        mStrip->setDisplayChannel(Channel(channel));
        mStrip->setColor(color);
        const QImage ramp = mStrip->rampImage();
        QCOMPARE(ramp.size(), QSize(257, 16));
        QVERIFY2(near(ramp.pixel(0, 8), left), qPrintable(describe(ramp.pixel(0, 8))));
        QVERIFY2(near(ramp.pixel(128, 8), middle), qPrintable(describe(ramp.pixel(128, 8))));
        QVERIFY2(near(ramp.pixel(256, 8), right), qPrintable(describe(ramp.pixel(256, 8))));
        // What is on screen is the ramp, away from the frame and the handle.
        const QImage shown = mStrip->grab().toImage();
        // Picks a column on the side away from the handle. With red at 10 the handle is at 249 *
        // 10 / 255 = 9, so column 200 is read.
        const int x = mStrip->calculateHandlePos() > 128 ? 60 : 200;
        QVERIFY2(near(shown.pixel(x, 8), QColor(ramp.pixel(x, 8))), qPrintable(describe(shown.pixel(x, 8))));
    }

    void alphaRampShowsTheCheckerboard()
    {
        mStrip->resize(208, 16);
        mStrip->setDisplayChannel(ColorSliderWidget::AlphaChannel);
        mStrip->setColor(QColor(200, 0, 0, 100));
        // At x = 12 an alpha of about 15 lays some red over the grey, which takes green from 204
        // to roughly 192. That is why this pixel gets a tolerance of 14.
        QImage shown = mStrip->grab().toImage();
        // Transparent end: the tile, white in its top-left square, grey beside it.
        QVERIFY2(near(shown.pixel(2, 4), QColor("#FFFFFF")), qPrintable(describe(shown.pixel(2, 4))));
        // (the colour shows through a little, alpha 15 there)
        QVERIFY2(near(shown.pixel(12, 4), QColor("#CCCCCC"), 14), qPrintable(describe(shown.pixel(12, 4))));
        // The right end is opaque although the colour's own alpha is 100, since the ramp covers
        // the whole alpha range.
        QVERIFY2(near(shown.pixel(205, 8), QColor(200, 0, 0), 3), qPrintable(describe(shown.pixel(205, 8))));
        mStrip->setBackgroundColor1(QColor(0, 0, 255));
        shown = mStrip->grab().toImage();
        QVERIFY2(near(shown.pixel(2, 4), QColor(0, 0, 255), 3), qPrintable(describe(shown.pixel(2, 4))));
        // Another channel hides the tile but keeps its colours for later.
        mStrip->setDisplayChannel(ColorSliderWidget::FirstChannel);
        // Switching away and back must not restore the default white.
        mStrip->setDisplayChannel(ColorSliderWidget::AlphaChannel);
        shown = mStrip->grab().toImage();
        QVERIFY2(near(shown.pixel(2, 4), QColor(0, 0, 255), 3), qPrintable(describe(shown.pixel(2, 4))));
    }

    void handleAndFrameArePainted()
    {
        mStrip->setValue(100); // handle at 200 * 100 / 255 = 78
        QCOMPARE(mStrip->calculateHandlePos(), 78);
        const QImage shown = mStrip->grab().toImage();
        // Unfocused: black and white at alpha 64 over the ramp.
        const QRgb ramp = mStrip->rampImage().pixel(78, 8);
        const QRgb outer = shown.pixel(78, 8);
        // Green and blue are 0 on this ramp, so a dark line can be seen in red alone.
        QVERIFY2(qRed(outer) < qRed(ramp), qPrintable(describe(outer)));
        const QRgb inner = shown.pixel(79, 8);
        // The white line next to it raises green from 0, which the red ramp by itself never does.
        QVERIFY2(qGreen(inner) > qGreen(ramp), qPrintable(describe(inner)));
        // Three pixels right of the handle position the bare ramp is back, which limits how wide
        // the handle may be.
        QVERIFY(near(shown.pixel(81, 8), QColor(mStrip->rampImage().pixel(81, 8))));
    }
};

KORVA_TEST_MAIN(ColorSliderWidgetTest)
#include "tst_colorsliderwidget.moc"
