#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class UrlFetch;

/**
 * State that the fetches of a download share with the download window and the proxy service.
 * One thread reads and writes it.
 */
namespace Acquisition {

/** Stop request for the text fetch's reading of a received file (the stop button sets it). */
inline bool InterrompiTesto = false;
/** Stop request of the day loops and of the post-import loops: the stop button sets it, and so
 *  do a day file that is not one and a failed day beyond the seventh; each loop clears it when
 *  it starts and tests it before each step. */
inline bool InterrompiCiclo = false;

// The channel-day being imported.
/** The page script's file name inside TempDir ("script.txt"). */
inline QString FileScript;
/** The channel name of the running import (day file or page script). */
inline QString PalinsestoImport;
/** The day key yyyymmdd handed to the page-script runner. */
inline QString GiornoImport;

/** One channel-day for the page-script runner. */
struct ScriptDay
{
    QString day;        ///< yyyymmdd
    QString channel;    ///< NomeTV, as the channel table holds it
    QString fileScript; ///< the script inside TempDir
    /** The download window's fetcher: its byte and speed labels follow the script's fetches. */
    UrlFetch *fetch = nullptr;
};

/**
 * Runs the channel's page script (TempDir/<fileScript>) for one channel-day and stores the rows
 * it saves. The executable sets it to the page-script runner; unset, a script channel's days
 * are logged and skipped.
 */
inline std::function<void(const ScriptDay &)> ScriptDayRunner;

/** Bytes of the file being fetched. */
inline qint64 BytesFile = 0;
/** Bytes fetched in the whole download run; the run resets it, the fetches only add. */
inline qint64 BytesTotali = 0;
/** When the download run started: the speed is the run's bytes over the time since. */
inline QDateTime InizioDownload;

/** Milliseconds without any data after which a transfer fails. */
inline constexpr int DefaultTransferTimeoutMs = 60000;
inline int TransferTimeoutMs = DefaultTransferTimeoutMs;
/** Milliseconds by which a transfer must have ended, however steadily its bytes come. */
inline constexpr int DefaultTransferDeadlineMs = 10 * 60 * 1000;
inline int TransferDeadlineMs = DefaultTransferDeadlineMs;

/** The largest day, checks, script and list file, and the longest text fetch, in bytes: a
 *  larger one is a failed fetch and is never used. */
inline constexpr qint64 DefaultFileLimitBytes = 16 * 1024 * 1024;
inline qint64 FileLimitBytes = DefaultFileLimitBytes;
/** The largest page of a page script and the largest poster, in bytes. */
inline constexpr qint64 DefaultPageLimitBytes = 32 * 1024 * 1024;
inline qint64 PageLimitBytes = DefaultPageLimitBytes;

/** A fetch is running: a second one asked for from an event handled while it waits is
 *  refused instead of mixing its flags and files with the first. */
inline bool FetchInCorso = false;

/** Everything back to its state at process start (tests). */
void reset();

} // namespace Acquisition
