/*
 * Drives an affine transformations widget through its setters, its child controls and its menu,
 * and checks both the stored values and the signals reported. A receiver connected to the widget's
 * signals turns each one into a short text line, so one list comparison covers which signals came,
 * with what values and in what order. Every test starts with a new window, widget and receiver and
 * an empty log. Tests with several steps clear the log in between, so that each comparison covers
 * one step. Child controls are found by object name, which makes those names part of what is
 * tested.
 */
#include "widgets/affinetransformationswidget.h"
#include "widgets/rotationwidget.h"
#include "widgets/widgetfactory.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "testmain.h"

using korvadesk::common::widgets::AffineTransformationsWidget;
using korvadesk::common::widgets::RotationWidget;

// Listens by signature string, as the plug-ins do, and keeps the order.
class AffineReceiver : public QObject
{
    Q_OBJECT

public:
    // One entry per signal, in order of arrival. A signal that is missing, repeated or out of
    // order makes the list comparison fail.
    QStringList log;

public slots:
    // arg(double) formats with up to six significant digits and no trailing zeros, so 5.0 is
    // logged as "tx 5" and -7.13 as "-7.13".
    void onTranslationX(double v) { log << QStringLiteral("tx %1").arg(v); }
    void onTranslationY(double v) { log << QStringLiteral("ty %1").arg(v); }
    void onScaleX(double v) { log << QStringLiteral("sx %1").arg(v); }
    void onScaleY(double v) { log << QStringLiteral("sy %1").arg(v); }
    void onShearX(double v) { log << QStringLiteral("hx %1").arg(v); }
    void onShearY(double v) { log << QStringLiteral("hy %1").arg(v); }
    void onTranslation(QPointF p) { log << QStringLiteral("t (%1, %2)").arg(p.x()).arg(p.y()); }
    void onScale(QPointF p) { log << QStringLiteral("s (%1, %2)").arg(p.x()).arg(p.y()); }
    void onShear(QPointF p) { log << QStringLiteral("h (%1, %2)").arg(p.x()).arg(p.y()); }
    void onRotation(double v) { log << QStringLiteral("r %1").arg(v); }
    void onOrder(int o) { log << QStringLiteral("o %1").arg(o); }
};

// The fixture and its tests. The helpers read the state of the widget from its child objects, and
// the tests compare that with what the getters return and what the receiver logged.
class AffineTransformationsWidgetTest : public QObject
{
    Q_OBJECT

private:
    QWidget* mWindow = nullptr;
    // Child of mWindow, which deletes it.
    AffineTransformationsWidget* mWidget = nullptr;
    // Has no parent, so cleanup() must delete it separately.
    AffineReceiver* mReceiver = nullptr;

    // Finds a child by type and object name. A missing child aborts the run through qFatal instead
    // of returning null, so callers use the result unchecked.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = mWidget->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    // Reads the order of the buttons from the layout itself, not from the getter. mid(7) drops the
    // "mButton" prefix: "mButtonShear" becomes "Shear". Each layout item must be a widget, since
    // widget() is null for a spacer or a nested layout.
    QStringList buttonOrder() const
    {
        auto* layout = mWidget->findChild<QHBoxLayout*>("mLayoutTransformationsOrder");
        QStringList names;
        for (int i = 0; i < layout->count(); ++i)
            names << layout->itemAt(i)->widget()->objectName().mid(7);
        return names;
    }

    QStringList visibleGroups() const
    {
        // isVisibleTo() asks whether the group would show if mWidget did, so the answer doesn't
        // depend on the window being on screen. mid(10) drops "mContainer". The names come in the
        // fixed order of the loop, whatever the order of the buttons.
        QStringList names;
        for (const char* name : {"mContainerTranslation", "mContainerScale", "mContainerShear", "mContainerRotation"}) {
            if (mWidget->findChild<QWidget*>(QLatin1String(name))->isVisibleTo(mWidget))
                names << QLatin1String(name).mid(10);
        }
        return names;
    }

private slots:
    // QtTest calls this before each test function and again before each data row, so no state
    // carries over between rows.
    void init()
    {
        mWindow = new QWidget;
        mWidget = korvadesk::common::createAffineTransformationsWidget(mWindow);
        QCOMPARE(mWidget->parent(), mWindow);
        mReceiver = new AffineReceiver;
        // SIGNAL and SLOT produce strings that are matched only at run time. A renamed signal or a
        // changed parameter type still compiles, and shows only as a failed connect.
        const struct
        {
            const char* signal;
            const char* slot;
        } pairs[] = {
            {SIGNAL(translationXChanged(double)), SLOT(onTranslationX(double))},
            {SIGNAL(translationYChanged(double)), SLOT(onTranslationY(double))},
            {SIGNAL(scaleXChanged(double)), SLOT(onScaleX(double))},
            {SIGNAL(scaleYChanged(double)), SLOT(onScaleY(double))},
            {SIGNAL(shearXChanged(double)), SLOT(onShearX(double))},
            {SIGNAL(shearYChanged(double)), SLOT(onShearY(double))},
            {SIGNAL(translationChanged(QPointF)), SLOT(onTranslation(QPointF))},
            {SIGNAL(scaleChanged(QPointF)), SLOT(onScale(QPointF))},
            {SIGNAL(shearChanged(QPointF)), SLOT(onShear(QPointF))},
            {SIGNAL(rotationChanged(double)), SLOT(onRotation(double))},
            {SIGNAL(transformationsOrderChanged(int)), SLOT(onOrder(int))},
        };
        for (const auto& pair : pairs)
            QVERIFY(connect(mWidget, pair.signal, mReceiver, pair.slot));
        mWindow->resize(300, 200);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }

