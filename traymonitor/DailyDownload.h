#pragma once

#include <QDate>

#include <functional>

struct MonitorState;

/**
 * The daily unattended download: once the network is up, the tray program starts the main program
 * with "Download", at most once per run and at most once per calendar day (the setting
 * DataDownload holds the day of the last check).
 */
namespace DailyDownload {

enum class Result {
    AlreadyChecked, ///< the check ran before in this process
    NoDayYet,       ///< no day stored yet: today is recorded, nothing starts
    DoneToday,      ///< today's download was started already
    Started,        ///< the main program started; today is recorded
    StartFailed,    ///< the main program did not start; the stored day stays as it was
};

/**
 * One run of the check. `startDownload` starts the main program with "Download" and says whether
 * it started. The day counts as done only when it did, so a failed start is tried again by a
 * later run of the tray program (never twice in one run).
 */
Result check(MonitorState &state, const QDate &today, const std::function<bool()> &startDownload);

} // namespace DailyDownload
