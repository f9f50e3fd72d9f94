#pragma once

#include <QString>

/**
 * The tray program's state for its whole run: where it lives, where the main program is, its
 * three options and whether the daily download check has run. Nothing of it is saved at exit:
 * the options are saved when they change, the download day when the check runs.
 */
struct MonitorState
{
    QString AppPath; ///< the tray program's own folder
    QString EXEFile; ///< the main program, as the main program stored it; empty: never started
    bool LoadAtStart = true;      ///< start with the session (the autostart entry)
    bool AutoDownload = true;     ///< start the daily download when the network is up
    bool CheckTV = true;          ///< reminders on
    bool DownloadGestito = false; ///< the daily download check has run in this process
};

/** The per-user settings of the tray program ("OrvanelMonitor" / "Options") and the main
 *  program's path that it reads ("Orvanel" / "Options" / EXEFile). */
namespace MonitorSettings {

/**
 * An option as stored: "True" or "False" in any letter case, or a number (non-zero is true);
 * `missing` when there is no such setting. Any other text leaves the option false.
 */
bool readOption(const QString &key, bool missing = true);

/** Reads EXEFile and the three options into `state`. */
void CARICA_IMPOSTAZIONI(MonitorState &state);
/** Writes LoadAtStart, AutoDownload and CheckTV as "True" or "False". A write that fails leaves
 *  the options as they are in memory for the run. */
void SALVA_IMPOSTAZIONI(const MonitorState &state);

/** DataDownload: the day key of the last daily download check, as stored (empty when none). */
QString dataDownload();
void setDataDownload(const QString &dayKey);

} // namespace MonitorSettings
