/*
 * Types text into the number fields of plug-in editors and checks the value or tooltip that
 * results. The tests open an editor by its plug-in's suffix through EditorFixture, find a field by
 * object name and read it back after the input. The plug-ins are loaded once before the first test
 * and unloaded after the last, so a fixture has to end with its test function. The last test
 * follows the focus with real Tab presses and therefore needs a shown, active window.
 */
#include "editorfixture.h"

#include "testmain.h"
#include "widgets/rotationwidget.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QtTest>

using namespace filterplugintest;

namespace {

// The value a field shows, whichever kind of number it holds.
double valueOf(QAbstractSpinBox* field)
{
    // QSpinBox and QDoubleSpinBox are siblings below QAbstractSpinBox, so the cast yields null for
    // a field with decimals and the second cast takes over. A whole value converts to double
    // without loss, which lets one column of expected values serve both kinds.
    if (auto* whole = qobject_cast<QSpinBox*>(field))
        return whole->value();
    return qobject_cast<QDoubleSpinBox*>(field)->value();
}

} // namespace

// The number fields of the plug-ins' editors, as a user types into them: a
// number beyond the range becomes its nearest end, as in the program's own
// size fields, and the tooltip says the range in the field's unit.
class NumberFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void typedBeyondTheRange_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("distance 1000") << "dropshadow"
                                       << "mSpinDistance"
                                       << "1000" << 500.0;
        QTest::newRow("distance 99999") << "dropshadow"
                                        << "mSpinDistance"
                                        << "99999" << 500.0;
        QTest::newRow("distance within") << "dropshadow"
                                         << "mSpinDistance"
                                         << "321" << 321.0;
        QTest::newRow("angle 400") << "dropshadow"
                                   << "mSpinAngle"
                                   << "400" << 360.0;
        QTest::newRow("shared opacity, percent") << "dropshadow"
                                                 << "mSpinOpacity"
                                                 << "150" << 100.0;
        QTest::newRow("glow size") << "outerglow"
                                   << "mSpinSize"
                                   << "300" << 250.0;
        QTest::newRow("decimals") << "gaussianblur"
                                  << "mSpinRadius"
                                  << "999.5" << 250.0;
        // The minus sign has to be accepted as a keystroke too; -500 then ends at the lower end,
        // -100, not at 0.
        QTest::newRow("below a negative minimum") << "brightnesscontrast"
                                                  << "mSpinBrightness"
                                                  << "-500" << -100.0;
        // A lone 1 may still be the start of a larger number while it is being typed, so it can
        // only become the minimum, 2, once the input is finished.
        QTest::newRow("short of a positive minimum") << "posterize"
                                                     << "mSpinRedPosterize"
                                                     << "1" << 2.0;
        QTest::newRow("plug-in without the shared library") << "alphathreshold"
                                                            << "mSpinAlphaThreshold"
                                                            << "999" << 255.0;
    }
    void typedBeyondTheRange()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, value);
        EditorFixture e(suffix);
        // Looked up by the common base class, because the rows mix whole-number fields and fields
        // with decimals.
        auto* spin = e.child<QAbstractSpinBox>(field);
        QVERIFY(spin);
        typeInto(spin, typed);
        QCOMPARE(valueOf(spin), value);
    }

    // Group separators are read as the field reads them: a number written
    // with them beyond the range becomes its nearest end as well, rather
    // than losing the keystroke that went past it.
    void typedWithGroupSeparators_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("beyond the maximum") << "en_US"
                                            << "20,000" << 10000.0;
        // In German the dot groups digits: this is minus twenty thousand, not minus twenty, which
        // would be within the range and stay as it is.
        QTest::newRow("beyond the minimum") << "de_DE"
                                            << "-20.000" << -10000.0;
        // Dot and comma swap their roles against en_US: the text means 12345.5, beyond the maximum
        // of 10000.
        QTest::newRow("with decimals") << "de_DE"
                                       << "12.345,5" << 10000.0;
        QTest::newRow("within") << "en_US"
                                << "2,500" << 2500.0;
    }
    void typedWithGroupSeparators()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(double, value);
        EditorFixture e(QStringLiteral("stroke"));
        // Prefix "X:" and suffix "px", from -10,000 to 10,000.
        auto* spin = e.child<QDoubleSpinBox>(QStringLiteral("mSpinTranslationX"));
        QVERIFY(spin);
        // The locale comes before the selection and the typing, since it decides which characters
        // the field takes as separators. selectAll leaves prefix and suffix out, so the keys
        // replace the number alone.
        spin->setLocale(QLocale(locale));
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        // Enter makes the field interpret its text and settle on a value; before that the text may
        // still be an unfinished number.
        QTest::keyClick(spin, Qt::Key_Enter);
        QCOMPARE(spin->value(), value);
    }

    // The tooltip names the range in the field's own unit, also after the
    // editor changes the range.
    void tooltipSaysTheRange()
    {
        EditorFixture distance(QStringLiteral("dropshadow"));
        QCOMPARE(distance.child<QSpinBox>("mSpinDistance")->toolTip(),
                 QStringLiteral("From 0 px to 500 px; a smaller number becomes 0 px, a larger one 500 px."));
        EditorFixture hue(QStringLiteral("huesaturation"));
        auto* spin = hue.child<QSpinBox>("mSpinHue");
        QVERIFY(spin->toolTip().startsWith(QStringLiteral("From -180 º to 180 º;")));
        spin->setRange(0, 360);
        // The new range is looked for after a tooltip event, as hovering would cause one.
        // sendEvent delivers it before returning, so the event can live on the stack and the text
        // can be checked at once.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), spin->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(spin, &help);
        QVERIFY(spin->toolTip().startsWith(QStringLiteral("From 0 º to 360 º;")));
    }

    // The angle's dial is a stop of Tab, right before its field.
    void dialIsReachedByTab_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("dropshadow") << "dropshadow";
        QTest::newRow("innershadow") << "innershadow";
        QTest::newRow("satin") << "satin";
    }
    void dialIsReachedByTab()
    {
        QFETCH(QString, suffix);
        EditorFixture e(suffix);
        // Only a visible widget in the active window gets the keyboard focus; without the wait,
        // focusWidget could be null below.
        e.widget->show();
        QVERIFY(QTest::qWaitForWindowActive(e.widget));
        // The focus chain is a ring that also holds labels, containers and hidden widgets, so the
        // walk goes on to the first visible widget that accepts Tab.
        QWidget* stop = e.widget->nextInFocusChain();
        while (!(stop->focusPolicy() & Qt::TabFocus) || !stop->isVisibleTo(e.widget))
            stop = stop->nextInFocusChain();
        stop->setFocus(Qt::TabFocusReason);
        QList<QWidget*> stops;
        // Ends when the focus returns to a widget already recorded, that is after a full round.
        // The limit of 40 stops the loop if the focus never comes back.
        while (stops.size() < 40 && !stops.contains(QApplication::focusWidget())) {
            stops << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const int at = stops.indexOf(e.child<korvadesk::common::widgets::RotationWidget>("mWidgetAngle"));
        QVERIFY(at >= 0);
        // value() gives null beyond the end of the list, so a dial recorded last fails the
        // comparison instead of reading out of bounds.
        QCOMPARE(stops.value(at + 1), e.child<QDoubleSpinBox>("mSpinAngle"));
    }
};

KORVA_TEST_MAIN(NumberFieldsTest)
#include "tst_numberfields.moc"
