/*
 * Tests a widget that pairs a blend mode combo box with an opacity slider and spin box. A new
 * widget is built for each test, and its signals are logged as text, so a test can check which
 * ones came and in what order. Tests drive it through its setters or through the child controls
 * found by object name, then compare the stored value, both opacity controls and the log. Opacity
 * stays stored as a level from 0 to 255 even while the controls show percent, and several expected
 * numbers follow from that rounding.
 */
#include "widgets/blendingoptionswidget.h"
#include "widgets/widgetfactory.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QtTest>

#include "testmain.h"

using korvadesk::common::imageproc::BlendModeEnum;
using korvadesk::common::widgets::BlendingOptionsWidget;
using OpacityUnits = BlendingOptionsWidget::OpacityUnits;

// Receives the widget's signals the way a plug-in does: by signature string.
class BlendReceiver : public QObject
{
    Q_OBJECT

public:
    // Holds one string per received signal, in order of arrival. Tests clear it midway to look at
    // just the signals of the next step.
    QStringList log;

public slots:
    // String-based connections compare parameter types as text, so the unqualified BlendModeEnum
    // here must be spelled as in the SIGNAL and SLOT strings of init(). The using declarations at
    // the top make that spelling compile.
    void onBlendMode(BlendModeEnum mode) { log << QStringLiteral("mode %1").arg(int(mode)); }
    void onOpacity(int opacity) { log << QStringLiteral("opacity %1").arg(opacity); }
    void onChanged() { log << QStringLiteral("changed"); }
    // The number tells the units apart in the log: "units 0" for levels, "units 1" for percent.
    void onUnits(OpacityUnits units) { log << QStringLiteral("units %1").arg(int(units)); }
};

class BlendingOptionsWidgetTest : public QObject
{
    Q_OBJECT

private:
    QWidget* mWindow = nullptr;
    BlendingOptionsWidget* mWidget = nullptr;
    QComboBox* mCombo = nullptr;
    QSlider* mSlider = nullptr;
    QSpinBox* mSpin = nullptr;
    BlendReceiver* mReceiver = nullptr;

private slots:
    // Qt Test calls this before each test function and each data row, so every one starts with an
    // empty log and the widget's default values.
    void init()
    {
        mWindow = new QWidget;
        mWidget = korvadesk::common::createBlendingOptionsWidget(mWindow);
        // cleanup() deletes just the window and relies on this parent link to delete the widget
        // with it.
        QCOMPARE(mWidget->parent(), mWindow);
        // findChild() returns null when the object name or the type does not match, so the
        // pointers are checked together before anything uses them.
        mCombo = mWidget->findChild<QComboBox*>("mComboBlendMode");
        mSlider = mWidget->findChild<QSlider*>("mSliderOpacity");
        mSpin = mWidget->findChild<QSpinBox*>("mSpinOpacity");
        QVERIFY(mCombo && mSlider && mSpin);
        // The receiver has no parent, which is why cleanup() has to delete it separately from the
        // window.
        mReceiver = new BlendReceiver;
        // String-based connects are matched at run time: a misspelt signature still compiles and
        // just yields an invalid connection. Without QVERIFY, the tests that expect an empty log
        // would then pass for the wrong reason.
        QVERIFY(connect(mWidget, SIGNAL(blendModeChanged(BlendModeEnum)), mReceiver, SLOT(onBlendMode(BlendModeEnum))));
        QVERIFY(connect(mWidget, SIGNAL(opacityChanged(int)), mReceiver, SLOT(onOpacity(int))));
        QVERIFY(connect(mWidget, SIGNAL(blendingOptionsChanged()), mReceiver, SLOT(onChanged())));
        QVERIFY(connect(mWidget, SIGNAL(opacityUnitsChanged(OpacityUnits)), mReceiver, SLOT(onUnits(OpacityUnits))));
    }

    void cleanup()
    {
        delete mWindow;
        delete mReceiver;
    }

