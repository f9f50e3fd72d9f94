#pragma once

#include "app/ConfigRecord.h"
#include "app/LangEntry.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <atomic>

namespace Acquisition {

/** Milliseconds without any data after which a transfer fails. */
inline constexpr int DefaultTransferTimeoutMs = 60000;
/** Milliseconds by which a transfer must have ended, however steadily its bytes come. */
inline constexpr int DefaultTransferDeadlineMs = 10 * 60 * 1000;
/** The largest day, checks, script and list file, and the longest text fetch, in bytes: a
 *  larger one is a failed fetch and is never used. */
inline constexpr qint64 DefaultFileLimitBytes = 16 * 1024 * 1024;
/** The largest page of a page script and the largest poster, in bytes. */
inline constexpr qint64 DefaultPageLimitBytes = 32 * 1024 * 1024;
/** The largest day file a walk keeps in memory instead of writing it to its scratch file, in
 *  bytes: a day file is a few kilobytes, the limit of one is much more. */
inline constexpr qint64 DefaultMemoryFileBytes = 1024 * 1024;

/**
 * State that the fetches of a download share with the download window. The download's own
 * thread reads and writes it; the stop requests (and Closing) are set from the window thread
 * too. Every member starts at its value at process start.
 */
struct State
{
    /** Stop request for the text fetch's reading of a received file (the stop button sets it). */
    std::atomic<bool> InterrompiTesto = false;
    /** Stop request of the post-import loops: the stop button sets it (and a list
     *  synchronisation that gives up); each loop clears it when it starts and tests it before
     *  each step. The walk's own loops keep their stop in the walk (DownloadCycle). */
    std::atomic<bool> InterrompiCiclo = false;
    /** The program is ending: every fetch fails at once, and nothing is processed any more. */
    std::atomic<bool> Closing = false;

    /** Bytes of the file being fetched. */
    qint64 BytesFile = 0;
    /** Bytes fetched in the whole download run; the run resets it, the fetches only add. */
    qint64 BytesTotali = 0;
    /** When the download run started: the speed is the run's bytes over the time since. */
    QDateTime InizioDownload;

    int TransferTimeoutMs = DefaultTransferTimeoutMs;
    int TransferDeadlineMs = DefaultTransferDeadlineMs;
    qint64 FileLimitBytes = DefaultFileLimitBytes;
    qint64 PageLimitBytes = DefaultPageLimitBytes;
    qint64 MemoryFileBytes = DefaultMemoryFileBytes;
};

inline State state;

// The module's names, as the rest of the program uses them.
inline std::atomic<bool> &InterrompiTesto = state.InterrompiTesto;
inline std::atomic<bool> &InterrompiCiclo = state.InterrompiCiclo;
inline std::atomic<bool> &Closing = state.Closing;
inline qint64 &BytesFile = state.BytesFile;
inline qint64 &BytesTotali = state.BytesTotali;
inline QDateTime &InizioDownload = state.InizioDownload;
inline int &TransferTimeoutMs = state.TransferTimeoutMs;
inline int &TransferDeadlineMs = state.TransferDeadlineMs;
inline qint64 &FileLimitBytes = state.FileLimitBytes;
inline qint64 &PageLimitBytes = state.PageLimitBytes;
inline qint64 &MemoryFileBytes = state.MemoryFileBytes;

/**
 * What a download reads of the program's own state (Global), copied on the window thread when
 * its request starts: the download's worker never reads the window thread's fields, and the
 * preferences may change the program's settings meanwhile.
 */
struct DownloadSettings
{
    ConfigRecord config;                                ///< Global::Config
    std::array<QString, Global::LangEntries> LANG = {}; ///< Global::LANG
    float Versione = 0;                                 ///< Global::Versione
    /** Global::AggiornamentoVerificato; the walk sets it in the copy when it ran the version
     *  check, and the worker hands it back to the window thread at the request's end. */
    bool AggiornamentoVerificato = false;

    /** The program's own, on the window thread. */
    static DownloadSettings program();
};

// What a download reads: on the download's worker its copy (SettingsScope), on any other
// thread the program's own.
/** The settings (Global::Config). */
const ConfigRecord &settings();
/** An interface text (Global::lang). */
const QString &lang(LangEntry entry);
/** The program's own release number (Global::Versione). */
float versione();
/** The new-version check ran in this run of the program (Global::AggiornamentoVerificato). */
bool versionChecked();
/** The new-version check ran: later downloads of this run of the program leave it out. */
void setVersionChecked();

/** Gives the calling thread its own copy of what a download reads while it lives. */
class SettingsScope
{
public:
    explicit SettingsScope(const DownloadSettings &settings);
    ~SettingsScope();
    SettingsScope(const SettingsScope &) = delete;
    SettingsScope &operator=(const SettingsScope &) = delete;

    /** The copy, as the thread's download changed it. */
    const DownloadSettings &settings() const { return m_settings; }

private:
    DownloadSettings m_settings;
    DownloadSettings *m_previous;
};

/** Everything back to its state at process start (tests). */
void reset();

} // namespace Acquisition
