/*
 * Checks a spin box whose pop-up holds a slider: how both are set up, where the pop-up opens and
 * how the opening press carries over to the slider. The tests call showPopup directly, then send
 * mouse events straight to the slider and read its value. Positions are compared in global
 * coordinates, with fakeFrame as the allowance for the platform's own window frame.
 */
#include "widgets/spinboxwithslider.h"
#include "widgets/spinboxwithsliderpopup.h"

#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QtTest>

#include "testmain.h"

using korvadesk::common::widgets::SpinBoxWithSlider;
using korvadesk::common::widgets::SpinBoxWithSliderPopUp;

// The offscreen platform gives every window, pop-ups too, a 2-pixel frame
// of its own that shifts the client area.
static int fakeFrame()
{
    // Serves as a tolerance, not a correction: offsets from 0 up to this number pass, so on other
    // platforms the position has to match exactly.
    return QGuiApplication::platformName() == QLatin1String("offscreen") ? 2 : 0;
}

class SpinBoxWithSliderTest : public QObject
{
    Q_OBJECT

private slots:
    void construction()
    {
        SpinBoxWithSlider box(nullptr);
        QVERIFY(box.isEditable());
        QCOMPARE(box.styleSheet(),
                 QStringLiteral("QComboBox::down-arrow {image: "
                                "url(:/misc/right-arrow-indicator);}"));
        // The style sheet text alone does not show that the image exists under that path, so it is
        // loaded here as well.
        QVERIFY(!QImage(":/misc/right-arrow-indicator").isNull());
        SpinBoxWithSliderPopUp* popUp = box.findChild<SpinBoxWithSliderPopUp*>();
        QVERIFY(popUp);
        QCOMPARE(popUp, box.popUp());
        QVERIFY(popUp->windowFlags() & Qt::Popup);
        QCOMPARE(popUp->minimumWidth(), 150);
        QCOMPARE(popUp->minimumHeight(), 20);
        QCOMPARE(popUp->maximumHeight(), 20);
        QCOMPARE(popUp->frameShape(), QFrame::StyledPanel);
        QCOMPARE(popUp->slider()->orientation(), Qt::Horizontal);
        QVERIFY(!popUp->isVisible());
    }

    void narrowBoxOpensARightAlignedSlider()
    {
        QWidget window;
        window.setGeometry(200, 150, 300, 100);
        auto* box = new SpinBoxWithSlider(&window);
        box->setGeometry(120, 30, 100, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSlider* slider = box->popUp()->slider();
        slider->setRange(0, 100);
        slider->setValue(40);

        box->showPopup();
        SpinBoxWithSliderPopUp* popUp = box->popUp();
        QVERIFY(popUp->isVisible());
        QCOMPARE(popUp->size(), QSize(150, 20));
        // The box is narrower than the pop-up's minimum of 150, so the right edges are lined up.
        // With the window's client area at (200, 150), the box's last pixel is (419, 203) and the
        // pop-up is expected at (269, 205).
        const QPoint bottomRight = box->mapToGlobal(QPoint(box->width() - 1, box->height() - 1));
        const QPoint offset = popUp->pos() - QPoint(bottomRight.x() - 150, bottomRight.y() + 2);
        QVERIFY2(offset.x() <= fakeFrame() && offset.y() <= fakeFrame() && offset.x() >= 0 && offset.y() >= 0,
                 qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));

        // The opening press goes on as a drag of the handle.
        QVERIFY(slider->isSliderDown());
        // The press takes hold of the handle where it is; the value must not jump before the
        // pointer moves.
        QCOMPARE(slider->value(), 40);
        QMouseEvent move(QEvent::MouseMove, QPointF(slider->width() - 2, slider->height() / 2), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QVERIFY(slider->value() > 90);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(slider->width() - 2, slider->height() / 2),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &release);
        QVERIFY(!slider->isSliderDown());

        QSignalSpy hidden(popUp, SIGNAL(hidden()));
        popUp->hide();
        QCOMPARE(hidden.count(), 1);
    }

    void popUpStaysOnItsScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        SpinBoxWithSlider box(nullptr);
        // The box is placed 19 pixels past the right edge and leaves 7 rows below it, too few for
        // a pop-up 20 high, so both directions need correcting.
        box.setGeometry(area.right() - 40, area.bottom() - 30, 60, 24);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.showPopup();
        QVERIFY(area.adjusted(0, 0, fakeFrame(), fakeFrame()).contains(box.popUp()->frameGeometry()));
        // No room below: it opens above the box instead.
        QVERIFY(box.popUp()->frameGeometry().bottom() < box.mapToGlobal(QPoint(0, 0)).y());
        box.popUp()->hide();
    }

    void hiddenIsEmittedOnEveryHide()
    {
        // Used without a box, which shows that the signal comes from the pop-up itself.
        SpinBoxWithSliderPopUp popUp(nullptr);
        QSignalSpy hidden(&popUp, SIGNAL(hidden()));
        popUp.show();
        popUp.hide();
        QCOMPARE(hidden.count(), 1);
    }
};

KORVA_TEST_MAIN(SpinBoxWithSliderTest)
#include "tst_spinboxwithslider.moc"
