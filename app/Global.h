#pragma once

#include "app/ConfigRecord.h"

#include <QString>

#include <array>

/**
 * The program-wide settings and paths. The window thread reads and writes them; no other thread
 * touches them. The download's worker works on a copy of Config, LANG, Versione and
 * AggiornamentoVerificato taken on the window thread when its request starts
 * (Acquisition::DownloadSettings), and hands back whether it ran the new-version check, which
 * the window thread stores here. What one window hands another travels as an argument or
 * through the views of app/Views.h, never through a field here.
 */
namespace Global {

/** Interface texts by entry number; 0 to 249 come from the language file, 250 stays empty. */
inline constexpr int LangEntries = 251;

/** Every member starts at its value at process start, so that a reset is one assignment. */
struct State
{
    // Paths: written by the start procedure (setPaths) once, for the whole run.
    QString AppPath;        ///< program folder, no trailing separator
    QString PathProgrammi;  ///< database/Orvanel.cfg
    QString PathPalinsesti; ///< database/Palinsesti.cfg
    QString PathPreferiti;  ///< database/Preferiti.cfg

    // How this run goes.
    /** Unattended download, no main window exists. Written by the start procedure. */
    bool ModoDownload = false;
    /** The program's own release number. Written by the start procedure. */
    float Versione = 81;
    /** The first start of this user: the start procedure (which writes it) starts the tray
     *  program. */
    bool FirstTime = false;
    /** The start-up runs: its steps write their progress on the splash. Set by the start
     *  procedure, cleared by the main window's load. */
    bool AvvioInCorso = false;
    /** The new-version check ran in this process. Cleared by the start procedure, set when a
     *  download that ran the check ends (or by a download cycle run on this thread). */
    bool AggiornamentoVerificato = false;

    /** The settings: the configuration record (both Config tables). Read at start by the
     *  configuration store, changed by the preferences and the main window, saved at its close. */
    ConfigRecord Config;

    /** The interface texts of the chosen language. Written by the language load at start. */
    std::array<QString, LangEntries> LANG;
    /** The language file whose texts the interface shows: Config.language, or the default
     *  language's file when the chosen one gave no text. Written by the language load at start;
     *  empty before it. */
    QString LanguageInUse;
};

inline State state;

// The module's names, as the rest of the program uses them.
inline QString &AppPath = state.AppPath;
inline QString &PathProgrammi = state.PathProgrammi;
inline QString &PathPalinsesti = state.PathPalinsesti;
inline QString &PathPreferiti = state.PathPreferiti;
inline bool &ModoDownload = state.ModoDownload;
inline float &Versione = state.Versione;
inline bool &FirstTime = state.FirstTime;
inline bool &AvvioInCorso = state.AvvioInCorso;
inline bool &AggiornamentoVerificato = state.AggiornamentoVerificato;
inline ConfigRecord &Config = state.Config;
inline std::array<QString, LangEntries> &LANG = state.LANG;
inline QString &LanguageInUse = state.LanguageInUse;

/** AppPath and the three database paths from a program folder. */
void setPaths(const QString &appPath);

/** Everything back to its state at process start (tests). */
void reset();

} // namespace Global
