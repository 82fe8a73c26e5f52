// The settings reader on hostile text: whatever it gives back must be what
// the program could have stored (keys with every level named, within the
// reader's limits; no serialised type), in proportion to the text.
#include "misc/settingstext.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace korvadesk::common::misc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QMap<QString, QVariant> values;
    readSettingsText(text, &values);
    qint64 keyCharacters = 0;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString& key = it.key();
        if (key.isEmpty() || key.startsWith(QLatin1Char('/')) || key.endsWith(QLatin1Char('/'))
            || key.contains(QLatin1String("//")) || key.size() > 2 * SettingsNameMaxBytes + 1)
            std::abort();
        keyCharacters += key.size();
        const QStringList items
            = it->userType() == QMetaType::QStringList ? it->toStringList() : QStringList{it->toString()};
        if (it->userType() != QMetaType::QString && it->userType() != QMetaType::QStringList)
            std::abort();
        for (const QString& item : items) {
            if (item.size() > SettingsValueMaxBytes)
                std::abort();
        }
    }
    if (keyCharacters > SettingsKeysMaxBytes)
        std::abort();
    return 0;
}
