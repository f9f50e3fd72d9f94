#pragma once

#include "app/ConfigRecord.h"

#include <QString>

#include <array>

/**
 * The program-wide state that the start procedure sets and the windows share. One thread reads
 * and writes it; nothing here is touched from another thread.
 */
namespace Global {

// Paths, fixed by the start procedure for the whole run.
inline QString AppPath;         ///< program folder, no trailing separator
inline QString PathProgrammi;   ///< database/Orvanel.cfg
inline QString PathPalinsesti;  ///< database/Palinsesti.cfg
inline QString PathPreferiti;   ///< database/Preferiti.cfg

// Start-up state.
inline bool ModoDownload = false;           ///< unattended download: no main window exists
inline float Versione = 81;                 ///< the program's own release number
inline bool FirstTime = false;
inline bool AvvioInCorso = false;           ///< start-up steps write their progress on the splash
inline qint16 FiltroTV = 0;                 ///< channel category of the tree, 0 = all
inline bool AggiornamentoVerificato = false; ///< the new-version check ran in this process

/** Answer of the most recent confirmation box (1 = OK). */
inline qint16 Risposta = 0;

// Main-window state that other windows read and write.
inline int VistaAttiva = 0;   ///< 1 day card, 2 report, 3 grid, 4 MyTV, 0 none yet
inline QString TVDaSelezionare;
inline int StatoAvviso = 0;   ///< 1 while the watch-list notice blinks
inline int ContaHover = 0;    ///< hover-delay ticks
inline qint32 CellaHover = -1; ///< grid cell under the pointer
inline bool MonitorTrovato = false;
inline bool TipsAllAvvio = false; ///< the start-up opened the tip of the day; its load clears it

// Programme keys: the programme card's and the hover card's.
inline QString PopData, PopPalinsesto, PopNumerazione;
inline QString GhostData, GhostPalinsesto, GhostNumerazione;

/** The configuration record (both Config tables). */
inline ConfigRecord Config;

/** Interface texts by entry number; 0 to 249 come from the language file, 250 stays empty. */
inline constexpr int LangEntries = 251;
inline std::array<QString, LangEntries> LANG;

/** AppPath and the three database paths from a program folder. */
void setPaths(const QString &appPath);

/** Everything back to its state at process start (tests). */
void reset();

} // namespace Global
