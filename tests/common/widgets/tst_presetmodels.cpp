/*
 * Checks the list models that show gradient and color collections in a view. Each test fills a
 * collection it owns, hands the model a pointer to it, acts through the model and then looks at
 * the collection itself, since the model edits it in place. Signal spies count what is announced,
 * and QAbstractItemModelTester watches the tests that change rows or data for breaches of Qt's
 * model rules. Collections are declared before their models and so outlive them. The gradient
 * model gets the fuller checks; the color model is tried mainly on its own roles, tool tips and
 * drags.
 */
#include "korva/korvacolorcollection.h"
#include "korva/korvagradientcollection.h"
#include "widgets/korvacolorcollectionmodel.h"
#include "widgets/korvagradientcollectionmodel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include "testmain.h"

using namespace korvadesk::common;
using korva::KorvaColor;
using korva::KorvaColorCollection;
using korva::KorvaGradient;
using korva::KorvaGradientCollection;
using widgets::KorvaColorCollectionModel;
using widgets::KorvaGradientCollectionModel;
using GModel = KorvaGradientCollectionModel;

// The other fields keep their defaults, so rows in the tests can be told apart by name alone.
static KorvaGradient namedGradient(const QString& name)
{
    KorvaGradient gradient;
    gradient.setName(name);
    return gradient;
}

// Reads the collection and not the model, so a comparison shows what an edit really did to the
// data.
static QStringList names(const KorvaGradientCollection& collection)
{
    QStringList result;
    for (const KorvaGradient& gradient : collection.gradients())
        result.append(gradient.name());
    return result;
}

class PresetModelsTest : public QObject
{
    Q_OBJECT

private slots:
    // A model without a collection acts as an empty list that cannot be changed. appendGradient
    // and appendColor return nothing, so the unchanged row count is the proof. Even removing zero
    // rows is refused here, while a model with a collection accepts it.
    void detachedModelRefusesChanges()
    {
        KorvaGradientCollectionModel gradients;
        QCOMPARE(gradients.rowCount(), 0);
        QVERIFY(!gradients.insertRows(0, 1));
        QVERIFY(!gradients.removeRows(0, 0));
        gradients.appendGradient(KorvaGradient());
        QCOMPARE(gradients.rowCount(), 0);
        QVERIFY(gradients.generateThumbnail(0).isNull());

        KorvaColorCollectionModel colors;
        QVERIFY(!colors.insertRows(0, 1));
        colors.appendColor(KorvaColor());
        QCOMPARE(colors.rowCount(), 0);
    }

    void gradientRolesAndOtherRoles()
    {
        KorvaGradientCollection collection;
        KorvaGradient gradient = namedGradient(QStringLiteral("Sunset"));
        gradient.setDescription(QStringLiteral("warm"));
        // Plain numbers are cast to the enums because the roles hand them back as integers, which
        // are compared below.
        gradient.setType(static_cast<KorvaGradient::Type>(1));
        gradient.setSpreadBehaviour(static_cast<KorvaGradient::SpreadBehaviour>(2));
        gradient.setAngle(45.5);
        gradient.setDistance(12.0);
        gradient.setFocalDistance(3.0);
        // The stop at 1/3 shows the rounding of the text form: StopsRole writes it as 0.333333,
        // six digits. Each stop is its position followed by red, green, blue and alpha, with
        // commas between stops.
        gradient.setStops(
            {{0.0, QColor(1, 2, 3, 4)}, {1.0 / 3.0, QColor(10, 20, 30, 40)}, {1.0, QColor(255, 255, 255, 255)}});
        collection.gradients().append(gradient);
        KorvaGradientCollectionModel model;
        model.setGradientCollection(&collection);
        const QModelIndex index = model.index(0, 0);

        QCOMPARE(index.data(GModel::NameRole).toString(), QStringLiteral("Sunset"));
        QCOMPARE(index.data(GModel::DescriptionRole).toString(), QStringLiteral("warm"));
        QCOMPARE(index.data(GModel::TypeRole).toInt(), 1);
        QCOMPARE(index.data(GModel::SpreadRole).toInt(), 2);
        QCOMPARE(index.data(GModel::AngleRole).toDouble(), 45.5);
        QCOMPARE(index.data(GModel::DistanceRole).toDouble(), 12.0);
        QCOMPARE(index.data(GModel::FocalDistanceRole).toDouble(), 3.0);
        QCOMPARE(index.data(GModel::StopsRole).toString(),
                 QStringLiteral("0 1 2 3 4,0.333333 10 20 30 40,1 255 255 255 255"));
        // There is no display text or decoration, so a view has to draw the item from the other
        // roles.
        QVERIFY(!index.data(Qt::DisplayRole).isValid());
        QVERIFY(!index.data(Qt::DecorationRole).isValid());
        // Qt::UserRole is 256. It and 265 lie just outside the eight gradient roles, 257 to 264.
        QVERIFY(!index.data(Qt::UserRole).isValid());
        QVERIFY(!index.data(Qt::UserRole + 9).isValid());
        // With a single row, index(1, 0) is out of range and comes back invalid.
        QVERIFY(!model.index(1, 0).isValid());
        QVERIFY(!model.data(QModelIndex(), GModel::NameRole).isValid());

        const QMap<int, QVariant> roles = model.itemData(index);
        // The keys of a QMap are sorted, so Qt::ToolTipRole (3) comes first. Qt's default drag
        // encoding stores what itemData returns, so a role missing from this list would be lost
        // when an item is dragged.
        QCOMPARE(roles.keys(), (QList<int>{3, 257, 258, 259, 260, 261, 262, 263, 264}));

        KorvaColorCollection colors;
        colors.colors().append(KorvaColor());
        KorvaColorCollectionModel colorModel;
        colorModel.setColorCollection(&colors);
        QCOMPARE(colorModel.itemData(colorModel.index(0, 0)).keys(), (QList<int>{3, 257, 258, 259}));
        // A default KorvaColor is opaque red.
        QCOMPARE(colorModel.index(0, 0).data(KorvaColorCollectionModel::ColorRole).value<QColor>(), QColor(255, 0, 0));
    }

