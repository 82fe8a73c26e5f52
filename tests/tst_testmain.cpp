// The tests' shared main: a slot named for a form object that is not there
// (a widget renamed in a ".ui" file) fails the test that builds the form,
// where Qt itself only prints a warning and the slot never runs.
#include "testmain.h"
#include "testsupport.h"

#include <QPushButton>
#include <QtTest>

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
        QTest::addColumn<bool>("passes");
        QTest::newRow("every slot connected") << QStringLiteral("whole") << true;
        QTest::newRow("a button renamed") << QStringLiteral("renamed") << false;
    }

    void unconnectedSlotFailsTheTest()
    {
        QFETCH(QString, form);
        QFETCH(bool, passes);
        if (inChild())
            QSKIP("the parent of the child process");
        QByteArray output;
        QCOMPARE(korvatest::runInChildProcess("buildForm", ChildVariable, form, &output), passes);
        if (!passes) {
            QVERIFY2(output.contains("FAIL!  : TestMainTest::buildForm() QMetaObject::connectSlotsByName: No "
                                     "matching signal for on_buttonApply_clicked()"),
                     output.constData());
        }
    }
};

KORVA_TEST_MAIN(TestMainTest)

#include "tst_testmain.moc"
