/*
 * Tests the decision and its effect separately. The table asks isWindowTreeRaceWarning() about
 * single messages; the last test then installs the filter on top of a recording handler and sends
 * real log messages through both.
 */
#include "platform/windowtreeracefilter.h"

#include <QtTest>

// Only the line of the window-tree walk is dropped: an error of another
// request, another error code or another category still reaches the user.
class WindowTreeRaceFilterTest : public QObject
{
    Q_OBJECT

private slots:
    void dropsOnlyTheWalksLine_data()
    {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dropped");
        // The cases below differ from this one in the category, the request or the error code, one
        // at a time, so each shows that its part is really compared.
        const QString walk = QStringLiteral("QXcbConnection: XCB error: 3 (BadWindow), sequence: 903, resource id: "
                                            "2125889, major code: 40 (TranslateCoords), minor code: 0");
        QTest::newRow("the walk") << QByteArray("qt.qpa.xcb") << walk << true;
        QTest::newRow("another category") << QByteArray("default") << walk << false;
        QTest::newRow("another request")
            << QByteArray("qt.qpa.xcb")
            << QStringLiteral("QXcbConnection: XCB error: 3 (BadWindow), sequence: 12, resource id: 4194310, "
                              "major code: 18 (ChangeProperty), minor code: 0")
            << false;
        QTest::newRow("another error")
            << QByteArray("qt.qpa.xcb")
            << QStringLiteral("QXcbConnection: XCB error: 9 (BadDrawable), sequence: 1127, resource id: 4194310, "
                              "major code: 40 (TranslateCoords), minor code: 0")
            << false;
    }

    void dropsOnlyTheWalksLine()
    {
        QFETCH(QByteArray, category);
        QFETCH(QString, message);
        QFETCH(bool, dropped);
        QCOMPARE(isWindowTreeRaceWarning(category.constData(), message), dropped);
        // A log context may carry no category. That must be accepted and must not count as a
        // match, even with the walk's own text.
        QVERIFY(!isWindowTreeRaceWarning(nullptr, message));
    }

    // Installed, it passes every other message on to the handler before it,
    // once, also when it is installed twice.
    void othersReachThePreviousHandler()
    {
        // A message handler is a plain function pointer, so the lambda cannot capture anything. A
        // static list is reachable without a capture.
        static QStringList seen;
        const QtMessageHandler testHandler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { seen << message; });
        dropWindowTreeRaceWarnings();
        // If the second call stored the filter as its own predecessor, a message passed on would
        // come back to it without end.
        dropWindowTreeRaceWarnings();
        const QLoggingCategory xcb("qt.qpa.xcb");
        // Sequence and resource id differ from those in the table above, yet this line has to be
        // dropped too: the two numbers change from one error to the next.
        qCWarning(xcb,
                  "QXcbConnection: XCB error: 3 (BadWindow), sequence: 1, resource id: 2, major code: 40 "
                  "(TranslateCoords), minor code: 0");
        qCWarning(xcb,
                  "QXcbConnection: XCB error: 3 (BadWindow), sequence: 1, resource id: 2, major code: 18 "
                  "(ChangeProperty), minor code: 0");
        qWarning("kept");
        // The original handler returns before the checks, because a failing check leaves the
        // function and would keep the recording one installed.
        qInstallMessageHandler(testHandler);
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen.first().contains(QLatin1String("ChangeProperty")));
        QCOMPARE(seen.last(), QStringLiteral("kept"));
    }
};

QTEST_MAIN(WindowTreeRaceFilterTest)
#include "tst_windowtreeracefilter.moc"