    void comboRows()
    {
        // An empty string stands for a separator row. There are 5 of them among the 29 rows.
        const QStringList expected = {"Normal",
                                      "",
                                      "Darken",
                                      "Multiply",
                                      "Color Burn",
                                      "Linear Burn (Subtractive)",
                                      "Darker Color",
                                      "",
                                      "Lighten",
                                      "Screen",
                                      "Color Dodge",
                                      "Linear Dodge (Additive)",
                                      "Lighter Color",
                                      "",
                                      "Overlay",
                                      "Soft Light",
                                      "Hard Light",
                                      "Vivid Light",
                                      "Linear Light",
                                      "Pin Light",
                                      "Hard Mix",
                                      "",
                                      "Difference",
                                      "Exclusion",
                                      "",
                                      "Hue",
                                      "Saturation",
                                      "Color",
                                      "Luminosity"};
        QCOMPARE(mCombo->count(), 29);
        QCOMPARE(mCombo->maxVisibleItems(), 29);
        // Counts the rows that carry a mode, so it falls behind the row number by one for each
        // separator passed. Row 11, "Linear Dodge (Additive)", has two separators above it and
        // therefore carries mode 9.
        int mode = 0;
        for (int row = 0; row < 29; ++row) {
            const bool separator = expected.at(row).isEmpty();
            // QComboBox marks the rows made by insertSeparator() with this text under the
            // accessible description role; there is no separate query for them.
            QCOMPARE(mCombo->itemData(row, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"),
                     separator);
            if (separator)
                continue;
            QCOMPARE(mCombo->itemText(row), expected.at(row));
            QCOMPARE(mCombo->itemData(row).toInt(), mode++);
        }
        // 29 rows less 5 separators leave 24 modes, numbered 0 to 23.
        QCOMPARE(mode, 24);
        QCOMPARE(mCombo->currentIndex(), 0);
        QCOMPARE(int(mWidget->blendMode()), 0);
        QCOMPARE(mWidget->opacity(), 255);
        QCOMPARE(mWidget->opacityUnits(), BlendingOptionsWidget::OpacityLevels);
        QCOMPARE(mWidget->findChild<QLabel*>("mLabelBlendMode")->text(), QStringLiteral("Blend Mode:"));
        QCOMPARE(mWidget->findChild<QLabel*>("mLabelOpacity")->text(), QStringLiteral("Opacity:"));
        QCOMPARE(mSpin->minimumWidth(), 50);
    }

    void setBlendMode()
    {
        // 24 and -1 are the nearest values outside the range 0 to 23. Both are ignored rather than
        // clamped: the row stays at 0 and no signal is sent.
        mWidget->setBlendMode(BlendModeEnum(24));
        mWidget->setBlendMode(BlendModeEnum(-1));
        QVERIFY(mReceiver->log.isEmpty());
        QCOMPARE(mCombo->currentIndex(), 0);

        mWidget->setBlendMode(korvadesk::common::imageproc::BlendModeLinearDodge);
        QCOMPARE(mCombo->currentIndex(), 11); // the 12th row
        QCOMPARE(mCombo->currentText(), QStringLiteral("Linear Dodge (Additive)"));
        QCOMPARE(int(mWidget->blendMode()), 9);
        // The specific signal comes before the general one, and the log comparison fixes that
        // order.
        QCOMPARE(mReceiver->log, QStringList({"mode 9", "changed"}));
        // Setting the mode that is already current is silent, so the log keeps its two entries.
        mWidget->setBlendMode(korvadesk::common::imageproc::BlendModeLinearDodge);
        QCOMPARE(mReceiver->log.size(), 2);
    }

    void userPicksABlendMode()
    {
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        // The key events are meant for a combo box that is on screen and has the focus, hence the
        // wait for the window first.
        mCombo->setFocus();
        // Down skips the separator below "Normal".
        QTest::keyClick(mCombo, Qt::Key_Down);
        // Row 1 is a separator, so one key press moves from row 0 to row 2, which holds mode 1.
        QCOMPARE(mCombo->currentIndex(), 2);
        QCOMPARE(mReceiver->log, QStringList({"mode 1", "changed"}));
        QTest::keyClick(mCombo, Qt::Key_End);
        QCOMPARE(int(mWidget->blendMode()), 23);
    }

    void setOpacityIsSilentAndClamped()
    {
        // 255 is already the starting level, while the next call makes a real change. Neither may
        // signal, and the single log check at the end covers all four calls.
        mWidget->setOpacity(255);
        mWidget->setOpacity(100);
        QCOMPARE(mWidget->opacity(), 100);
        QCOMPARE(mSlider->value(), 100);
        QCOMPARE(mSpin->value(), 100);
        // Unlike an invalid blend mode, an opacity out of range is brought to the nearest limit:
        // 300 becomes 255 and -4 becomes 0.
        mWidget->setOpacity(300);
        QCOMPARE(mWidget->opacity(), 255);
        QCOMPARE(mSlider->value(), 255);
        mWidget->setOpacity(-4);
        QCOMPARE(mWidget->opacity(), 0);
        QCOMPARE(mSpin->value(), 0);
        QVERIFY(mReceiver->log.isEmpty());
    }

    void percentUnits()
    {
        mWidget->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
        QCOMPARE(mReceiver->log, QStringList({"units 1"}));
        QCOMPARE(mSlider->maximum(), 100);
        QCOMPARE(mSpin->maximum(), 100);
        QCOMPARE(mSpin->suffix(), QStringLiteral("%"));
        // Level 255 is shown as 100 percent, and the stored level does not change with the units.
        QCOMPARE(mSlider->value(), 100);
        QCOMPARE(mSpin->value(), 100);
        QCOMPARE(mWidget->opacity(), 255);

        // 128 * 100 / 255 is 50.2, shown as 50. Level 1 gives 0.39 and is shown as 0, though the
        // stored level is not zero.
        mWidget->setOpacity(128);
        QCOMPARE(mSpin->value(), 50);
        QCOMPARE(mSlider->value(), 50);
        mWidget->setOpacity(1);
        QCOMPARE(mSpin->value(), 0);

        // Back to levels: the stored level is shown untouched.
        mReceiver->log.clear();
        // 127 is 49.8 percent and shows as 50, which would convert back to 128. Seeing 127 again
        // after the switch proves that the level is not recalculated from the controls.
        mWidget->setOpacity(127);
        mWidget->setOpacityUnits(BlendingOptionsWidget::OpacityLevels);
        // Changing the range and value of the controls must not leak an opacity signal, so the
        // unit change is the sole entry.
        QCOMPARE(mReceiver->log, QStringList({"units 0"}));
        QCOMPARE(mSpin->value(), 127);
        QCOMPARE(mSlider->value(), 127);
        QCOMPARE(mSpin->suffix(), QString());
        QCOMPARE(mSlider->maximum(), 255);

        // Any non-zero unit is percent.
        mReceiver->log.clear();
        mWidget->setOpacityUnits(BlendingOptionsWidget::OpacityUnits(7));
        QCOMPARE(mWidget->opacityUnits(), BlendingOptionsWidget::OpacityPercent);
        mWidget->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
        // 7 is stored as OpacityPercent, so the second call finds nothing to change, and the two
        // calls give one signal.
        QCOMPARE(mReceiver->log, QStringList({"units 1"}));
        QCOMPARE(mSpin->value(), 50);
    }

    void userOpacity_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("level");
        // Percent input is rounded to the nearest level: 50 percent is 127.5 and becomes 128, 1
        // percent is 2.55 and becomes 3.
        QTest::newRow("levels") << 0 << 77 << 77;
        QTest::newRow("percent 50") << 1 << 50 << 128;
        QTest::newRow("percent 1") << 1 << 1 << 3;
        QTest::newRow("percent 0") << 1 << 0 << 0;
    }

