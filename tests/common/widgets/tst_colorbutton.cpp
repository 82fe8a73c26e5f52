#include "widgets/colorbutton.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/widgetfactory.h"

#include <QStyleOptionToolButton>
#include <QtTest>

#include "paintcounter.h"

#include <functional>

using korvadesk::common::widgets::ColorButton;
using korvadesk::common::widgets::ColorPickerDialog;

namespace {

// Runs `step` on the picker dialog as soon as it is open and modal; counts
// the dialogs seen.
class DialogScript : public QObject
{
public:
    explicit DialogScript(std::function<void(ColorPickerDialog*)> step)
        : mStep(std::move(step))
    {
        mTimer.setInterval(5);
        connect(&mTimer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<ColorPickerDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            ++seen;
            mStep(dialog);
        });
        mTimer.start();
    }

    int seen = 0;

private:
    std::function<void(ColorPickerDialog*)> mStep;
    QTimer mTimer;
};

QString describe(QRgb c)
{
    return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

class ColorButtonTest : public QObject
{
    Q_OBJECT

private:
    QWidget* mWindow = nullptr;
    ColorButton* mButton = nullptr;

    QPoint mainPart() const { return QPoint(8, mButton->height() / 2); }
    QPoint arrowPart() const
    {
        QStyleOptionToolButton option;
        option.initFrom(mButton);
        option.features = QStyleOptionToolButton::MenuButtonPopup;
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        return mButton->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, mButton).center();
    }

private slots:
    void init()
    {
        mWindow = new QWidget;
        mButton = korvadesk::common::createColorButton(mWindow);
        mButton->setGeometry(10, 10, 120, 32);
        mWindow->resize(200, 60);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }

    void cleanup()
    {
        delete mWindow;
        mWindow = nullptr;
    }

    void defaults()
    {
        QCOMPARE(mButton->color(), QColor(255, 0, 0, 255));
        QCOMPARE(mButton->minimumHeight(), 32);
        QCOMPARE(mButton->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(mButton->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QVERIFY(mButton->showColorPicker());
        QVERIFY(mButton->isAlphaVisible() && mButton->isColorWheelVisible() && mButton->isRgbVisible());
        QCOMPARE(mButton->backgroundColor2(), QColor("#CCCCCC"));
        QCOMPARE(mButton->colorPresetPopUp()->parent(), mButton);
    }

    void setColorOnlyReportsChanges()
    {
        QSignalSpy spy(mButton, SIGNAL(colorChanged(QColor)));
        PaintCounter paints(mButton);
        mButton->setColor(QColor(255, 0, 0));
        mButton->setColor(QColor());
        QCOMPARE(spy.count(), 0);
        mButton->setColor(QColor(255, 0, 0, 254));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(paints.count, 1);
    }

    void dialogEditsLiveAndCancelRestores_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QList<QColor>>("reported");
        QTest::newRow("edit, cancel") << true << false << QList<QColor>({QColor(0, 0, 255, 255), QColor(255, 0, 0)});
        QTest::newRow("edit, accept") << true << true << QList<QColor>({QColor(0, 0, 255, 255)});
        QTest::newRow("no edit, cancel") << false << false << QList<QColor>();
        QTest::newRow("no edit, accept") << false << true << QList<QColor>();
    }

    void dialogEditsLiveAndCancelRestores()
    {
        QFETCH(bool, edit);
        QFETCH(bool, accept);
        QFETCH(QList<QColor>, reported);
        QSignalSpy spy(mButton, SIGNAL(colorChanged(QColor)));
        QColor seenInDialog;
        QColor referenceInDialog;
        DialogScript script([&](ColorPickerDialog* dialog) {
            seenInDialog = dialog->color();
            referenceInDialog = dialog->referenceColor();
            if (edit) {
                dialog->setColor(QColor(0, 0, 255));
                QCOMPARE(mButton->color(), QColor(0, 0, 255)); // live
            }
            accept ? dialog->accept() : dialog->reject();
        });
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, mainPart());
        QCOMPARE(script.seen, 1);
        QCOMPARE(seenInDialog, QColor(255, 0, 0));
        QCOMPARE(referenceInDialog, QColor(255, 0, 0));
        QCOMPARE(spy.count(), reported.size());
        for (int i = 0; i < reported.size(); ++i)
            QCOMPARE(spy.at(i).at(0).value<QColor>(), reported.at(i));
        QCOMPARE(mButton->color(), accept && edit ? QColor(0, 0, 255) : QColor(255, 0, 0));
        QVERIFY(!mButton->findChild<ColorPickerDialog*>());
    }

    void hiddenSectionsStayHiddenInTheDialog()
    {
        mButton->setColor(QColor(10, 20, 30, 40));
        mButton->hideAlpha();
        mButton->hideHsl();
        bool alpha = true, hsl = true, rgb = false;
        DialogScript script([&](ColorPickerDialog* dialog) {
            alpha = dialog->isAlphaVisible();
            hsl = dialog->isHslVisible();
            rgb = dialog->isRgbVisible();
            dialog->setColor(QColor(50, 60, 70, 40));
            dialog->accept();
        });
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, mainPart());
        QVERIFY(!alpha && !hsl && rgb);
        QCOMPARE(mButton->color(), QColor(50, 60, 70, 40));
        mButton->showAlpha();
        QVERIFY(mButton->isAlphaVisible());
    }

    void arrowOpensTheLibraryEvenWithoutPicker()
    {
        mButton->setShowColorPicker(false);
        DialogScript script([](ColorPickerDialog* dialog) { dialog->reject(); });
        QTest::mouseClick(mButton, Qt::LeftButton, Qt::NoModifier, mainPart());
        QTest::qWait(30);
        QCOMPARE(script.seen, 0);
        QSignalSpy clicks(mButton, SIGNAL(clicked()));
        QTest::mousePress(mButton, Qt::LeftButton, Qt::NoModifier, arrowPart());
        QVERIFY(mButton->colorPresetPopUp()->isVisible());
        QCOMPARE(clicks.count(), 0);
        QTest::mouseRelease(mButton, Qt::LeftButton, Qt::NoModifier, arrowPart());
        QCOMPARE(clicks.count(), 0);
        const QPoint corner = mButton->mapToGlobal(QPoint(0, mButton->height() - 1));
        QCOMPARE(mButton->colorPresetPopUp()->frameGeometry().topLeft(), corner);

        QSignalSpy colors(mButton, SIGNAL(colorChanged(QColor)));
        korvadesk::common::korva::KorvaColor preset;
        preset.setColor(QColor(1, 2, 3, 4));
        mButton->colorPresetPopUp()->close();
        emit mButton->colorPresetPopUp()->colorSelected(preset);
        QCOMPARE(mButton->color(), QColor(1, 2, 3, 4));
        QCOMPARE(colors.count(), 1);
    }

    void swatchShowsTheColourOverTheCheckerboard()
    {
        mButton->setColor(QColor(0, 128, 0));
        const QRect swatch = mButton->swatchRect();
        QCOMPARE(swatch.topLeft(), QPoint(5, 5) + mButton->rect().topLeft());
        QVERIFY(swatch.right() < arrowPart().x());
        QImage shown = mButton->grab().toImage();
        QCOMPARE(shown.pixel(swatch.center()), qRgb(0, 128, 0));
        // Half transparent: the tile starts at the swatch's corner, white first.
        mButton->setColor(QColor(0, 0, 0, 128));
        shown = mButton->grab().toImage();
        const QRgb white = shown.pixel(swatch.topLeft() + QPoint(3, 3));
        const QRgb grey = shown.pixel(swatch.topLeft() + QPoint(11, 3));
        QVERIFY2(qAbs(qRed(white) - 127) <= 2, qPrintable(describe(white)));
        QVERIFY2(qAbs(qRed(grey) - 102) <= 2, qPrintable(describe(grey)));
        mButton->setBackgroundColor1(QColor(0, 0, 255));
        shown = mButton->grab().toImage();
        QVERIFY2(qBlue(shown.pixel(swatch.topLeft() + QPoint(3, 3))) > 120, qPrintable(describe(white)));
    }
};

QTEST_MAIN(ColorButtonTest)
#include "tst_colorbutton.moc"
