#ifndef KORVA_TESTMAIN_H
#define KORVA_TESTMAIN_H

#include <QApplication>
#include <QtTest>

namespace korvatest {

// Takes over QT_FATAL_WARNINGS before Qt reads it: call first thing in main.
void holdFatalWarnings();

// QTest::qExec, except that the few warnings the platform plug-ins print on
// their own (not about anything a test does) are dropped by their exact text.
// Every other warning is logged and, when QT_FATAL_WARNINGS was set, ends the
// run as Qt would.
int exec(QObject* testObject, int argc, char** argv);

} // namespace korvatest

// QTEST_MAIN for widget tests, with the platform warnings filtered.
#define KORVA_TEST_MAIN(TestObject)                                                                                    \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        korvatest::holdFatalWarnings();                                                                                \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return korvatest::exec(&tc, argc, argv);                                                                       \
    }

#endif
