// What the colour and the gradient picker dialogs share: how they take their
// stored place back, and what a cancelled description becomes.
#include "misc/configurationmanager.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/gradientpickerdialog.h"
#include "widgets/korvacolorcollectionmodel.h"
#include "widgets/korvagradientcollectionmodel.h"
#include "widgets/presetmanager.h"

#include <QInputDialog>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

#include "testmain.h"

#include <memory>

using namespace korvadesk::common;
using widgets::ColorPickerDialog;
using widgets::GradientPickerDialog;

namespace {

// Any kind but "colorPicker" gives the gradient dialog, as in presetModel, so a misspelt kind
// tests the wrong dialog instead of failing.
std::unique_ptr<QDialog> makeDialog(const QString& kind)
{
    if (kind == "colorPicker")
        return std::make_unique<ColorPickerDialog>();
    return std::make_unique<GradientPickerDialog>();
}

QAbstractItemModel* presetModel(const QString& kind)
{
    if (kind == "colorPicker")
        return PresetManager::instance()->colorPresetModel();
    return PresetManager::instance()->gradientPresetModel();
}

// Answers the text prompts as they open: a null answer cancels.
class PromptScript : public QObject
{
public:
    // Polls on a timer because a click that opens a modal prompt does not return until the prompt
    // closes; the timer fires inside the prompt's own event loop. The script must therefore exist
    // before the click.
    explicit PromptScript(const QStringList& answers) : mAnswers(answers)
    {
        mTimer.setInterval(5);
        connect(&mTimer, &QTimer::timeout, this, [this] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!input || !input->isVisible() || mAnswers.isEmpty())
                return;
            const QString answer = mAnswers.takeFirst();
            // Null and empty differ here: QString() cancels the prompt, while an empty string
            // would be accepted as typed text.
            if (answer.isNull()) {
                input->reject();
            } else {
                input->setTextValue(answer);
                input->accept();
            }
        });
        mTimer.start();
    }

private:
    QStringList mAnswers;
    QTimer mTimer;
};

} // namespace

// Settings and presets come from shared instances that outlast a data row, so
// storedPlaceIsTakenByOneRule writes all four keys anew for each row, and
// cancelledDescriptionIsEmpty counts from the rows it finds.
class PickerDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void storedPlaceIsTakenByOneRule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("x");
        QTest::addColumn<QVariant>("y");
        QTest::addColumn<bool>("taken");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (const QString kind : {"colorPicker", "gradientPicker"}) {
            const QByteArray k = kind.toLatin1();
            QTest::newRow(k + ", on screen") << kind << QVariant(60) << QVariant(70) << true;
            // Its corner is off the screen, its title bar is not.
            QTest::newRow(k + ", partly past the left edge")
                << kind << QVariant(screen.left() - 50) << QVariant(70) << true;
            QTest::newRow(k + ", off every screen") << kind << QVariant(50000) << QVariant(50000) << false;
            // An invalid QVariant stands for the missing coordinate; x alone must not place the
            // dialog.
            QTest::newRow(k + ", only x stored") << kind << QVariant(60) << QVariant() << false;
        }
    }

    void storedPlaceIsTakenByOneRule()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, x);
        QFETCH(QVariant, y);
        QFETCH(bool, taken);
        ConfigurationManager* settings = ConfigurationManager::instance();
        // The kind is also the key prefix. The values have to be stored before makeDialog, because
        // the dialog is checked right after construction, without being shown.
        settings->setValue(kind + "/x", x);
        settings->setValue(kind + "/y", y);
        settings->setValue(kind + "/width", 420);
        // A stored height of 0 must end up as the minimum height, while the width of 420 is taken
        // as it is.
        settings->setValue(kind + "/height", 0);
        std::unique_ptr<QDialog> dialog = makeDialog(kind);
        QCOMPARE(dialog->width(), 420);
        QCOMPARE(dialog->height(), dialog->minimumSize().height());
        // Qt sets WA_Moved on a widget that was given a position, so it tells a restored place
        // from a default one even where the coordinates happen to agree.
        QCOMPARE(dialog->testAttribute(Qt::WA_Moved), taken);
        if (taken)
            QCOMPARE(dialog->pos(), QPoint(x.toInt(), y.toInt()));
    }

    void cancelledDescriptionIsEmpty_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("colour") << "colorPicker";
        QTest::newRow("gradient") << "gradientPicker";
    }

    void cancelledDescriptionIsEmpty()
    {
        QFETCH(QString, kind);
        QAbstractItemModel* model = presetModel(kind);
        const int rows = model->rowCount();
        std::unique_ptr<QDialog> dialog = makeDialog(kind);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        PromptScript script({"Kept", QString()});
        QTest::mouseClick(dialog->findChild<QToolButton*>("mButtonSave"), Qt::LeftButton);
        QCOMPARE(model->rowCount(), rows + 1);
        // The old row count is the index of the appended preset: with 3 rows before, it is row 3.
        const QModelIndex added = model->index(rows, 0);
        QCOMPARE(added.data(Qt::UserRole + 1).toString(), QString("Kept"));
        const QString description = added.data(Qt::UserRole + 2).toString();
        QVERIFY(description.isEmpty());
        // isEmpty() holds for a null string too, so only this check shows that cancelling leaves
        // an empty string and not a null one.
        QVERIFY(!description.isNull());
    }
};

KORVA_TEST_MAIN(PickerDialogsTest)
#include "tst_pickerdialogs.moc"