    // One user change gives one opacityChanged with the stored level, and
    // the twin control follows.
    void userOpacity()
    {
        QFETCH(int, units);
        QFETCH(int, shown);
        QFETCH(int, level);
        mWidget->setOpacityUnits(BlendingOptionsWidget::OpacityUnits(units));
        // The percent rows have just logged a unit change, which must not count towards the
        // opacity signals compared below.
        mReceiver->log.clear();
        // setValue() on the child control emits valueChanged() just as a drag does, so the widget
        // treats it as a change by the user.
        mSlider->setValue(shown);
        QCOMPARE(mWidget->opacity(), level);
        QCOMPARE(mSpin->value(), shown);
        QCOMPARE(mReceiver->log, QStringList({QStringLiteral("opacity %1").arg(level), "changed"}));

        mReceiver->log.clear();
        mSpin->setValue(shown + 1);
        QCOMPARE(mSlider->value(), shown + 1);
        // Two entries are one opacity and one "changed". If updating the slider were taken for
        // another user change, there would be more.
        QCOMPARE(mReceiver->log.size(), 2);
    }

    void sliderDragAndKeys()
    {
        mWindow->resize(300, 120);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        mSlider->setFocus();
        QTest::keyClick(mSlider, Qt::Key_Left);
        QCOMPARE(mWidget->opacity(), 254);
        QCOMPARE(mSpin->value(), 254);
        QCOMPARE(mReceiver->log, QStringList({"opacity 254", "changed"}));

        mReceiver->log.clear();
        QTest::mouseClick(mSlider, Qt::LeftButton, Qt::NoModifier, QPoint(2, mSlider->height() / 2));
        // How far a click in the groove moves the slider depends on the style, so the test asks
        // just for a lower level.
        QVERIFY(mWidget->opacity() < 254);
        QCOMPARE(mSpin->value(), mWidget->opacity());
        // However many steps the click caused, each must log a pair, so half of the entries are
        // "changed".
        QCOMPARE(mReceiver->log.count("changed"), mReceiver->log.size() / 2);

        mReceiver->log.clear();
        mSpin->setFocus();
        mSpin->selectAll();
        // The value can pass through 2 and 20 on its way to 200, each with its own signals, so
        // just the last two entries are compared.
        QTest::keyClicks(mSpin, QStringLiteral("200"));
        QCOMPARE(mWidget->opacity(), 200);
        QCOMPARE(mSlider->value(), 200);
        QCOMPARE(mReceiver->log.last(), QStringLiteral("changed"));
        QCOMPARE(mReceiver->log.at(mReceiver->log.size() - 2), QStringLiteral("opacity 200"));
    }