    void cleanup()
    {
        delete mWindow;
        delete mReceiver;
    }

    void construction()
    {
        QCOMPARE(mWidget->translation(), QPointF(0, 0));
        QCOMPARE(mWidget->scale(), QPointF(100, 100));
        QCOMPARE(mWidget->shear(), QPointF(0, 0));
        QCOMPARE(mWidget->rotation(), 0.0);
        QCOMPARE(mWidget->transformationsOrder(), 0);
        // Only the first group is open at the start. Tests that use the controls of another group
        // click its button first.
        QCOMPARE(visibleGroups(), QStringList({"Translation"}));
        QCOMPARE(buttonOrder(), QStringList({"Translation", "Scale", "Shear", "Rotation"}));
        auto* translation = child<QPushButton>("mButtonTranslation");
        QVERIFY(translation->isChecked() && translation->isFlat() && translation->autoExclusive());
        QCOMPARE(translation->size(), QSize(24, 24));
        QCOMPARE(translation->iconSize(), QSize(24, 24));
        QCOMPARE(translation->toolTip(), QStringLiteral("Translation"));
        QCOMPARE(translation->accessibleName(), QStringLiteral("Translation"));
        QVERIFY(translation->text().isEmpty()); // the icon shows alone
        QCOMPARE(child<QPushButton>("mButtonShear")->toolTip(), QStringLiteral("Shear"));
        QVERIFY(!translation->icon().isNull());
        auto* spin = child<QDoubleSpinBox>("mSpinScaleY");
        QCOMPARE(spin->prefix(), QStringLiteral("Y: "));
        QCOMPARE(spin->suffix(), QStringLiteral("%"));
        QCOMPARE(spin->minimum(), -10000.0);
        QCOMPARE(spin->value(), 100.0);
        QCOMPARE(child<QDoubleSpinBox>("mSpinTranslationX")->suffix(), QStringLiteral("px"));
        // The suffix is not ASCII, so it is decoded explicitly as UTF-8.
        QCOMPARE(child<QDoubleSpinBox>("mSpinRotation")->suffix(), QString::fromUtf8("º"));
        QCOMPARE(child<RotationWidget>("mRotationWidget")->focusPolicy(), Qt::StrongFocus);

        auto* menu = child<QPushButton>("mButtonChangeOrder")->menu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 6);
        QCOMPARE(menu->actions().at(3)->text(), QStringLiteral("Rotation, Scale, Shear"));
        // The action's data holds the order number. Here it equals the position in the menu, which
        // orderOutOfRangeAndMenu() relies on when it triggers action 3.
        QCOMPARE(menu->actions().at(3)->data().toInt(), 3);
    }

    // Each click must open one group and close the one before, so the list of visible groups
    // always has a single name.
    void groupButtons()
    {
        QTest::mouseClick(child<QPushButton>("mButtonRotation"), Qt::LeftButton);
        QCOMPARE(visibleGroups(), QStringList({"Rotation"}));
        QVERIFY(child<QPushButton>("mButtonRotation")->isChecked());
        QVERIFY(!child<QPushButton>("mButtonTranslation")->isChecked());
        QTest::mouseClick(child<QPushButton>("mButtonShear"), Qt::LeftButton);
        QCOMPARE(visibleGroups(), QStringList({"Shear"}));
        QTest::mouseClick(child<QPushButton>("mButtonScale"), Qt::LeftButton);
        QCOMPARE(visibleGroups(), QStringList({"Scale"}));
        QTest::mouseClick(child<QPushButton>("mButtonTranslation"), Qt::LeftButton);
        QCOMPARE(visibleGroups(), QStringList({"Translation"}));
    }

    // Translation stays first, and the other three take all 3! = 6 arrangements, numbered 0 to 5.
    void transformationsOrder_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("0") << 0 << QStringList({"Translation", "Scale", "Shear", "Rotation"});
        QTest::newRow("1") << 1 << QStringList({"Translation", "Shear", "Scale", "Rotation"});
        QTest::newRow("2") << 2 << QStringList({"Translation", "Scale", "Rotation", "Shear"});
        QTest::newRow("3") << 3 << QStringList({"Translation", "Rotation", "Scale", "Shear"});
        QTest::newRow("4") << 4 << QStringList({"Translation", "Shear", "Rotation", "Scale"});
        QTest::newRow("5") << 5 << QStringList({"Translation", "Rotation", "Shear", "Scale"});
    }

    void transformationsOrder()
    {
        QFETCH(int, order);
        QFETCH(QStringList, buttons);
        // Start from a different order, so that the next call really moves buttons. 5 - order
        // never equals order for a whole number; row 0 goes to 5 first and then back to 0.
        mWidget->setTransformationsOrder(5 - order);
        mWidget->setTransformationsOrder(order);
        QCOMPARE(buttonOrder(), buttons);
        QCOMPARE(mWidget->transformationsOrder(), order);
        mWidget->setTransformationsOrder(order); // reported again
        QCOMPARE(mReceiver->log,
                 QStringList({QStringLiteral("o %1").arg(5 - order), QStringLiteral("o %1").arg(order),
                              QStringLiteral("o %1").arg(order)}));
        // Reordering the buttons must not switch the open group.
        QCOMPARE(visibleGroups(), QStringList({"Translation"}));
    }

    void orderOutOfRangeAndMenu()
    {
        // 6 and -1 lie just outside the valid range 0 to 5. Both are ignored: no signal, and the
        // order stays 0.
        mWidget->setTransformationsOrder(6);
        mWidget->setTransformationsOrder(-1);
        QVERIFY(mReceiver->log.isEmpty());
        QCOMPARE(mWidget->transformationsOrder(), 0);
        child<QPushButton>("mButtonChangeOrder")->menu()->actions().at(3)->trigger();
        QCOMPARE(mReceiver->log, QStringList({"o 3"}));
        QCOMPARE(buttonOrder(), QStringList({"Translation", "Rotation", "Scale", "Shear"}));
    }

    void pointSetters()
    {
        mWidget->setTranslation(QPointF(5, 0));
        // A point setter reports both coordinates and then the point, even if only one changed: y
        // was already 0 and "ty 0" is still logged.
        QCOMPARE(mReceiver->log, QStringList({"tx 5", "ty 0", "t (5, 0)"}));
        QCOMPARE(child<QDoubleSpinBox>("mSpinTranslationX")->value(), 5.0);
        mReceiver->log.clear();
        // At two decimals these are still 5 and 0, so nothing counts as changed and nothing is
        // reported.
        mWidget->setTranslation(QPointF(5 + 1e-13, 1e-13));
        QVERIFY(mReceiver->log.isEmpty());

        mWidget->setShear(QPointF(0, -20));
        QCOMPARE(mReceiver->log, QStringList({"hx 0", "hy -20", "h (0, -20)"}));
        QCOMPARE(mWidget->shear(), QPointF(0, -20));
    }

    // What a point setter stores and reports is what the spin boxes can
    // hold: two decimals, within their range.
    void pointSettersReportTheStoredValue_data()
    {
        QTest::addColumn<QPointF>("given");
        QTest::addColumn<QPointF>("stored");
        QTest::newRow("decimals") << QPointF(12.3456, 50.001) << QPointF(12.35, 50);
        // Both coordinates are clamped, one at each end: 20000 to 10000 and -30000 to -10000.
        QTest::newRow("range") << QPointF(20000, -30000) << QPointF(10000, -10000);
    }

    void pointSettersReportTheStoredValue()
    {
        QFETCH(QPointF, given);
        QFETCH(QPointF, stored);
        mWidget->setScale(given);
        QCOMPARE(mWidget->scale(), stored);
        QCOMPARE(child<QDoubleSpinBox>("mSpinScaleX")->value(), stored.x());
        QCOMPARE(child<QDoubleSpinBox>("mSpinScaleY")->value(), stored.y());
        QCOMPARE(mReceiver->log,
                 QStringList({QStringLiteral("sx %1").arg(stored.x()), QStringLiteral("sy %1").arg(stored.y()),
                              QStringLiteral("s (%1, %2)").arg(stored.x()).arg(stored.y())}));
        mReceiver->log.clear();
        // The same input again must stay silent. A comparison of the raw 12.3456 with the stored
        // 12.35 would see a change each time.
        mWidget->setScale(given);
        QVERIFY(mReceiver->log.isEmpty());
    }

    void singleCoordinates()
    {
        mWidget->setScaleX(100); // unchanged
        QVERIFY(mReceiver->log.isEmpty());
        // -7.125 is exact in binary and so a true tie at two decimals; it goes away from zero to
        // -7.13.
        mWidget->setTranslationY(-7.125);
        QCOMPARE(mWidget->translationY(), -7.13);
        // Unlike a point setter, a single coordinate reports only itself and then the point.
        QCOMPARE(mReceiver->log, QStringList({"ty -7.13", "t (0, -7.13)"}));

        mReceiver->log.clear();
        auto* spin = child<QDoubleSpinBox>("mSpinScaleX");
        spin->setValue(50);
        QCOMPARE(mReceiver->log, QStringList({"sx 50", "s (50, 100)"}));

        // The user steps the spin box down with the keyboard.
        mReceiver->log.clear();
        // The scale group starts hidden, and a hidden widget can't take the keyboard focus.
        QTest::mouseClick(child<QPushButton>("mButtonScale"), Qt::LeftButton);
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(mWidget->scaleX(), 49.0);
        QCOMPARE(mReceiver->log, QStringList({"sx 49", "s (49, 100)"}));
        mWidget->setShearX(3);
        mWidget->setShearY(4);
        QCOMPARE(mWidget->shear(), QPointF(3, 4));
    }

    void rotation()
    {
        auto* dial = child<RotationWidget>("mRotationWidget");
        auto* spin = child<QDoubleSpinBox>("mSpinRotation");
        // Angles wrap into one turn: -90 + 360 = 270. The dial and the spin box both change, yet
        // the rotation is reported once.
        mWidget->setRotation(-90);
        QCOMPARE(dial->angle(), 270.0);
        QCOMPARE(spin->value(), 270.0);
        QCOMPARE(mWidget->rotation(), 270.0);
        QCOMPARE(mReceiver->log, QStringList({"r 270"}));

        // 360 typed into the spin box is the dial's 0, reported once.
        mReceiver->log.clear();
        // The spin box accepts 360 and is then set back to 0 itself. That second change must not
        // produce another report.
        spin->setValue(360);
        QCOMPARE(mWidget->rotation(), 0.0);
        QCOMPARE(dial->angle(), 0.0);
        QCOMPARE(spin->value(), 0.0);
        QCOMPARE(mReceiver->log, QStringList({"r 0"}));

        mReceiver->log.clear();
        spin->setValue(45.5);
        QCOMPARE(dial->angle(), 45.5);
        QCOMPARE(mReceiver->log, QStringList({"r 45.5"}));

        // Dragging the dial.
        mReceiver->log.clear();
        QTest::mouseClick(child<QPushButton>("mButtonRotation"), Qt::LeftButton);
        QVERIFY(dial->isVisible());
        const QPoint centre(dial->width() / 2, dial->height() / 2);
        // Widget y grows downwards, so (0, -10) is ten pixels above the centre, which the dial
        // reads as 90 degrees.
        QTest::mouseClick(dial, Qt::LeftButton, Qt::NoModifier, centre + QPoint(0, -10));
        // An angle worked out from a mouse position may miss 90 by a rounding error, hence the
        // tolerance. The spin box holds a rounded value and can be compared directly.
        QVERIFY(std::fabs(mWidget->rotation() - 90.0) < 1e-6);
        QCOMPARE(spin->value(), 90.0);
        QCOMPARE(mReceiver->log.size(), 1);

        // Keys on the focused dial.
        mReceiver->log.clear();
        // Setting the dial directly also goes through the widget and is logged as "r 10". The Down
        // key then takes off one degree, giving "r 9".
        dial->setAngle(10);
        dial->setFocus();
        QTest::keyClick(dial, Qt::Key_Down);
        QCOMPARE(mWidget->rotation(), 9.0);
        QCOMPARE(spin->value(), 9.0);
        QCOMPARE(mReceiver->log, QStringList({"r 10", "r 9"}));
    }
};

// The .moc include that follows is needed because the Q_OBJECT classes are declared in a source
// file, not in a header.
KORVA_TEST_MAIN(AffineTransformationsWidgetTest)
#include "tst_affinetransformationswidget.moc"
