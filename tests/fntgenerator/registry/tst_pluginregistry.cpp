#include "engine/pluginregistry.h"
#include "testsupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLibrary>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

const QString validId = QStringLiteral("korvadesk.test.valid");
const QString namedId = QStringLiteral("korvadesk.test.named");
const QString duplicateId = QStringLiteral("korvadesk.test.duplicate");

QString pluginFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
}

} // namespace

// The folder beside this test holds the test plug-ins (see CMakeLists.txt).
class PluginRegistryTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { loadPlugins(); }
    void cleanup() { unloadPlugins(); }

    void onlyValidPluginsRegister()
    {
        QStringList ids = pluginRegistry.keys();
        ids.sort();
        QCOMPARE(ids, QStringList({ duplicateId, namedId, validId }));
        for (PluginEntry* entry : qAsConst(pluginRegistry)) {
            QVERIFY(entry->valid);
            QVERIFY(entry->library && entry->library->isLoaded());
        }
    }

    void informationFillsTheEntry()
    {
        const PluginEntry* plain = pluginRegistry.value(validId);
        QVERIFY(plain);
        QCOMPARE(plain->name, validId);
        QCOMPARE(plain->category, QStringLiteral("misc"));
        QCOMPARE(plain->version, QStringLiteral("0.1.0"));
        QVERIFY(plain->description.isEmpty() && plain->author.isEmpty() && plain->url.isEmpty());

        const PluginEntry* named = pluginRegistry.value(namedId);
        QVERIFY(named);
        QCOMPARE(named->name, QStringLiteral("Named"));
        QCOMPARE(named->category, QStringLiteral("Test Transformations||Named"));
        QCOMPARE(named->description, QStringLiteral("Proves the information keys"));
        QCOMPARE(named->author, QStringLiteral("author"));
        QCOMPARE(named->copyright, QStringLiteral("copyright"));
        QCOMPARE(named->url, QStringLiteral("url"));
    }

    void laterDuplicateWinsByName()
    {
        const PluginEntry* entry = pluginRegistry.value(duplicateId);
        QVERIFY(entry);
        QCOMPARE(entry->version, QStringLiteral("2"));
        QVERIFY(entry->library->fileName().endsWith(QStringLiteral("duplicate_b.so")));
        // The replaced library went at once; so did every rejected file.
        const QByteArray maps = korvatest::readFile(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.contains("libtestplugin_duplicate_b.so"));
        QVERIFY(!maps.contains("libtestplugin_duplicate_a.so"));
        QVERIFY(!maps.contains("libtestplugin_emptyid.so"));
        QVERIFY(!maps.contains("libtestplugin_nowidget.so"));
        QVERIFY(!maps.contains("libtestplugin_nested.so"));
    }

    void entryRejectsWhatIsNotAPlugin_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("empty id") << QStringLiteral("libtestplugin_emptyid.so");
        QTest::newRow("missing export") << QStringLiteral("libtestplugin_nowidget.so");
    }

    void entryRejectsWhatIsNotAPlugin()
    {
        QFETCH(QString, file);
        QLibrary library(pluginFolder() + QLatin1Char('/') + file);
        QVERIFY(library.load());
        {
            PluginEntry entry(&library);
            QVERIFY(!entry.valid);
            QVERIFY(!entry.library);
        }
        // The entry did not take the library over.
        QVERIFY(library.isLoaded());
        library.unload();

        PluginEntry none(nullptr);
        QVERIFY(!none.valid);
        QLibrary unloaded(pluginFolder() + QStringLiteral("/subfolder/libtestplugin_nested.so"));
        PluginEntry notLoaded(&unloaded);
        QVERIFY(!notLoaded.valid);
    }

    void missingFolderLeavesRegistryEmpty()
    {
        unloadPlugins();
        loadPluginsFrom(pluginFolder() + QStringLiteral("/no-such-folder"));
        QVERIFY(pluginRegistry.isEmpty());
        loadPluginsFrom(pluginFolder() + QStringLiteral("/subfolder"));
        QCOMPARE(pluginRegistry.keys(), QStringList({ QStringLiteral("korvadesk.test.nested") }));
    }

    void transformationEntries()
    {
        TransformationEntry unknown(QStringLiteral("korvadesk.test.unknown"));
        QVERIFY(!unknown.transformation);
        QVERIFY(!unknown.disabled);
        TransformationEntry empty{ QString() };
        QVERIFY(!empty.transformation);

        TransformationEntry entry(validId);
        QVERIFY(entry.transformation);
        QVERIFY(!entry.disabled);
        QCOMPARE(entry.transformation->info().value(TransformationInfoKey::Id), validId);

        // Give the original a non-default parameter through a block.
        QBuffer block;
        QVERIFY(block.open(QIODevice::ReadWrite));
        QCOMPARE(entry.transformation->save(&block), 12);
        QByteArray bytes = block.data();
        bytes[8] = 77;
        QBuffer edited(&bytes);
        QVERIFY(edited.open(QIODevice::ReadOnly));
        QCOMPARE(entry.transformation->load(&edited), 12);
        entry.disabled = true;

        QScopedPointer<TransformationEntry> copy(entry.clone());
        QVERIFY(copy->disabled);
        QVERIFY(copy->transformation && copy->transformation != entry.transformation);
        QBuffer original, cloned;
        original.open(QIODevice::WriteOnly);
        cloned.open(QIODevice::WriteOnly);
        entry.transformation->save(&original);
        copy->transformation->save(&cloned);
        QCOMPARE(cloned.data(), original.data());
        QCOMPARE(cloned.data().at(8), char(77));

        QImage glyph(4, 3, QImage::Format_ARGB32);
        glyph.fill(0xFF000000);
        QPointF offset(2, 2);
        QScopedPointer<QImage> result(copy->transformation->apply(&glyph, nullptr, &offset));
        QVERIFY(result);
        QCOMPARE(result->pixel(0, 0), 0xFFFFFFFFu);
    }

    void editorWritesIntoTransformation()
    {
        PluginEntry* plugin = pluginRegistry.value(validId);
        QScopedPointer<ITransformation> transformation(plugin->createTransformation());
        ITransformationWidget* editor = plugin->createTransformationWidget();
        QVERIFY(editor);
        QPointer<QWidget> widget = editor->widget();
        QVERIFY(widget && !widget->parent());
        editor->setTransformation(transformation.data());
        QCOMPARE(editor->transformation(), transformation.data());

        QSignalSpy spy(widget, SIGNAL(parametersChanged()));
        auto* spin = widget->findChild<QSpinBox*>();
        QVERIFY(spin);
        spin->setValue(9);
        QCOMPARE(spy.count(), 1);
        QBuffer block;
        block.open(QIODevice::WriteOnly);
        transformation->save(&block);
        QCOMPARE(block.data().at(8), char(9));

        editor->setTransformation(nullptr);
        delete editor;
        QVERIFY(!widget);
    }

    void exportsAreUnmangled()
    {
        QProcess nm;
        nm.start(QStringLiteral("nm"), { QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                            pluginFolder() + QStringLiteral("/libtestplugin_valid.so") });
        QVERIFY(nm.waitForFinished(korvatest::kWideTimeoutMs));
        QStringList exported;
        const QList<QByteArray> lines = nm.readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() == 3 && fields.at(1) == "T")
                exported << QString::fromLatin1(fields.at(2));
        }
        exported.sort();
        QCOMPARE(exported,
            QStringList({ QStringLiteral("getTransformation"), QStringLiteral("getTransformationInfo"),
                QStringLiteral("getTransformationWidget") }));
    }
};

QTEST_MAIN(PluginRegistryTest)
#include "tst_pluginregistry.moc"
