#pragma once

#include <QString>

#include <algorithm>

/**
 * The configuration record: one field per column of the two one-row Config tables, named as the
 * columns. Loaded once at start, changed in memory by the program, written back on exit and by
 * the preferences.
 */
struct ConfigRecord
{
    // config.cfg
    QString CARD;          ///< day-card template in htmlcards/
    qint32 Width = 0;      ///< main window geometry, twips
    qint32 Heigth = 0;     ///< (the column is spelled so)
    qint32 Top = 0;
    qint32 Left = 0;
    bool FullScreen = false;
    bool TakeOnlyListed = false;
    bool ScriptError = false;   ///< page scripts end some sections silently instead of asking
    bool ShutDown = false;
    qint16 ShutType = 0;
    bool CheckUpdate = false;   ///< look for a new release once per run, in the download
    bool TakeAll = false;       ///< page scripts run every optional block (unless TakeNone)
    bool TakeNone = false;      ///< page scripts skip every optional block
    QString HTMLRicerche;       ///< search template in htmlricerche/
    bool Locandine = false;     ///< page scripts save programme posters
    bool HighLights = false;
    bool NavBar = false;        ///< the main window's navigation bar is shown
    qint16 GiorniGriglia = 0;   ///< the day grid shows the day before and this many more
    QString Reelkeeperdb;       ///< Reelkeeper catalogue path; "" or "1" = none

    // config2.cfg
    QString HTMLReport;         ///< report template in htmlreport/
    bool Colore = false;        ///< genre colours in the day grid
    bool Pulisci = false;       ///< delete listings older than yesterday at start
    bool UsaProxy = false;
    QString ProxyName;          ///< "host" or "host:port"
    QString ProxyPort;
    QString ProxyUser;
    QString ProxyPass;
    QString language;           ///< language file in languages/
    QString HTMLmytv;           ///< MyTV template in mytv/
    bool griglia = false;       ///< open the day grid at start (else the day card)
    bool PopUp = false;         ///< hover cards on

    /** GiorniGriglia as the grid and the locate command use it: a stored value outside 1..7 (0
     *  from a config.cfg that could not be read) is brought into that range. */
    static int gridDays(int configured) { return std::clamp(configured, 1, 7); }
    int gridDays() const { return gridDays(GiorniGriglia); }

    bool operator==(const ConfigRecord &) const = default;
};