    // Each row gives one name, one description and the exact HTML expected from both models. The
    // dash and the italic part appear only when there is a description, and an empty name is
    // replaced by an italic placeholder instead of bold text.
    void toolTips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("name only") << "Sky"
                                   << ""
                                   << "<p style='white-space:pre'><b>Sky</b></p>";
        QTest::newRow("both") << "Sky"
                              << "blue"
                              << "<p style='white-space:pre'><b>Sky</b> &mdash; <i>blue</i></p>";
        QTest::newRow("unnamed") << ""
                                 << ""
                                 << "<p style='white-space:pre'><i>&lt;Unnamed&gt;</i></p>";
        QTest::newRow("unnamed with description") << ""
                                                  << "blue"
                                                  << "<p style='white-space:pre'><i>&lt;Unnamed&gt;</i> &mdash; "
                                                     "<i>blue</i></p>";
        // Names come from files of any origin: markup in them is shown, not run.
        QTest::newRow("markup escaped") << "<img src=x>&"
                                        << "a<b>"
                                        << "<p style='white-space:pre'><b>&lt;img src=x&gt;&amp;</b> &mdash; "
                                           "<i>a&lt;b&gt;</i></p>";
    }

    // The same strings go through a gradient and a color, so the wording of the two models cannot
    // drift apart.
    void toolTips()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, toolTip);
        KorvaGradientCollection gradients;
        KorvaGradient gradient = namedGradient(name);
        gradient.setDescription(description);
        gradients.gradients().append(gradient);
        KorvaGradientCollectionModel gradientModel;
        gradientModel.setGradientCollection(&gradients);
        QCOMPARE(gradientModel.index(0, 0).data(Qt::ToolTipRole).toString(), toolTip);

        KorvaColorCollection colors;
        KorvaColor color;
        color.setName(name);
        color.setDescription(description);
        colors.colors().append(color);
        KorvaColorCollectionModel colorModel;
        colorModel.setColorCollection(&colors);
        QCOMPARE(colorModel.index(0, 0).data(Qt::ToolTipRole).toString(), toolTip);
    }

    void setDataByRole()
    {
        KorvaGradientCollection collection;
        collection.gradients().append(KorvaGradient());
        KorvaGradientCollectionModel model;
        model.setGradientCollection(&collection);
        // Checks the model's structure whenever it sends a signal, and reports a breach as a
        // failure of the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex index = model.index(0, 0);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // The empty entry between the two commas is skipped, so three pieces give two stops. The
        // second, "1 9 8 7 6", is position 1 with QColor(9, 8, 7, 6).
        QVERIFY(model.setData(index, QStringLiteral("0 0 0 0 255,,1 9 8 7 6"), GModel::StopsRole));
        const auto stops = collection.gradients().at(0).stops();
        QCOMPARE(stops.size(), 2);
        QCOMPARE(stops.at(1).second, QColor(9, 8, 7, 6));
        QCOMPARE(changed.count(), 1);
        // Argument 2 of dataChanged is the list of changed roles. Naming just the one that was set
        // lets a view skip needless work.
        QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{GModel::StopsRole});

        // An empty string is a valid value that removes the stops, not an error.
        QVERIFY(model.setData(index, QString(), GModel::StopsRole));
        QVERIFY(collection.gradients().at(0).stops().isEmpty());

        QVERIFY(model.setData(index, 2, GModel::TypeRole));
        QVERIFY(model.setData(index, 90.0, GModel::AngleRole));
        QCOMPARE(int(collection.gradients().at(0).type()), 2);
        QCOMPARE(collection.gradients().at(0).angle(), 90.0);

        // The tool tip is derived: accepted, nothing changes.
        changed.clear();
        // A drop writes back the roles that itemData delivered, the tool tip among them. Qt's
        // default setItemData stops at the first role that setData refuses, and 3 sorts before the
        // others, so a refusal here could leave a dropped item unfilled.
        QVERIFY(model.setData(index, QStringLiteral("x"), Qt::ToolTipRole));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(collection.gradients().at(0).name(), QString());

        // Roles the model does not have and indexes outside it are refused
        // without a notification.
        changed.clear();
        QVERIFY(!model.setData(index, QStringLiteral("x"), Qt::DisplayRole));
        // One past StopsRole, to catch a range check that is off by one.
        QVERIFY(!model.setData(index, QStringLiteral("x"), GModel::StopsRole + 1));
        QVERIFY(!model.setData(QModelIndex(), QStringLiteral("x"), GModel::NameRole));
        QVERIFY(!model.setData(model.index(1, 0), QStringLiteral("x"), GModel::NameRole));
        QCOMPARE(changed.count(), 0);

        KorvaColorCollection colors;
        colors.colors().append(KorvaColor());
        KorvaColorCollectionModel colorModel;
        colorModel.setColorCollection(&colors);
        QVERIFY(colorModel.setData(colorModel.index(0, 0), QColor(1, 2, 3, 4), KorvaColorCollectionModel::ColorRole));
        QCOMPARE(colors.colors().at(0).color(), QColor(1, 2, 3, 4));
        // A string is converted to a color by QVariant, so "#00ff00" becomes opaque green.
        QVERIFY(colorModel.setData(colorModel.index(0, 0), QStringLiteral("#00ff00"),
                                   KorvaColorCollectionModel::ColorRole));
        QCOMPARE(colors.colors().at(0).color(), QColor(0, 255, 0));
        // Text that names no color is still accepted and stores an invalid QColor, so a true
        // result does not mean the color is usable.
        QVERIFY(colorModel.setData(colorModel.index(0, 0), QStringLiteral("no colour"),
                                   KorvaColorCollectionModel::ColorRole));
        QVERIFY(!colors.colors().at(0).color().isValid());
    }

    void insertRemoveAppendUnderTester()
    {
        KorvaGradientCollection collection;
        for (const char* name : {"A", "B", "C", "D"})
            collection.gradients().append(namedGradient(QLatin1String(name)));
        KorvaGradientCollectionModel model;
        model.setGradientCollection(&collection);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The three new rows go in before row 2 and take rows 2 to 4, which moves C and D to 5 and
        // 6.
        QVERIFY(model.insertRows(2, 3));
        QCOMPARE(names(collection), (QStringList{"A", "B", "", "", "", "C", "D"}));
        // Row 3 is one of the new rows; it holds a gradient with a distance of 30, not zeroed
        // data.
        QCOMPARE(collection.gradients().at(3).distance(), 30.0);
        QVERIFY(model.removeRows(2, 3));
        // A count of zero succeeds and changes nothing, even at row 4, just past the last of the
        // four rows.
        QVERIFY(model.insertRows(0, 0));
        QVERIFY(model.removeRows(4, 0));

        QVERIFY(model.removeRows(1, 2));
        QCOMPARE(names(collection), (QStringList{"A", "D"}));

        // Rows outside the list are refused before anything is announced.
        QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy aboutToInsert(&model, &QAbstractItemModel::rowsAboutToBeInserted);
        // Two rows are left, so removing two from row 1 would reach past the end. The request is
        // refused as a whole instead of being cut down to the one row that exists.
        QVERIFY(!model.removeRows(1, 2));
        QVERIFY(!model.removeRows(-1, 1));
        QVERIFY(!model.removeRows(0, -1));
        // Row 2 would still be valid for an insert, as an append; row 3 would leave a gap.
        QVERIFY(!model.insertRows(3, 1));
        QVERIFY(!model.insertRows(-1, 1));
        // Items in a list have no children, so a valid parent is refused here and has a row count
        // of 0 below.
        QVERIFY(!model.insertRows(0, 1, model.index(0, 0)));
        QCOMPARE(aboutToRemove.count() + aboutToInsert.count(), 0);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);

        KorvaGradientCollection other;
        // Nothing may be announced for an empty source: beginInsertRows needs a last row that is
        // not before the first.
        model.appendGradients(other);
        QCOMPARE(aboutToInsert.count(), 0);
        other.gradients().append(namedGradient(QStringLiteral("E")));
        other.gradients().append(namedGradient(QStringLiteral("F")));
        other.setName(QStringLiteral("other"));
        collection.setName(QStringLiteral("mine"));
        model.appendGradients(other);
        // Both gradients arrive in one announcement. Arguments 1 and 2 are the first and last new
        // row: with two rows present, 2 and 3.
        QCOMPARE(aboutToInsert.count(), 1);
        QCOMPARE(aboutToInsert.at(0).at(1).toInt(), 2);
        QCOMPARE(aboutToInsert.at(0).at(2).toInt(), 3);
        // Only the items are taken over; the target keeps its own name.
        QCOMPARE(collection.name(), QStringLiteral("mine"));

        // Here the source is the very list that grows. The four items must be added exactly once,
        // in order, which an append that walked the live list while extending it could not
        // promise.
        model.appendGradients(collection);
        QCOMPARE(names(collection), (QStringList{"A", "D", "E", "F", "A", "D", "E", "F"}));
        model.appendGradient(namedGradient(QStringLiteral("G")));
        QCOMPARE(model.rowCount(), 9);
    }

    void flagsAndDropActions()
    {
        KorvaGradientCollection collection;
        collection.gradients().append(KorvaGradient());
        KorvaGradientCollectionModel model;
        model.setGradientCollection(&collection);
        const Qt::ItemFlags item = model.flags(model.index(0, 0));
        QVERIFY(item & Qt::ItemIsSelectable && item & Qt::ItemIsDragEnabled && item & Qt::ItemIsEnabled);
        // Items refuse drops while the root, the invalid index below, accepts them. A drop
        // therefore lands between rows and is not put onto an item.
        QVERIFY(!(item & Qt::ItemIsDropEnabled));
        QVERIFY(!(item & Qt::ItemIsEditable));
        QVERIFY(model.flags(QModelIndex()) & Qt::ItemIsDropEnabled);
        // Move is the only action, so a drag reorders the list and does not leave a copy behind.
        QCOMPARE(model.supportedDropActions(), Qt::DropActions(Qt::MoveAction));
        QCOMPARE(model.supportedDragActions(), Qt::DropActions(Qt::MoveAction));
    }

    // What a drag inside the view does: encode the rows, insert and fill
    // them at the drop row, remove the sources.
    void dragMovesItemsWithTheirRoles()
    {
        KorvaGradientCollection collection;
        for (const char* name : {"A", "B", "C"})
            collection.gradients().append(namedGradient(QLatin1String(name)));
        // Set to a value unlike a new gradient's, so the last gradient check can show that the
        // flag does not travel with the drag.
        collection.gradients()[0].setHasGeometry(false);
        collection.gradients()[0].setAngle(33.0);
        collection.gradients()[0].setStops({{0.25, QColor(5, 6, 7, 8)}});
        KorvaGradientCollectionModel model;
        model.setGradientCollection(&collection);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // mimeData hands over a new object that the caller must delete.
        std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 0)}));
        QVERIFY(data);
        // Row 3 is the end of the three rows, so the list is A, B, C, A for a moment. The source
        // is still at row 0, and removing it leaves B, C, A.
        QVERIFY(model.dropMimeData(data.get(), Qt::MoveAction, 3, 0, QModelIndex()));
        QVERIFY(model.removeRows(0, 1));
        QCOMPARE(names(collection), (QStringList{"B", "C", "A"}));
        const KorvaGradient& moved = collection.gradients().at(2);
        QCOMPARE(moved.angle(), 33.0);
        QCOMPARE(moved.stops().size(), 1);
        QCOMPARE(moved.stops().at(0).second, QColor(5, 6, 7, 8));
        // No role carries the geometry flag: a moved gradient gets the new one's.
        QVERIFY(moved.hasGeometry());

        KorvaColorCollection colors;
        for (int i = 0; i < 3; ++i) {
            KorvaColor color;
            color.setName(QString::number(i));
            // The alpha differs for each row, from 100 to 102, so a lost or mixed-up alpha would
            // be noticed.
            color.setColor(QColor(i, i, i, 100 + i));
            colors.colors().append(color);
        }
        KorvaColorCollectionModel colorModel;
        colorModel.setColorCollection(&colors);
        QAbstractItemModelTester colorTester(&colorModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        data.reset(colorModel.mimeData({colorModel.index(2, 0)}));
        QVERIFY(colorModel.dropMimeData(data.get(), Qt::MoveAction, 0, 0, QModelIndex()));
        // Dropping at row 0 pushed the source from row 2 to row 3: the list is 2, 0, 1, 2 before
        // this removal and 2, 0, 1 after it.
        QVERIFY(colorModel.removeRows(3, 1));
        QCOMPARE(colors.colors().at(0).name(), QStringLiteral("2"));
        QCOMPARE(colors.colors().at(0).color(), QColor(2, 2, 2, 102));
        QCOMPARE(colors.colors().size(), 3);
    }

    void thumbnail()
    {
        KorvaGradientCollection collection;
        KorvaGradient clear;
        // Both stops are fully transparent, so the first thumbnail shows nothing but its
        // background.
        clear.setStops({{0.0, QColor(0, 0, 0, 0)}, {1.0, QColor(255, 0, 0, 0)}});
        KorvaGradient opaque;
        opaque.setStops({{0.0, QColor(0, 0, 255)}, {1.0, QColor(255, 0, 0)}});
        collection.gradients() << clear << opaque;
        KorvaGradientCollectionModel model;
        model.setGradientCollection(&collection);

        const QImage bare = model.generateThumbnail(0);
        QCOMPARE(bare.size(), QSize(32, 32));
        QCOMPARE(bare.format(), QImage::Format_ARGB32);
        // The background is a checkerboard of 4-pixel squares, white where column plus row is
        // even. Pixel (4, 0) is in square 1 + 0, odd and gray; (31, 31) is in square 7 + 7, even
        // and white.
        QCOMPARE(bare.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));
        QCOMPARE(bare.pixel(4, 0), qRgb(0xCC, 0xCC, 0xCC));
        QCOMPARE(bare.pixel(4, 4), qRgb(0xFF, 0xFF, 0xFF));
        QCOMPARE(bare.pixel(31, 31), qRgb(0xFF, 0xFF, 0xFF));

        // The diagonal runs (4, 4) to (28, 28) whatever the gradient's type.
        const QImage filled = model.generateThumbnail(1);
        // Pixels before the start of the diagonal take the first stop's color and those past its
        // end the last one's.
        QCOMPARE(filled.pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(filled.pixel(31, 31), qRgb(255, 0, 0));
        // (16, 16) is halfway: (16 - 4) / (28 - 4) = 0.5, so red is near 128. The tolerance leaves
        // room for rounding when the gradient is drawn.
        QVERIFY(qAbs(qRed(filled.pixel(16, 16)) - 128) < 8);

        QVERIFY(model.generateThumbnail(-1).isNull());
        // The collection holds two gradients, so row 2 is the first one out of range.
        QVERIFY(model.generateThumbnail(2).isNull());
        KorvaColorCollection colors;
        colors.colors().append(KorvaColor());
        KorvaColorCollectionModel colorModel;
        colorModel.setColorCollection(&colors);
        // The color model gives a null image even for a row that exists, so callers must be ready
        // for one.
        QVERIFY(colorModel.generateThumbnail(0).isNull());
    }
};

KORVA_TEST_MAIN(PresetModelsTest)
#include "tst_presetmodels.moc"
