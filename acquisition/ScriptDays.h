#pragma once

#include <QString>

class UrlFetch;

/** Connects the download's script days to the page-script engine. */
namespace Acquisition {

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
 * Runs the channel's page script (TempDir/<fileScript>) for one channel-day: pages through the
 * download window's fetcher (its byte and speed labels follow), the programme being assembled in
 * the window's hidden fields (or in plain values when no window exists), rows into Programmi.
 */
void runScriptDay(const ScriptDay &day);

} // namespace Acquisition
