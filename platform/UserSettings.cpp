/*
 * Reads and writes single settings in one INI file for each application. Each call opens its own
 * QSettings object, so no state is kept here between calls.
 */
#include "platform/UserSettings.h"

#include <QSettings>

namespace UserSettings {

namespace {

QString keyPath(const QString &section, const QString &key)
{
    // The part before the slash becomes the INI group: "Window" and "Left" give the key Left under
    // [Window].
    return section + u'/' + key;
}


} // namespace

QString get(const QString &application, const QString &section, const QString &key,
            const QString &defaultValue)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvanel"),
                       application);
    return settings.value(keyPath(section, key), defaultValue).toString();
}

void set(const QString &application, const QString &section, const QString &key,
         const QString &value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvanel"),
                       application);
    settings.setValue(keyPath(section, key), value);
    // sync() writes the change out now and also takes in what other processes have changed in the
    // file.
    settings.sync();
}

void remove(const QString &application, const QString &section, const QString &key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvanel"),
                       application);
    settings.remove(keyPath(section, key));
    settings.sync();
}

void setStorageFolder(const QString &folder)
{
    // Affects QSettings objects created afterwards, so call it before the first get() or set()
    // that should use the folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace UserSettings