    void labelsAndGroups()
    {
        auto* blendLabel = mWidget->findChild<QLabel*>("mLabelBlendMode");
        auto* opacityLabel = mWidget->findChild<QLabel*>("mLabelOpacity");
        // Not shown on screen yet: the visibility is what the owner asked for.
        QVERIFY(mWidget->areLabelsVisible());
        QVERIFY(mWidget->areBlendModeWidgetsVisible());
        QVERIFY(mWidget->areOpacityWidgetsVisible());

        mWidget->hideLabels();
        // Showing a group must not bring back its label while labels are switched off.
        mWidget->showBlendModeWidgets();
        QVERIFY(!blendLabel->isVisibleTo(mWidget));
        mWidget->showLabels();
        QVERIFY(blendLabel->isVisibleTo(mWidget));
        QVERIFY(opacityLabel->isVisibleTo(mWidget));

        mWidget->hideBlendModeWidgets();
        QVERIFY(!mWidget->areBlendModeWidgetsVisible());
        // The reverse case: switching labels on must not reveal the label of a hidden group, while
        // the label of the visible group returns.
        mWidget->showLabels();
        QVERIFY(!blendLabel->isVisibleTo(mWidget));
        QVERIFY(opacityLabel->isVisibleTo(mWidget));

        mWidget->hideOpacityWidgets();
        QVERIFY(!mWidget->areOpacityWidgetsVisible());
        QVERIFY(!mSpin->isVisibleTo(mWidget));
        QVERIFY(!opacityLabel->isVisibleTo(mWidget));
        // Labels are still switched on, so the opacity label comes back together with its group.
        mWidget->showOpacityWidgets();
        QVERIFY(mSpin->isVisibleTo(mWidget));
        QVERIFY(opacityLabel->isVisibleTo(mWidget));

        mWidget->hideLabels();
        QVERIFY(!mWidget->areLabelsVisible());
        auto* main = mWidget->findChild<QVBoxLayout*>("mLayoutMain");
        auto* row = mWidget->findChild<QHBoxLayout*>("mLayoutOpacity");
        // Without labels the layout is tighter: spacing 4 instead of 10, and no left indent on the
        // opacity row instead of 10.
        QCOMPARE(main->spacing(), 4);
        QCOMPARE(row->contentsMargins(), QMargins(0, 0, 0, 0));
        mWidget->showLabels();
        QCOMPARE(main->spacing(), 10);
        QCOMPARE(row->contentsMargins(), QMargins(10, 0, 0, 0));

        // The earlier checks used isVisibleTo(), which works before the window is shown. Here
        // isVisible() confirms the same state on screen, with the blend mode group still hidden.
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        QVERIFY(opacityLabel->isVisible());
        QVERIFY(!blendLabel->isVisible());
    }
};

KORVA_TEST_MAIN(BlendingOptionsWidgetTest)
#include "tst_blendingoptionswidget.moc"
