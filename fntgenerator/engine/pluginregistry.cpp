/*
 * Loads transformation plug-ins from a folder, keeps the valid ones by id and makes
 * transformations and their editors from them. loadPluginsFrom() opens each library and lets a
 * PluginEntry check its exports and copy its texts; a valid entry then owns the library until it
 * is replaced or unloadPlugins() runs. TransformationEntry looks its id up in the registry, so
 * plug-ins must be loaded before chains are built.
 */
#include "engine/pluginregistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

QHash<QString, PluginEntry*> pluginRegistry;

namespace {

const char getTransformationName[] = "getTransformation";
const char getTransformationWidgetName[] = "getTransformationWidget";
const char getTransformationInfoName[] = "getTransformationInfo";

} // namespace

// The entry's own fields outlive its destructor body, and hash keys outlive
// the entry: they must not share a library's literals.
QString copyPluginText(const QString& text)
{
    // Building from pointer and length allocates new characters, where copying the QString would
    // only share the existing data.
    return QString(text.constData(), text.size());
}

PluginEntry::PluginEntry(QLibrary* library)
    : library(nullptr)
    , valid(false)
{
    if (!library || !library->isLoaded())
        return;
    const auto getInfo = reinterpret_cast<GetTransformationInfoFunction>(library->resolve(getTransformationInfoName));
    // All three exports must resolve. On this and every other early return the member library
    // stays null, so the destructor leaves the caller's library alone.
    if (!library->resolve(getTransformationName) || !getInfo || !library->resolve(getTransformationWidgetName))
        return;

    // The values are copied before any field takes one, so the fields share only heap data. The
    // hash itself goes at the end of the constructor, while the library is still loaded.
    QHash<QString, QString> info = getInfo();
    for (QString& value : info)
        value = copyPluginText(value);
    id = info.value(TransformationInfoKey::Id);
    if (id.isEmpty())
        return;
    version = info.value(TransformationInfoKey::Version);
    name = info.value(TransformationInfoKey::Name);
    if (name.isEmpty())
        name = id;
    description = info.value(TransformationInfoKey::Description);
    category = info.value(TransformationInfoKey::Category);
    if (category.isEmpty())
        category = QStringLiteral("misc");
    author = info.value(TransformationInfoKey::Author);
    copyright = info.value(TransformationInfoKey::Copyright);
    url = info.value(TransformationInfoKey::Url);

    valid = true;
    // Ownership passes here, after the last check; the parameter hides the member, hence this->.
    this->library = library;
}

PluginEntry::~PluginEntry()
{
    // Deleting a QLibrary does not unload it, so the unload is asked for first.
    if (library) {
        library->unload();
        delete library;
    }
}

ITransformation* PluginEntry::createTransformation()
{
    if (!library)
        return nullptr;
    const auto make = reinterpret_cast<GetTransformationFunction>(library->resolve(getTransformationName));
    return make ? make() : nullptr;
}

ITransformationWidget* PluginEntry::createTransformationWidget()
{
    if (!library)
        return nullptr;
    const auto make = reinterpret_cast<GetTransformationWidgetFunction>(library->resolve(getTransformationWidgetName));
    return make ? make() : nullptr;
}

TransformationEntry::TransformationEntry(const QString& id)
    : transformation(nullptr)
    , disabled(false)
{
    // value() gives null for an unknown id, where operator[] would add an empty entry to the
    // registry.
    if (PluginEntry* plugin = pluginRegistry.value(id))
        transformation = plugin->createTransformation();
}

TransformationEntry::~TransformationEntry()
{
    // This runs the plug-in's own code, so the entry must go before its library is unloaded.
    delete transformation;
}

TransformationEntry* TransformationEntry::clone() const
{
    // The private constructor skips the registry, so no default transformation is made only to be
    // replaced.
    auto* copy = new TransformationEntry();
    copy->transformation = transformation ? transformation->clone() : nullptr;
    copy->disabled = disabled;
    return copy;
}

void loadPlugins()
{
    loadPluginsFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/"));
}

void loadPluginsFrom(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Sorted by name, so that of two libraries with one id the same one wins
    // on every machine: the one listed later.
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        auto* library = new QLibrary(dir.filePath(name));
        if (!library->load()) {
            delete library;
            continue;
        }
        auto* entry = new PluginEntry(library);
        if (!entry->valid) {
            // The invalid entry never took the library, so it is unloaded and deleted separately.
            delete entry;
            library->unload();
            delete library;
            continue;
        }
        // Nothing has been made from a replaced entry yet, so its library can
        // go at once.
        PluginEntry*& slot = pluginRegistry[entry->id];
        // For a new id the slot is null and the delete does nothing. If two files share an id, the
        // second deletes the first's entry, which unloads that library, and takes its slot.
        delete slot;
        slot = entry;
    }
}

void unloadPlugins()
{
    qDeleteAll(pluginRegistry);
    // qDeleteAll leaves the dangling pointers in the hash, so it is replaced by an empty one.
    pluginRegistry = QHash<QString, PluginEntry*>();
}
