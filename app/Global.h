#pragma once

#include "app/ConfigRecord.h"

#include <QString>

#include <array>

/**
 * The program-wide state that the start procedure sets and the windows share. One thread reads
 * and writes it; nothing here is touched from another thread.
 */
namespace Global {

/** Interface texts by entry number; 0 to 249 come from the language file, 250 stays empty. */
inline constexpr int LangEntries = 251;

/** Every member starts at its value at process start, so that a reset is one assignment. */
struct State
{
    // Paths, fixed by the start procedure for the whole run.
    QString AppPath;        ///< program folder, no trailing separator
    QString PathProgrammi;  ///< database/Orvanel.cfg
    QString PathPalinsesti; ///< database/Palinsesti.cfg
    QString PathPreferiti;  ///< database/Preferiti.cfg

    // Start-up state.
    bool ModoDownload = false;            ///< unattended download: no main window exists
    float Versione = 81;                  ///< the program's own release number
    bool FirstTime = false;
    bool AvvioInCorso = false;            ///< start-up steps write their progress on the splash
    qint16 FiltroTV = 0;                  ///< channel category of the tree, 0 = all
    bool AggiornamentoVerificato = false; ///< the new-version check ran in this process

    // Main-window state that other windows read and write.
    int StatoAvviso = 0;   ///< 1 while the watch-list notice blinks
    int ContaHover = 0;    ///< hover-delay ticks
    qint32 CellaHover = -1;    ///< grid cell under the pointer
    bool TipsAllAvvio = false; ///< the start-up opened the tip of the day; its load clears it

    /** The configuration record (both Config tables). */
    ConfigRecord Config;

    std::array<QString, LangEntries> LANG;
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
inline qint16 &FiltroTV = state.FiltroTV;
inline bool &AggiornamentoVerificato = state.AggiornamentoVerificato;
inline int &StatoAvviso = state.StatoAvviso;
inline int &ContaHover = state.ContaHover;
inline qint32 &CellaHover = state.CellaHover;
inline bool &TipsAllAvvio = state.TipsAllAvvio;
inline ConfigRecord &Config = state.Config;
inline std::array<QString, LangEntries> &LANG = state.LANG;

/** AppPath and the three database paths from a program folder. */
void setPaths(const QString &appPath);

/** Everything back to its state at process start (tests). */
void reset();

} // namespace Global
