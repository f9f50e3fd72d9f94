#pragma once

#include <QDateTime>

/**
 * State that the fetches of a download share with the download window and the proxy service.
 * One thread reads and writes it.
 */
namespace Acquisition {

/** A transfer through the proxy service is under way: set by the fetch before it starts one,
 *  cleared by the service when the transfer ends. */
inline bool DownloadInCorso = false;
/** The last transfer through the proxy service failed: cleared by the fetch before it starts
 *  one, set by the service. */
inline bool ErroreDownload = false;
/** Stop request for the text fetch's reading of a received file (the stop button sets it). */
inline bool InterrompiTesto = false;

/** Bytes of the file being fetched. */
inline qint64 BytesFile = 0;
/** Bytes fetched in the whole download run; the run resets it, the fetches only add. */
inline qint64 BytesTotali = 0;
/** When the download run started: the speed is the run's bytes over the time since. */
inline QDateTime InizioDownload;

/** Milliseconds without any data after which a transfer fails. */
inline constexpr int DefaultTransferTimeoutMs = 60000;
inline int TransferTimeoutMs = DefaultTransferTimeoutMs;

/** A fetch is running: a second one asked for from an event handled while it waits is
 *  refused instead of mixing its flags and files with the first. */
inline bool FetchInCorso = false;

/** Everything back to its state at process start (tests). */
void reset();

} // namespace Acquisition
