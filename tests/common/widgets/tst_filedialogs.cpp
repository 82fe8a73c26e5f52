/*
 * Drives askForFiles through the dialogs it opens and checks the suffix a typed name gets, the
 * question before a file is replaced and the folder remembered for a kind. The handlers made by
 * typeName, reply and noteFolder go to ask as a list, which hands them to a ModalAnswerer and then
 * blocks in askForFiles while the dialogs come up, so the order of the list is the expected order
 * of the dialogs. What lasts from one run to the next is checked in child processes that execute
 * foldersPhase.
 */
#include "misc/configurationmanager.h"
#include "misc/lastfolders.h"
#include "widgets/filedialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include "modalanswerer.h"
#include "testmain.h"
#include "testsupport.h"

using korvadesk::common::misc::FileKind;
using korvadesk::common::widgets::askForFiles;
using korvadesk::common::widgets::FileAnswer;
using korvadesk::common::widgets::FileQuestion;
using modalanswers::ModalAnswerer;

namespace {

constexpr FileKind Fonts{"fonts"};
constexpr FileKind Templates{"templates"};
// No test remembers a folder for this kind, which is why foldersPhase can expect the home folder
// for it.
constexpr FileKind Palettes{"palettes"};
constexpr FileKind Gradients{"gradient presets"};

const char GradientFilter[]
    = "Korva Gradients (*.krxgrd);;Gimp Gradients (Zipped) (*.ggr.zip);;Photoshop Gradients (*.grd);;All Files (*)";

// Types `name` into the dialog in `folder` under the filter entry `entry`
// (the first when empty) and accepts.
ModalAnswerer::Handler typeName(const QString& folder, const QString& name, const QString& entry = QString())
{
    // Captures by value, because the handler runs after typeName has returned.
    return [=](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        if (!entry.isEmpty())
            files->selectNameFilter(entry);
        files->setDirectory(folder);
        // This is the object name of the name field in Qt's own dialog, so the lookup depends on
        // that dialog being used and not the platform's.
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        // Queued, so that the dialog accepts after this handler has returned. Accepting can open
        // the replace question and wait for its answer, which would otherwise happen inside the
        // handler.
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    };
}

// The box's text is stored before the click closes it. `text` is written while the dialogs run, so
// it must outlive the call to ask.
ModalAnswerer::Handler reply(QMessageBox::StandardButton button, QString* text)
{
    return [=](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        *text = box->text();
        box->button(button)->click();
    };
}

ModalAnswerer::Handler noteFolder(QString* folder)
{
    return [=](QDialog* dialog) {
        *folder = qobject_cast<QFileDialog*>(dialog)->directory().canonicalPath();
        // Rejecting leaves the question with an empty answer, so noting a folder chooses nothing.
        dialog->reject();
    };
}

// Asks once, answering the dialogs that open in order; every answer must be used.
FileAnswer ask(const FileQuestion& question, QList<ModalAnswerer::Handler> answers)
{
    ModalAnswerer answerer(std::move(answers));
    const FileAnswer result = askForFiles(nullptr, question);
    // QVERIFY returns without a value when it fails, which a function returning FileAnswer cannot
    // do, so it sits in a lambda. A failure is still recorded against the running test, and the
    // answer is returned all the same.
    [&] { QVERIFY(answerer.done()); }();
    return result;
}

} // namespace

class FileDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("KorvaDesk.FntGenerator")); }

    // The suffix a name typed without one gets follows the chosen entry; an
    // entry without a suffix of its own gives the question's. A folder
    // whose name holds a dot changes nothing.
    void typedNameGetsTheChosenEntrysSuffix_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first entry") << "plain"
                                     << "g" << QString() << "g.krxgrd";
        // Both parts of the suffix must arrive: taking only what follows the last dot would give
        // g.zip.
        QTest::newRow("two-part suffix") << "plain"
                                         << "g"
                                         << "Gimp Gradients (Zipped) (*.ggr.zip)"
                                         << "g.ggr.zip";
        QTest::newRow("other entry") << "plain"
                                     << "g"
                                     << "Photoshop Gradients (*.grd)"
                                     << "g.grd";
        // The pattern * names no suffix, so the one given with the question is used.
        QTest::newRow("all files") << "plain"
                                   << "g"
                                   << "All Files (*)"
                                   << "g.krxgrd";
        // A name that has a suffix is left alone even when the entry asks for another; it does not
        // become g.txt.grd.
        QTest::newRow("typed suffix kept") << "plain"
                                           << "g.txt"
                                           << "Photoshop Gradients (*.grd)"
                                           << "g.txt";
        // Looking for a dot in the whole path would find the one in presets.old and take the name
        // g for complete.
        QTest::newRow("folder with a dot") << "presets.old"
                                           << "g" << QString() << "g.krxgrd";
        QTest::newRow("dot folder, other entry") << "presets.old"
                                                 << "g"
                                                 << "Photoshop Gradients (*.grd)"
                                                 << "g.grd";
    }

    void typedNameGetsTheChosenEntrysSuffix()
    {
        QFETCH(QString, folder);
        QFETCH(QString, typed);
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(folder);
        QVERIFY(QDir().mkpath(path));
        const FileAnswer answer
            = ask({FileQuestion::Save, Gradients, QLatin1String(GradientFilter), QStringLiteral("krxgrd")},
                  {typeName(path, typed, entry)});
        QCOMPARE(QFileInfo(answer.path()).fileName(), expected);
        // Both sides are made canonical, since the temporary folder may itself be reached through
        // a link.
        QCOMPARE(QFileInfo(answer.path()).dir().canonicalPath(), QDir(path).canonicalPath());
        if (!entry.isEmpty())
            QCOMPARE(answer.filter, entry);
    }

    // A name completed by the program is not written over without asking,
    // as the dialog asks for a name typed in full: No goes back to the
    // dialog, Yes takes the name. A completed name that is free asks nothing.
    void completedNameAsksBeforeReplacing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("fonts.2024"));
        QVERIFY(QDir().mkpath(folder));
        const QString existing = QDir(folder).filePath(QStringLiteral("game.fnt"));
        QVERIFY(korvatest::writeFile(existing, "the font from before"));
        const FileQuestion question(FileQuestion::Save, Fonts,
                                    QStringLiteral("Korva Bitmap Fonts (*.fnt);;All files (*)"), QStringLiteral("fnt"));

        QString asked;
        QString dialogAgain;
        // Three dialogs in turn: the name is completed to game.fnt, the replacement is declined,
        // and the file dialog opens again. noteFolder rejects that one, which is why the answer is
        // empty.
        FileAnswer answer
            = ask(question,
                  {typeName(folder, QStringLiteral("game")), reply(QMessageBox::No, &asked), noteFolder(&dialogAgain)});
        QVERIFY(answer.isEmpty());
        QCOMPARE(asked, QStringLiteral("game.fnt already exists.\nDo you want to replace it?"));
        QCOMPARE(dialogAgain, QDir(folder).canonicalPath());

        // Without clearing, the text left from the first question would satisfy the check that the
        // second one was asked.
        asked.clear();
        answer = ask(question, {typeName(folder, QStringLiteral("game")), reply(QMessageBox::Yes, &asked)});
        QCOMPARE(answer.path(), QDir(folder).canonicalPath() + QStringLiteral("/game.fnt"));
        QVERIFY(!asked.isEmpty());

        answer = ask(question, {typeName(folder, QStringLiteral("other"))});
        QCOMPARE(QFileInfo(answer.path()).fileName(), QStringLiteral("other.fnt"));
        // Even after Yes the old content is there: askForFiles only returns a path, and writing is
        // left to its caller.
        QCOMPARE(korvatest::readFile(existing), QByteArray("the font from before"));
    }

    // After No the dialog comes back where the declined name is, with the
    // name as typed, wherever it opened: for a name the program completed
    // and for one typed with its suffix. Nothing was read or written, so the
    // kind's folder stays the one before.
    void declinedNameComesBackInItsFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("completed") << "a";
        QTest::newRow("typed in full") << "a.fnt";
    }

    void declinedNameComesBackInItsFolder()
    {
        QFETCH(QString, typed);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        const QString folder = dir.filePath(QStringLiteral("my.fonts"));
        QVERIFY(QDir().mkpath(out) && QDir().mkpath(folder));
        const QString existing = QDir(folder).filePath(QStringLiteral("a.fnt"));
        QVERIFY(korvatest::writeFile(existing, "the font from before"));
        // Takes the path of a file and keeps its folder; old.fnt itself need not exist. The dialog
        // then opens in `out`, away from the declined name, so that coming back to `folder` can be
        // told from merely opening again where it started.
        korvadesk::common::misc::rememberFolder(Fonts, QDir(out).filePath(QStringLiteral("old.fnt")));
        const FileQuestion question(FileQuestion::Save, Fonts,
                                    QStringLiteral("Korva Bitmap Fonts (*.fnt);;All files (*)"), QStringLiteral("fnt"));

        QString opened, asked, again, name;
        const FileAnswer answer = ask(question,
                                      {[&](QDialog* dialog) {
                                           // Noted first, because choosing the file may take the
                                           // dialog to another folder.
                                           opened = qobject_cast<QFileDialog*>(dialog)->directory().canonicalPath();
                                           modalanswers::chooseFile(QDir(folder).filePath(typed))(dialog);
                                       },
                                       reply(QMessageBox::No, &asked),
                                       [&](QDialog* dialog) {
                                           again = qobject_cast<QFileDialog*>(dialog)->directory().canonicalPath();
                                           name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                                           // Accepts the dialog untouched, which works only if
                                           // folder and name both came back. The same file is then
                                           // asked about again, and this time the reply is Yes.
                                           QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
                                       },
                                       reply(QMessageBox::Yes, &asked)});
        QCOMPARE(opened, QDir(out).canonicalPath());
        QCOMPARE(asked, QStringLiteral("a.fnt already exists.\nDo you want to replace it?"));
        QCOMPARE(again, QDir(folder).canonicalPath());
        QCOMPARE(name, typed);
        QCOMPARE(QFileInfo(answer.path()).canonicalFilePath(), QFileInfo(existing).canonicalFilePath());
        // The answer lies in `folder`, yet the remembered folder is still `out`: asking does not
        // store anything, only rememberFolder does.
        QCOMPARE(QDir(korvadesk::common::misc::lastFolder(Fonts)).canonicalPath(), QDir(out).canonicalPath());
        QCOMPARE(korvatest::readFile(existing), QByteArray("the font from before"));
    }

    // The folder of each kind outlives the run: a later start opens there,
    // other kinds open in the home folder, and a folder deleted since
    // falls back to the home folder, not the working folder.
    void foldersOutliveTheRun()
    {
        // The variable is set in the child processes, so this skip keeps a child from starting
        // children of its own.
        if (qEnvironmentVariableIsSet("KORVA_FOLDERS_PHASE"))
            QSKIP("the parent process of the phases");
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("templates.kept"));
        QVERIFY(QDir().mkpath(chosen));
        QVERIFY(korvatest::writeFile(QDir(chosen).filePath(QStringLiteral("a.krxfnt.template")), "x"));
        QByteArray output;
        // The order matters: the first process stores the folder and the second one reads it.
        // Phase and path travel in one variable, joined by a bar that foldersPhase splits at.
        for (const QString& phase : {QStringLiteral("choose"), QStringLiteral("reopen")}) {
            QVERIFY2(korvatest::runInChildProcess("foldersPhase", "KORVA_FOLDERS_PHASE",
                                                  phase + QLatin1Char('|') + chosen, &output),
                     output.constData());
        }
        // Removed only now, so that the third process finds a remembered folder that no longer
        // exists.
        QVERIFY(QDir(chosen).removeRecursively());
        QVERIFY2(korvatest::runInChildProcess("foldersPhase", "KORVA_FOLDERS_PHASE",
                                              QStringLiteral("deleted|") + chosen, &output),
                 output.constData());
    }

    void foldersPhase()
    {
        // With the variable unset the split gives one empty part, not two, and the test is skipped
        // in an ordinary run.
        const QStringList phase = qEnvironmentVariable("KORVA_FOLDERS_PHASE").split(QLatin1Char('|'));
        if (phase.size() != 2)
            QSKIP("runs in the processes of foldersOutliveTheRun");
        // Empty in the "deleted" phase, as a missing folder has no canonical path; the home folder
        // is expected there, so the value is not used.
        const QString chosen = QDir(phase.at(1)).canonicalPath();
        const QString home = QDir(QDir::homePath()).canonicalPath();
        // Two missing folders would both give an empty path and compare equal.
        QVERIFY(!home.isEmpty());
        // Moves the working folder away from home, so that falling back to the one cannot pass for
        // the other.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        const FileQuestion templates(FileQuestion::OpenOne, Templates, QStringLiteral("All files (*)"));
        if (phase.at(0) == QLatin1String("choose")) {
            // Kept as the window keeps it once the template is read.
            korvadesk::common::misc::rememberFolder(
                Templates,
                ask(templates, {modalanswers::chooseFile(phase.at(1) + QStringLiteral("/a.krxfnt.template"))}).path());
            return; // the settings are written as the program ends
        }
        QString templatesFolder;
        QString palettesFolder;
        ask(templates, {noteFolder(&templatesFolder)});
        ask({FileQuestion::OpenOne, Palettes, QStringLiteral("All files (*)")}, {noteFolder(&palettesFolder)});
        // Only "reopen" still has the chosen folder on disk; in "deleted" the same remembered path
        // must lead to the home folder.
        QCOMPARE(templatesFolder, phase.at(0) == QLatin1String("reopen") ? chosen : home);
        QCOMPARE(palettesFolder, home);
    }
};

KORVA_TEST_MAIN(FileDialogsTest)
#include "tst_filedialogs.moc"
