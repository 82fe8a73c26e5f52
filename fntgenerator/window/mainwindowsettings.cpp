/*
 * Carries the window settings between a MainWindowSettings struct and the shared
 * ConfigurationManager. One table ties each stored key to its default and to a pair of functions
 * that set and get the matching struct member, and both read() and write() walk that table, so a
 * row added there is loaded and saved alike. Checks on stored values happen on reading only;
 * write() stores whatever the struct holds. In closeEvent() the struct comes from
 * windowSettings(), goes through write(), and the two static queries then supply the text for the
 * report.
 */
#include "window/mainwindowsettings.h"

#include "misc/configurationmanager.h"

#include <QColor>

using korvadesk::common::ConfigurationManager;

namespace {

using Settings = MainWindowSettings;

// The exact length a decoded palette must have; any other length is dropped on reading.
constexpr int PaletteBytes = 768;

// Which window's place a key is part of.
enum Place { NoPlace, MainWindowPlace, PreviewWindowPlace };

// One stored value: its key, its default and where it lives in the struct.
struct Field
{
    // Also the name in the settings file: a changed key no longer finds the value saved under the
    // old one, and the default takes over.
    const char* key;
    QVariant defaultValue;
    void (*set)(Settings&, const QVariant&);
    // The getters in the table spell out "-> QVariant" because a lambda that returned int or bool
    // would not convert to this pointer type.
    QVariant (*get)(const Settings&);
    // Rows may stop before these last two members and then take the defaults given here.
    Place place = NoPlace;
    // Whether a stored value is one this key can hold; any value when null.
    bool (*accepts)(const QVariant&) = nullptr;
};

// A name that is no colour would leave the colour button at its own
// default, which is then written back as if chosen.
bool isColorName(const QVariant& value)
{
    return QColor::isValidColor(value.toString());
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The width and height rows name no place: a missing width reads as 0 but does not
// mark the window's place as not stored.
const QVector<Field>& fields()
{
    static const QVector<Field> table = {
        {"mainWindow/x", 0, [](Settings& s, const QVariant& v) { s.mainWindowPosition.setX(v.toInt()); },
         [](const Settings& s) -> QVariant { return s.mainWindowPosition.x(); }, MainWindowPlace},
        {"mainWindow/y", 0, [](Settings& s, const QVariant& v) { s.mainWindowPosition.setY(v.toInt()); },
         [](const Settings& s) -> QVariant { return s.mainWindowPosition.y(); }, MainWindowPlace},
        {"mainWindow/width", 0, [](Settings& s, const QVariant& v) { s.mainWindowSize.setWidth(v.toInt()); },
         [](const Settings& s) -> QVariant { return s.mainWindowSize.width(); }},
        {"mainWindow/height", 0, [](Settings& s, const QVariant& v) { s.mainWindowSize.setHeight(v.toInt()); },
         [](const Settings& s) -> QVariant { return s.mainWindowSize.height(); }},
        {"previewWindow/backgroundColor1", QStringLiteral("#FFFFFF"),
         [](Settings& s, const QVariant& v) { s.backgroundColor1 = v.toString(); },
         [](const Settings& s) -> QVariant { return s.backgroundColor1; }, NoPlace, isColorName},
        {"previewWindow/backgroundColor2", QStringLiteral("#CCCCCC"),
         [](Settings& s, const QVariant& v) { s.backgroundColor2 = v.toString(); },
         [](const Settings& s) -> QVariant { return s.backgroundColor2; }, NoPlace, isColorName},
        {"previewWindow/x", 0, [](Settings& s, const QVariant& v) { s.previewWindowPosition.setX(v.toInt()); },
         [](const Settings& s) -> QVariant { return s.previewWindowPosition.x(); }, PreviewWindowPlace},
        {"previewWindow/y", 0, [](Settings& s, const QVariant& v) { s.previewWindowPosition.setY(v.toInt()); },
         [](const Settings& s) -> QVariant { return s.previewWindowPosition.y(); }, PreviewWindowPlace},
        {"previewWindow/width", 0, [](Settings& s, const QVariant& v) { s.previewWindowSize.setWidth(v.toInt()); },
         [](const Settings& s) -> QVariant { return s.previewWindowSize.width(); }},
        {"previewWindow/height", 0, [](Settings& s, const QVariant& v) { s.previewWindowSize.setHeight(v.toInt()); },
         [](const Settings& s) -> QVariant { return s.previewWindowSize.height(); }},
        {"previewWindow/refreshWhenFontOptionsChange", true,
         [](Settings& s, const QVariant& v) { s.refreshOnFontOptions = v.toBool(); },
         [](const Settings& s) -> QVariant { return s.refreshOnFontOptions; }},
        {"previewWindow/refreshWhenFillTransformationsChange", true,
         [](Settings& s, const QVariant& v) { s.refreshOnFillTransformations = v.toBool(); },
         [](const Settings& s) -> QVariant { return s.refreshOnFillTransformations; }},
        {"previewWindow/refreshWhenStrokeTransformationsChange", true,
         [](Settings& s, const QVariant& v) { s.refreshOnStrokeTransformations = v.toBool(); },
         [](const Settings& s) -> QVariant { return s.refreshOnStrokeTransformations; }},
        {"previewWindow/text", QStringLiteral("Korva Desk"),
         [](Settings& s, const QVariant& v) { s.previewText = v.toString(); },
         [](const Settings& s) -> QVariant { return s.previewText; }},
        // Hexadecimal text: the settings file stays readable and editable.
        {"mainWindow/palette", QString(),
         [](Settings& s, const QVariant& v) {
             // fromHex() skips characters that are not hexadecimal digits, so spaces do no harm,
             // but the digits must still give the full length: 1536 digits make 768 bytes and are
             // kept, 1534 make 767 and leave the palette empty.
             const QByteArray bytes = QByteArray::fromHex(v.toString().toLatin1());
             s.palette = bytes.size() == PaletteBytes ? bytes : QByteArray();
         },
         [](const Settings& s) -> QVariant { return QString::fromLatin1(s.palette.toHex()); }},
    };
    return table;
}

} // namespace

MainWindowSettings MainWindowSettings::read()
{
    ConfigurationManager* configuration = ConfigurationManager::instance();
    MainWindowSettings settings;
    // Both flags start true and one missing coordinate clears them: with mainWindow/x stored as 40
    // and no mainWindow/y, the position becomes (40, 0) and mainWindowPlaceStored is false.
    settings.mainWindowPlaceStored = true;
    settings.previewWindowPlaceStored = true;
    for (const Field& field : fields()) {
        const QString key = QString::fromLatin1(field.key);
        // A value that does not read as the default's type (a hand-edited
        // "x=left") counts as none.
        bool stored = false;
        QVariant value = configuration->value(key, field.defaultValue, &stored);
        // A refused value is treated just like a missing one, so the default replaces it before
        // the setter sees it.
        if (stored && field.accepts && !field.accepts(value)) {
            stored = false;
            value = field.defaultValue;
        }
        field.set(settings, value);
        if (!stored && field.place == MainWindowPlace)
            settings.mainWindowPlaceStored = false;
        if (!stored && field.place == PreviewWindowPlace)
            settings.previewWindowPlaceStored = false;
    }
    settings.readProblem = configuration->readProblem();
    return settings;
}

bool MainWindowSettings::write(int* error) const
{
    ConfigurationManager* configuration = ConfigurationManager::instance();
    // The values are handed over one by one, and the single sync() after the loop gives the result
    // for all of them.
    for (const Field& field : fields())
        configuration->setValue(QString::fromLatin1(field.key), field.get(*this));
    return configuration->sync(error);
}

QString MainWindowSettings::fileName()
{
    return ConfigurationManager::instance()->fileName();
}

// closeEvent() asks for this only after write() has returned true; after a failure it reports
// fileName() and the error code instead.
QString MainWindowSettings::writeProblem()
{
    return ConfigurationManager::instance()->writeProblem();
}
