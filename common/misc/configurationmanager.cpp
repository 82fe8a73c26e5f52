#include "misc/configurationmanager.h"

#include <QCoreApplication>

namespace korvadesk {
namespace common {

ConfigurationManager::ConfigurationManager()
    : settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("./"), QCoreApplication::applicationName())
{
}

ConfigurationManager* ConfigurationManager::instance()
{
    static ConfigurationManager manager;
    return &manager;
}

QVariant ConfigurationManager::value(const QString& key, const QVariant& defaultValue)
{
    return settings.value(key, defaultValue);
}

void ConfigurationManager::setValue(const QString& key, const QVariant& value)
{
    settings.setValue(key, value);
}

bool ConfigurationManager::sync()
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace common
} // namespace korvadesk
