/*
 * Drives the write-options dialog and its embedded form as a user or a caller would, and checks
 * what they store, show, signal and return. Controls are looked up by object name, so those names
 * are part of what the tests hold fixed. Ticking Encode and editing the password decide together
 * whether OK may accept, and the rows on show set the size of the window. Tests that click,
 * measure or look at what is on screen first open the dialog and wait for its window, while the
 * defaults and plain setters are checked on one that was never opened.
 */
#include "widgets/korvawriteoptionsdialog.h"
#include "widgets/korvawriteoptionswidget.h"
#include "widgets/widgetfactory.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTranslator>
#include <QtTest>

#include "testmain.h"

using korvadesk::common::widgets::KorvaWriteOptionsDialog;
using korvadesk::common::widgets::KorvaWriteOptionsWidget;

namespace {

// Translates every text it is asked for, so that any text that goes
// through translation shows it.
class ShoutingTranslator : public QTranslator
{
public:
    // A translator with no loaded file reports itself empty, and installTranslator() returns false
    // for an empty one. Without this override the QVERIFY around the installation would fail.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        // The context, the disambiguation and the plural number are ignored, so "Compress" becomes
        // "T:Compress" wherever it is asked for.
        return QStringLiteral("T:") + QString::fromUtf8(sourceText);
    }
};

} // namespace

