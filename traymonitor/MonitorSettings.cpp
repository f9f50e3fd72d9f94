/*
 * Translates between MonitorState and per-user settings stored as text. The options are read
 * through readOption() and written through store() under the tray program's own name, while
 * EXEFile comes from the main program's settings and is only read here.
 */
#include "traymonitor/MonitorSettings.h"

#include "platform/UserSettings.h"
#include "platform/Vb.h"

namespace MonitorSettings {

namespace {

const QString kApplication = QStringLiteral("OrvanelMonitor");
const QString kSection = QStringLiteral("Options");

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

void store(const QString &key, const QString &value)
{
    UserSettings::set(kApplication, kSection, key, value);
}

} // namespace

bool readOption(const QString &key, bool missing)
{
    // A null default tells a missing setting from a stored empty text.
    const QString stored = UserSettings::get(kApplication, kSection, key, QString());
    if (stored.isNull())
        return missing;
    // With the default `missing`, an absent CheckTV gives true, a stored "0" gives false, and text
    // that cannot be converted gives false too.
    bool on = false;
    return Vb::tryCbool(stored, &on) && on;
}

void CARICA_IMPOSTAZIONI(MonitorState &state)
{
    state.EXEFile
        = UserSettings::get(QStringLiteral("Orvanel"), kSection, QStringLiteral("EXEFile"));
    state.LoadAtStart = readOption(QStringLiteral("LoadAtStart"));
    state.AutoDownload = readOption(QStringLiteral("AutoDownload"));
    state.CheckTV = readOption(QStringLiteral("CheckTV"));
}

// Writes all three options, whichever one changed, so the state must have been loaded first or its
// defaults would replace the stored values.
void SALVA_IMPOSTAZIONI(const MonitorState &state)
{
    store(QStringLiteral("LoadAtStart"), boolText(state.LoadAtStart));
    store(QStringLiteral("AutoDownload"), boolText(state.AutoDownload));
    store(QStringLiteral("CheckTV"), boolText(state.CheckTV));
}

QString dataDownload()
{
    return UserSettings::get(kApplication, kSection, QStringLiteral("DataDownload"));
}

void setDataDownload(const QString &dayKey)
{
    store(QStringLiteral("DataDownload"), dayKey);
}

} // namespace MonitorSettings
