#ifndef KORVA_TESTMAIN_H
#define KORVA_TESTMAIN_H

#include <QApplication>
#include <QtTest>

namespace korvatest {

// Takes over QT_FATAL_WARNINGS before Qt reads it: call first thing in main.
void holdFatalWarnings();

// QTest::qExec, except that the few warnings the platform plug-ins print on
// their own (not about anything a test does) are dropped by their exact text,
// and a slot named `on_<object>_<signal>` that finds no such object or
// signal fails the test (or, reported while the test object was made, the
// run). Every test program runs its tests through it, whatever its main:
// the link hands each call of QTest::qExec to it.
// Every other warning is logged and, when QT_FATAL_WARNINGS was set, ends the
// run as Qt would. A modal message box that opens while no
// ExpectedMessageBoxes lives fails the test function at once, with its text,
// and is closed, rather than waiting for an answer until ctest gives up.
int exec(QObject* testObject, int argc, char** argv);

// While one lives, the test answers the modal message boxes that open.
class ExpectedMessageBoxes
{
public:
    ExpectedMessageBoxes();
    ~ExpectedMessageBoxes();
    ExpectedMessageBoxes(const ExpectedMessageBoxes&) = delete;
    ExpectedMessageBoxes& operator=(const ExpectedMessageBoxes&) = delete;

    static bool any();
};

// Fails the running test function with what the modal window shows, and
// closes the window: for an answering helper that meets one it has no
// answer for.
void failOnModal(QWidget* modal);

} // namespace korvatest

// The body of the mains below: QTEST_MAIN for widget tests, with the
// platform warnings filtered.
#define KORVA_TEST_RUN(TestObject)                                                                                     \
    korvatest::holdFatalWarnings();                                                                                    \
    QApplication app(argc, argv);                                                                                      \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                                           \
    TestObject tc;                                                                                                     \
    QTEST_SET_MAIN_SOURCE_PATH                                                                                         \
    return korvatest::exec(&tc, argc, argv);

#define KORVA_TEST_MAIN(TestObject)                                                                                    \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        KORVA_TEST_RUN(TestObject)                                                                                     \
    }

// The same for a test program that also serves as a child process of its
// own (korvatest::runChildMode): started with `childArgument` first, it runs
// `child(argc, argv)` instead of the tests.
#define KORVA_TEST_MAIN_WITH_CHILD(TestObject, childArgument, child)                                                   \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        if (argc > 1 && qstrcmp(argv[1], childArgument) == 0)                                                          \
            return child(argc, argv);                                                                                  \
        KORVA_TEST_RUN(TestObject)                                                                                     \
    }

#endif
