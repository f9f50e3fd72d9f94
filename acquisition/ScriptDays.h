#pragma once

#include "app/Database.h"

#include <QString>

#include <atomic>

class ScriptRecord;
class UrlFetch;

/** Connects the download's script days to the page-script engine. */
namespace Acquisition {

/**
 * The posters of one walk. A poster that fails (after its second try, whatever the cause: no
 * answer, an error status, a stall, a body past its bound or without end) costs the most of any
 * file, and a server that fails a few posters fails the rest the same way: after MaxFailures of
 * them the walk asks for no more. A poster is no listing: its programme comes without it.
 */
struct PosterBudget
{
    static constexpr int MaxFailures = 3;

    int failures = 0;
    bool exhausted() const { return failures >= MaxFailures; }
};

/** One channel-day for the page-script runner. */
struct ScriptDay
{
    QString day;        ///< yyyymmdd
    QString channel;    ///< NomeTV, as the channel table holds it
    QString fileScript; ///< the script inside TempDir
    /** The download's fetcher: its byte and speed labels follow the script's fetches. */
    UrlFetch *fetch = nullptr;
    /** Where the programme is assembled; null: plain values of this day alone. */
    ScriptRecord *record = nullptr;
    /** Set when the listings could not take the day's programmes (none of them is kept). */
    DbError *storeError = nullptr;
    /** The download's stop button: a page that failed is not asked for again once it is set. */
    const std::atomic<bool> *stop = nullptr;
    /** Set when the day did not come: its page could not be fetched, or its script did not run
     *  to its end. */
    bool *failed = nullptr;
    /** Set when the script itself cannot run, whatever the day: it said so (if it says anything)
     *  for this day, and its other days are not tried. */
    bool *scriptFault = nullptr;
    /** The walk's posters; null: every poster is asked for. */
    PosterBudget *posters = nullptr;
};

/**
 * Runs the channel's page script (TempDir/<fileScript>) for one channel-day: pages through the
 * download's fetcher (its byte and speed labels follow), each tried once more when it fails, as
 * every file of a download is; the programme being assembled in the day's record, rows into
 * Programmi.
 */
void runScriptDay(const ScriptDay &day);

} // namespace Acquisition
