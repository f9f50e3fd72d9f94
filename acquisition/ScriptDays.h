#pragma once

/** Connects the download's script days to the page-script engine. */
namespace Acquisition {

/**
 * Sets Acquisition::ScriptDayRunner so that each script day of a download runs the channel's
 * page script: pages through the download window's fetcher (its byte and speed labels follow),
 * the programme being assembled in the window's hidden fields (or in plain values when no window
 * exists), rows into Programmi. Idempotent.
 */
void installScriptRunner();

} // namespace Acquisition