// Qt Test runs each private slot as a separate test. Each one builds its own dialog or form, so
// nothing a test changes reaches the next.
class KorvaWriteOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        KorvaWriteOptionsDialog dialog;
        QVERIFY(dialog.isCompressChecked());
        QVERIFY(!dialog.isEncodeChecked());
        QVERIFY(!dialog.isShowPasswordChecked());
        QCOMPARE(dialog.password(), QStringLiteral("tavik"));
        // The dialog has not been shown, and QWidget::isVisible() is false for the children of an
        // unopened window. These getters must therefore answer whether a row is meant to show, not
        // whether it is on screen.
        QVERIFY(dialog.isCompressVisible());
        QVERIFY(dialog.isEncodeVisible());
        QVERIFY(dialog.isPasswordVisible());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Write Options"));
        QCOMPARE(dialog.objectName(), QStringLiteral("KorvaWriteOptionsDialog"));
        QCOMPARE(dialog.findChild<QCheckBox*>("mCheckCompress")->text(), QStringLiteral("Compress"));
        QCOMPARE(dialog.findChild<QCheckBox*>("mCheckEncode")->text(), QStringLiteral("Encode"));
        QVERIFY(dialog.findChild<QCheckBox*>("mCheckShowPassword")->text().isEmpty());
        QCOMPARE(dialog.findChild<QLineEdit*>("mEditPassword")->echoMode(), QLineEdit::Password);
        auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // With this constraint the layout holds the dialog at its size hint, so the window follows
        // its rows and cannot be resized by hand. The size checks further down rest on it.
        QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
        QVERIFY(dialog.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    void passwordIsNeverTranslated()
    {
        ShoutingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // The dialog has to be built while the translator is installed, as its texts are fetched
        // then. The prefixed texts below prove that the translator was in use, which gives the
        // unprefixed password its meaning.
        KorvaWriteOptionsDialog dialog;
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(dialog.findChild<QCheckBox*>("mCheckCompress")->text(), QStringLiteral("T:Compress"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("T:Write Options"));
        // The default password is part of every coded file's key.
        QCOMPARE(dialog.password(), QStringLiteral("tavik"));
    }

    void showPasswordRevealsTheText()
    {
        KorvaWriteOptionsDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* edit = dialog.findChild<QLineEdit*>("mEditPassword");
        auto* eye = dialog.findChild<QCheckBox*>("mCheckShowPassword");
        QSignalSpy spy(&dialog, SIGNAL(showPasswordChecked(bool)));
        QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, eye->rect().center());
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QVERIFY(dialog.isShowPasswordChecked());
        QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, eye->rect().center());
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // One signal per click, carrying the new state: true when the text is revealed, false when
        // it is hidden again.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
        // Its indicator shows our eye images at 16 x 16.
        QVERIFY(eye->styleSheet().contains(":/misc/eye-off"));
        QVERIFY(eye->styleSheet().contains(":/misc/eye-on"));
        // An image that cannot be loaded has the size 0 x 0, so comparing sizes also proves that
        // the resource exists.
        QCOMPARE(QImage(":/misc/eye-on").size(), QSize(16, 16));
        QCOMPARE(QImage(":/misc/eye-off").size(), QSize(16, 16));
    }

    void encodeDrivesThePasswordRow()
    {
        // Encode starts off although the password row is visible, so the row is not simply tied to
        // the tick at the start. The first click leaves it showing, and the second, which unticks
        // Encode, hides it.
        KorvaWriteOptionsDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* encode = dialog.findChild<QCheckBox*>("mCheckEncode");
        QSignalSpy spy(&dialog, SIGNAL(encodeChecked(bool)));
        // A check box reacts only over its indicator and text, and the middle of a wide one may
        // lie beyond both. Five pixels from the left edge hits the indicator.
        QTest::mouseClick(encode, Qt::LeftButton, Qt::NoModifier, QPoint(5, encode->height() / 2));
        QVERIFY(dialog.isEncodeChecked());
        QVERIFY(dialog.isPasswordVisible());
        QTest::mouseClick(encode, Qt::LeftButton, Qt::NoModifier, QPoint(5, encode->height() / 2));
        QVERIFY(!dialog.isEncodeChecked());
        QVERIFY(!dialog.isPasswordVisible());
        QCOMPARE(spy.count(), 2);
    }

    void signalsFollowEveryChange()
    {
        KorvaWriteOptionsDialog dialog;
        auto* widget = dialog.findChild<KorvaWriteOptionsWidget*>("mWidgetWriteOptions");
        QVERIFY(widget);
        QSignalSpy compressW(widget, SIGNAL(compressChecked(bool)));
        QSignalSpy compressD(&dialog, SIGNAL(compressChecked(bool)));
        QSignalSpy passwordD(&dialog, SIGNAL(passwordChanged(QString)));
        QSignalSpy encodeD(&dialog, SIGNAL(encodeChecked(bool)));

        dialog.setCompressChecked(false);
        dialog.setCompressChecked(false); // no change, no signal
        // The form and the dialog both report the change once: the dialog must neither swallow the
        // form's signal nor repeat it.
        QCOMPARE(compressW.count(), 1);
        QCOMPARE(compressD.count(), 1);
        QCOMPARE(compressD.at(0).at(0).toBool(), false);
        QVERIFY(!dialog.isCompressChecked());

        dialog.setPassword(QStringLiteral("secret"));
        QCOMPARE(passwordD.count(), 1);
        QCOMPARE(passwordD.at(0).at(0).toString(), QStringLiteral("secret"));
        QCOMPARE(dialog.password(), QStringLiteral("secret"));

        auto* edit = dialog.findChild<QLineEdit*>("mEditPassword");
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("ab"));
        // One signal from setPassword(), one from clear() and one for each typed letter: 1 + 1 + 2
        // = 4. The last carries the whole text, not just the letter added.
        QCOMPARE(passwordD.count(), 4);
        QCOMPARE(passwordD.last().at(0).toString(), QStringLiteral("ab"));

        dialog.setEncodeChecked(true);
        QCOMPARE(encodeD.count(), 1);
        QVERIFY(dialog.isEncodeChecked());
    }

    void hidingRows()
    {
        // Without a parent nothing owns the form, so the test deletes it at the end. It is never
        // shown, and the getters have to follow the hide and show calls all the same.
        auto* widget = korvadesk::common::createKorvaWriteOptionsWidget(nullptr);
        widget->hideCompress();
        QVERIFY(!widget->isCompressVisible());
        widget->hideEncode();
        QVERIFY(!widget->isEncodeVisible());
        QVERIFY(!widget->isPasswordVisible()); // it sits inside the Encode row
        // Showing the Encode row again makes room for hiding the password alone, which must leave
        // the row around it visible.
        widget->showEncode();
        widget->hidePassword();
        QVERIFY(widget->isEncodeVisible());
        QVERIFY(!widget->isPasswordVisible());
        widget->showPassword();
        widget->showCompress();
        QVERIFY(widget->isPasswordVisible());
        QVERIFY(widget->isCompressVisible());
        delete widget;
    }

    void hiddenPasswordGivesASmallerFixedDialog()
    {
        // Both dialogs are children of this widget, which deletes them when it goes out of scope.
        QWidget owner;
        owner.setGeometry(150, 120, 500, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        auto* full = korvadesk::common::createKorvaWriteOptionsDialog(&owner);
        QCOMPARE(full->parent(), &owner);
        full->show();
        QVERIFY(QTest::qWaitForWindowExposed(full));
        const QSize fullSize = full->size();
        QCOMPARE(fullSize, full->minimumSize());
        QCOMPARE(fullSize, full->maximumSize());
        // Without stored geometry the dialog stays centred on its owner (up to
        // the frame of 10 pixels across and 40 down that QDialog allows for
        // when it cannot tell the real one).
        const QPoint offset = full->geometry().center() - owner.geometry().center();
        // The bounds are the frame allowance with 2 pixels of rounding added: -10 - 2 = -12 across
        // and -40 - 2 = -42 down. The allowance shifts the dialog up and left, so the positive
        // side has only the 2 pixels.
        QVERIFY2(offset.x() <= 2 && offset.x() >= -12 && offset.y() <= 2 && offset.y() >= -42,
                 qPrintable(QString("%1, %2").arg(offset.x()).arg(offset.y())));
        full->hide();

        auto* small = korvadesk::common::createKorvaWriteOptionsDialog(&owner);
        small->hidePassword();
        // Hiding the row must settle the layout at once. If the size were corrected only after
        // opening, the comparison with this value would fail.
        const QSize settled = small->size(); // known before the window opens
        small->show();
        QVERIFY(QTest::qWaitForWindowExposed(small));
        QVERIFY(!small->isPasswordVisible());
        QVERIFY(small->height() < fullSize.height());
        QCOMPARE(small->size(), settled);
        QCOMPARE(small->size(), small->minimumSize());
    }

    // The window manager cuts a title wider than the window ("Write...tions"):
    // whatever rows show, the dialog leaves room for its title in a bold
    // title-bar font with the window's icon and its minimise and close
    // buttons beside it, each a title bar high.
    void titleHasRoomWhateverRowsShow()
    {
        KorvaWriteOptionsDialog dialog;
        dialog.hidePassword();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* encode = dialog.findChild<QCheckBox*>("mCheckEncode");
        // Worked out afresh at each call from the current font and style. A title 100 pixels wide
        // with a title bar 24 high needs 100 + 3 x 24 = 172.
        const auto needed = [&dialog] {
            QFont bold = dialog.font();
            bold.setBold(true);
            return QFontMetrics(bold).horizontalAdvance(dialog.windowTitle())
                + 3 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
        };
        // Encode is off already, so the first pass measures the form just as hidePassword() left
        // it. The other two measure it after ticking and after unticking.
        for (bool ticked : {false, true, false}) {
            encode->setChecked(ticked);
            QCoreApplication::processEvents();
            QVERIFY2(dialog.width() >= needed(), qPrintable(QString("%1 < %2").arg(dialog.width()).arg(needed())));
            QCOMPARE(dialog.size(), dialog.minimumSize());
        }
    }

    // A font the user asked to code is never written uncoded: while Encode
    // is ticked and the password empty, OK is off, the form says why and
    // accepting is refused.
    void encodeNeedsAPassword()
    {
        KorvaWriteOptionsDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
        auto* note = dialog.findChild<QLabel*>("mLabelPasswordNeeded");
        QVERIFY(ok && note);
        struct Step
        {
            bool encode;
            QString password;
            bool accepted;
        };
        // Refusal is reached from both sides: the third step empties the password while Encode is
        // ticked, the last ticks Encode while the password is already empty. A single space counts
        // as a password, and an empty one is accepted while Encode is off.
        const Step steps[] = {{false, QStringLiteral("tavik"), true},
                              {true, QStringLiteral("tavik"), true},
                              {true, QString(), false},
                              {true, QStringLiteral(" "), true},
                              {false, QString(), true},
                              {true, QString(), false}};
        for (const Step& step : steps) {
            const QString what = QStringLiteral("%1 \"%2\"").arg(step.encode).arg(step.password);
            dialog.setEncodeChecked(step.encode);
            dialog.setPassword(step.password);
            QCoreApplication::processEvents();
            QVERIFY2(ok->isEnabled() == step.accepted, qPrintable(what));
            QVERIFY2(note->isVisible() == !step.accepted, qPrintable(what));
            QCOMPARE(dialog.size(), dialog.minimumSize());
            // Clears the outcome of the step before. Otherwise an Accepted left over from it would
            // make a refused accept() look successful.
            dialog.setResult(QDialog::Rejected);
            dialog.accept();
            QVERIFY2(dialog.result() == (step.accepted ? QDialog::Accepted : QDialog::Rejected), qPrintable(what));
            // A successful accept() hides the dialog, and in a hidden dialog the note could not be
            // visible in the next step.
            dialog.show();
        }
        QVERIFY(note->text().contains(QLatin1String("password")));
    }

    void okAndCancel()
    {
        KorvaWriteOptionsDialog dialog;
        auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
        // exec() blocks until the dialog closes, so the click is queued beforehand and delivered
        // by the event loop that exec() runs. OK is enabled here because Encode is off by default.
        QTimer::singleShot(0, [&] { buttons->button(QDialogButtonBox::Ok)->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QTimer::singleShot(0, [&] { buttons->button(QDialogButtonBox::Cancel)->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
};

// The test class is declared in a source file, so its moc output has to be included here for its
// slots and metadata to be defined.
KORVA_TEST_MAIN(KorvaWriteOptionsTest)
#include "tst_korvawriteoptions.moc"
