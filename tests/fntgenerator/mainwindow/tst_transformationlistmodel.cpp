/*
 * Checks a list model that edits a chain of entries owned by someone else, by driving the model
 * and then looking at both the chain itself and the signals sent out. Plug-ins are loaded once up
 * front, because inserting by id can only find a transformation that a loaded plug-in offers.
 * Before each test a fresh model is tied to the empty chain, and afterwards the model and the
 * entries are deleted. Removing and moving run from data tables against three entries with known
 * levels, so the expected result can be written as a short list of numbers.
 */
#include "chainplugin.h"
#include "window/fntgeneratortransformationslistmodel.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QString Alpha = QStringLiteral("korvadesk.test.chain.alpha");
const QString Beta = QStringLiteral("korvadesk.test.chain.beta");
const QString Gamma = QStringLiteral("korvadesk.test.chain.gamma");

// The cast is unchecked, so the entry must hold a transformation made by the test plug-in. An
// entry with an unknown id has a null one and must not come here.
int levelOf(const TransformationEntry* entry)
{
    return static_cast<const ChainTransformation*>(entry->transformation)->level;
}

} // namespace

// Qt Test uses one object for the whole run and calls init() and cleanup() around each data row
// too, so whatever a test leaves in the members would reach the next one.
class TransformationListModelTest : public QObject
{
    Q_OBJECT

private:
    // The model works on this very list through a pointer, so its edits show up here at once.
    QList<TransformationEntry*> chain;
    FntGeneratorTransformationsListModel* model = nullptr;

    // Three entries told apart by their levels 1, 2, 3.
    void fillChain()
    {
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(model->insert(Alpha));
            // Inserting by id appends, so the last entry is the one just added.
            static_cast<ChainTransformation*>(chain.last()->transformation)->level = i;
        }
    }

    // Reads the chain directly instead of asking the model, so a wrong order can't be hidden by
    // data().
    QList<int> levels() const
    {
        QList<int> result;
        for (const TransformationEntry* entry : chain)
            result << levelOf(entry);
        return result;
    }

