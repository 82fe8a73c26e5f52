// The tests' shared main: a slot named for a form object that is not there
// (a widget renamed in a ".ui" file) fails the test that builds the form,
// where Qt itself only prints a warning and the slot never runs. Built
// twice: on the shared main, and on Qt's own QTEST_MAIN
// (tst_testmain_plain), which every test program's link hands to the
// shared main's run.
#include "testmain.h"
#include "testsupport.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

const char ChildVariable[] = "KORVA_TESTMAIN_CHILD";

// A form whose slots are connected by name, as the setup of a ".ui" file
// does: one slot matches its button, the other names a button the form
// does not have (or no longer has).
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(bool renamed)
    {
        auto* button = new QPushButton(this);
        button->setObjectName(renamed ? QStringLiteral("buttonRenamed") : QStringLiteral("buttonApply"));
        auto* other = new QPushButton(this);
        other->setObjectName(QStringLiteral("buttonCancel"));
        QMetaObject::connectSlotsByName(this);
    }

    int applied = 0;

private slots:
    void on_buttonApply_clicked() { ++applied; }
    void on_buttonCancel_clicked() {}
};

bool inChild()
{
    return !qEnvironmentVariableIsEmpty(ChildVariable);
}

} // namespace

class TestMainTest : public QObject
{
    Q_OBJECT

public:
    TestMainTest()
    {
        // Before the test log takes over, as a window made with the test
        // object is.
        if (inChild() && qEnvironmentVariable(ChildVariable) == QLatin1String("renamed early"))
            mEarlyForm.reset(new Form(true));
    }

private slots:
    // Run in the child only: builds the form, its button renamed or not.
    void buildForm()
    {
        if (!inChild())
            QSKIP("built in a child process");
        Form form(qEnvironmentVariable(ChildVariable) == QLatin1String("renamed"));
        if (auto* apply = form.findChild<QPushButton*>(QStringLiteral("buttonApply"))) {
            apply->click();
            QCOMPARE(form.applied, 1);
        }
    }

    void unconnectedSlotFailsTheTest_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("failure");
        QTest::newRow("every slot connected") << QStringLiteral("whole") << QString();
        QTest::newRow("a button renamed") << QStringLiteral("renamed")
                                          << QStringLiteral("FAIL!  : TestMainTest::buildForm() "
                                                            "QMetaObject::connectSlotsByName: No matching signal for "
                                                            "on_buttonApply_clicked()");
        QTest::newRow("renamed, built with the test object")
            << QStringLiteral("renamed early")
            << QStringLiteral("FAIL: a slot named on_<object>_<signal> found no such object or signal (above)");
    }

    void unconnectedSlotFailsTheTest()
    {
        QFETCH(QString, form);
        QFETCH(QString, failure);
        if (inChild())
            QSKIP("the parent of the child process");
        QByteArray output;
        QCOMPARE(korvatest::runInChildProcess("buildForm", ChildVariable, form, &output), failure.isEmpty());
        QVERIFY2(output.contains(failure.toUtf8()), output.constData());
    }

private:
    std::unique_ptr<Form> mEarlyForm;
};

#ifdef KORVA_TEST_PLAIN_MAIN
QTEST_MAIN(TestMainTest)
#else
KORVA_TEST_MAIN(TestMainTest)
#endif

#include "tst_testmain.moc"
