#ifndef PLUGINREGISTRY_H
#define PLUGINREGISTRY_H

#include "engine/transformationchain.h"
#include "plugin/itransformation.h"
#include "plugin/itransformationwidget.h"

#include <QHash>
#include <QString>

class QLibrary;

// One loaded transformation plug-in library.
class PluginEntry
{
public:
    // Validates a library the caller has tried to load and reads its
    // information. The entry takes the library over only when it becomes
    // valid; otherwise the caller still owns it.
    explicit PluginEntry(QLibrary* library);
    // Unloads and deletes the library when the entry owns one.
    ~PluginEntry();

    PluginEntry(const PluginEntry&) = delete;
    PluginEntry& operator=(const PluginEntry&) = delete;

    // A new transformation with default parameters (caller owns it), or null
    // when the export cannot be resolved.
    ITransformation* createTransformation();
    // A new editor without parent (caller owns it), or null.
    ITransformationWidget* createTransformationWidget();

    QLibrary* library;
    QString id;
    QString version;
    QString name;
    QString description;
    QString category;
    QString author;
    QString copyright;
    QString url;
    bool valid;
};

// One link of a fill or stroke chain.
class TransformationEntry
{
public:
    // Made from the registry entry of the id; no transformation when the id
    // is not registered.
    explicit TransformationEntry(const QString& id);
    ~TransformationEntry();

    TransformationEntry(const TransformationEntry&) = delete;
    TransformationEntry& operator=(const TransformationEntry&) = delete;

    // An independent copy with equal parameters and the same disabled flag;
    // only for entries that hold a transformation. The caller owns it.
    TransformationEntry* clone() const;

    ITransformation* transformation = nullptr;
    bool disabled = false;

private:
    TransformationEntry() = default;
};

// A plug-in's texts are usually literals in its library's read-only data; a
// QString that merely shares them is touched when it goes, which may be after
// the library is unloaded. Keep a copy made with this instead.
QString copyPluginText(const QString& text);

// Every valid plug-in by id, filled by loadPlugins before the main window
// exists and emptied by unloadPlugins after it is gone. GUI thread only.
extern QHash<QString, PluginEntry*> pluginRegistry;

// Loads every library of the folder "plugins" beside the program.
void loadPlugins();
// Loads every library of the given folder; what loadPlugins does for the
// program's own folder.
void loadPluginsFrom(const QString& folder);
// Destroys every entry, unloading its library, and empties the registry.
// Nothing a plug-in made may be alive any more.
void unloadPlugins();

#endif