private slots:
    void initTestCase()
    {
        loadPluginsFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
        // A failure here stops the run before fillChain() would write through a null
        // transformation.
        QVERIFY(pluginRegistry.contains(Alpha));
    }

    // Runs after the last cleanup(), when the chain holds no entries any more.
    void cleanupTestCase() { unloadPlugins(); }

    void init()
    {
        model = new FntGeneratorTransformationsListModel();
        model->setTransformationList(&chain);
    }

    void cleanup()
    {
        delete model;
        qDeleteAll(chain);
        // The pointers dangle after qDeleteAll, and the next init() hands this same list to a new
        // model.
        chain.clear();
    }

    void withoutListEverythingFails()
    {
        FntGeneratorTransformationsListModel bare;
        QCOMPARE(bare.rowCount(), 0);
        QVERIFY(!bare.data(bare.index(0, 0), Qt::DisplayRole).isValid());
        QVERIFY(!bare.insert(Alpha));
        auto* entry = new TransformationEntry(Alpha);
        QVERIFY(!bare.insert(entry));
        // A refused insert leaves the entry with the caller, who has to delete it.
        delete entry;
        QVERIFY(!bare.removeRows(0, 1));
        QVERIFY(!bare.moveUp(bare.index(1, 0)));
        QVERIFY(!bare.moveDown(bare.index(0, 0)));
        QVERIFY(!bare.setData(bare.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    }

    void rowsShowNameDescriptionAndState()
    {
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QVERIFY(model->insert(Alpha));
        QVERIFY(model->insert(Beta));
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Alpha & Omega"));
        QCOMPARE(model->data(model->index(0, 0), Qt::ToolTipRole).toString(), QStringLiteral("Paints the glyph grey"));
        // Beta gets the fallback text. The comparison is exact, so a change of wording in the
        // model has to be made here as well.
        QCOMPARE(model->data(model->index(1, 0), Qt::ToolTipRole).toString(),
            QStringLiteral("No description availiable"));
        QCOMPARE(model->data(model->index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!model->data(model->index(1, 0), Qt::DecorationRole).isValid());
        QVERIFY(model->flags(model->index(1, 0)) & Qt::ItemIsUserCheckable);
        // With two rows, row 2 is the first one past the end.
        QVERIFY(!model->data(model->index(2, 0), Qt::DisplayRole).isValid());
    }

    // An id no plug-in has still gives a row, but one that shows nothing.
    void unknownIdGivesAnEmptyRow()
    {
        QVERIFY(model->insert(QStringLiteral("korvadesk.test.missing")));
        QCOMPARE(model->rowCount(), 1);
        QVERIFY(!chain.first()->transformation);
        QVERIFY(!model->data(model->index(0, 0), Qt::DisplayRole).isValid());
    }

    void headers()
    {
        // The section number is used as it is, neither shifted to start at one nor checked against
        // the rows: the chain is empty here.
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Column 3"));
        QCOMPARE(model->headerData(3, Qt::Vertical).toString(), QStringLiteral("Row 3"));
        QVERIFY(!model->headerData(3, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    void toggling_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("unchecked") << QVariant(int(Qt::Unchecked)) << true;
        // Only Unchecked disables an entry. A partial check counts as enabled and reads back as
        // Checked.
        QTest::newRow("partially") << QVariant(int(Qt::PartiallyChecked)) << false;
        QTest::newRow("checked") << QVariant(int(Qt::Checked)) << false;
    }

    void toggling()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, disabled);
        QVERIFY(model->insert(Alpha));
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy toggled(model, &FntGeneratorTransformationsListModel::itemToggled);
        QVERIFY(model->setData(model->index(0, 0), value, Qt::CheckStateRole));
        QCOMPARE(chain.first()->disabled, disabled);
        QCOMPARE(model->data(model->index(0, 0), Qt::CheckStateRole).toInt(),
            int(disabled ? Qt::Unchecked : Qt::Checked));
        // Also when nothing changed.
        QVERIFY(model->setData(model->index(0, 0), value, Qt::CheckStateRole));
        // The spies start after the insert, so they count the two setData calls alone.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(toggled.first().first().toModelIndex(), model->index(0, 0));
    }

    void onlyTheCheckStateIsEditable()
    {
        QVERIFY(model->insert(Alpha));
        QSignalSpy toggled(model, &FntGeneratorTransformationsListModel::itemToggled);
        // One refusal for the wrong role on a good row, then one for the right role on a row that
        // doesn't exist.
        QVERIFY(!model->setData(model->index(0, 0), QStringLiteral("x"), Qt::DisplayRole));
        QVERIFY(!model->setData(model->index(5, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(toggled.count(), 0);
    }

    void removing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QList<int>>("left");
        QTest::newRow("middle") << 1 << 1 << true << QList<int>({ 1, 3 });
        // The count is cut to what is left: from row 1 only levels 2 and 3 can go.
        QTest::newRow("past the end") << 1 << 10 << true << QList<int>({ 1 });
        QTest::newRow("all") << 0 << 3 << true << QList<int>();
        QTest::newRow("row past the end") << 3 << 1 << false << QList<int>({ 1, 2, 3 });
        QTest::newRow("negative row") << -1 << 1 << false << QList<int>({ 1, 2, 3 });
        QTest::newRow("no count") << 0 << 0 << false << QList<int>({ 1, 2, 3 });
        // Here row + count would overflow an int. Comparing the count with the rows left, 3 - 2 =
        // 1, avoids that sum.
        QTest::newRow("huge count") << 2 << std::numeric_limits<int>::max() << true << QList<int>({ 1, 2 });
    }

    void removing()
    {
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(bool, removed);
        QFETCH(QList<int>, left);
        fillChain();
        QSignalSpy rowsRemoved(model, &QAbstractItemModel::rowsRemoved);
        QCOMPARE(model->removeRows(row, count), removed);
        QCOMPARE(levels(), left);
        // A removal is announced once for the whole range, however many rows go, and a refused one
        // not at all.
        QCOMPARE(rowsRemoved.count(), removed ? 1 : 0);
    }

    void moving_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("up from the middle") << true << 1 << true << QList<int>({ 2, 1, 3 });
        QTest::newRow("up from the first") << true << 0 << false << QList<int>({ 1, 2, 3 });
        QTest::newRow("down from the middle") << false << 1 << true << QList<int>({ 1, 3, 2 });
        QTest::newRow("down from the last") << false << 2 << false << QList<int>({ 1, 2, 3 });
        // The -1 is a marker that moving() turns into an invalid index.
        QTest::newRow("invalid index") << true << -1 << false << QList<int>({ 1, 2, 3 });
    }

    void moving()
    {
        QFETCH(bool, up);
        QFETCH(int, row);
        QFETCH(bool, moved);
        QFETCH(QList<int>, order);
        fillChain();
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy rowsMoved(model, &QAbstractItemModel::rowsMoved);
        const QModelIndex index = row < 0 ? QModelIndex() : model->index(row, 0);
        QCOMPARE(up ? model->moveUp(index) : model->moveDown(index), moved);
        QCOMPARE(levels(), order);
        QCOMPARE(changed.count(), moved ? 1 : 0);
        // A move is reported as changed data in two rows that swapped contents. Persistent indexes
        // are therefore not carried along by a row move, and a caller that wants the selection to
        // follow must see to it.
        QCOMPARE(rowsMoved.count(), 0);
        if (moved) {
            // The upper row of the swapped pair: moving up from row 1 touches rows 0 and 1, moving
            // down from it rows 1 and 2.
            const int top = up ? row - 1 : row;
            QCOMPARE(changed.first().at(0).toModelIndex().row(), top);
            QCOMPARE(changed.first().at(1).toModelIndex().row(), top + 1);
        }
    }

    void singleEntryNeverMoves()
    {
        // A lone entry is first and last at once, so both limits apply to row 0.
        QVERIFY(model->insert(Gamma));
        QVERIFY(!model->moveUp(model->index(0, 0)));
        QVERIFY(!model->moveDown(model->index(0, 0)));
    }

    // The chain and its entries belong to the chain's owner: the model's
    // end leaves them as they are (cleanup deletes them once more, which
    // a model that had deleted them would turn into a double free). The
    // owner may also go first; the model must not look at the list then.
    void destructionLeavesTheChainAlone()
    {
        fillChain();
        const QList<TransformationEntry*> entries = chain;
        delete model;
        // Makes the delete in cleanup() do nothing.
        model = nullptr;
        // Compares addresses only; levels() then reads through them.
        QCOMPARE(chain, entries);
        QCOMPARE(levels(), (QList<int>{1, 2, 3}));

        auto* list = new QList<TransformationEntry*>(chain);
        // The entries now belong to the new list, so cleanup() must not find them here.
        chain.clear();
        auto* other = new FntGeneratorTransformationsListModel();
        other->setTransformationList(list);
        qDeleteAll(*list);
        delete list;
        delete other;
    }
};

// Creates the application object before the tests run, which applicationDirPath() in
// initTestCase() relies on.
QTEST_MAIN(TransformationListModelTest)
#include "tst_transformationlistmodel.moc"
