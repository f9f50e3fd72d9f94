#pragma once

#include <QString>

/**
 * Per-user settings by application, section and key, kept as INI files in the user's
 * configuration folder under the organisation "Orvanel" (application "Orvanel" for the main
 * program, "OrvanelMonitor" for the tray program). Every write reaches the disk at once, because
 * the tray program reads what the main program wrote.
 */
namespace UserSettings {

QString get(const QString &application, const QString &section, const QString &key,
            const QString &defaultValue = {});
void set(const QString &application, const QString &section, const QString &key,
         const QString &value);
void remove(const QString &application, const QString &section, const QString &key);

/** Tests keep their settings in a folder of their own. */
void setStorageFolder(const QString &folder);

} // namespace UserSettings
