#pragma once

#include <QDate>

#include <functional>

struct MonitorState;

/**
 * The daily unattended download: once the network is up, the tray program has the main program
 * download, at most once per run and at most once per calendar day (the setting DataDownload
 * holds the day of the last download).
 */
namespace DailyDownload {

enum class Result {
    AlreadyChecked, ///< the check ran before in this process
    NoDayYet,       ///< no day stored yet: today is recorded, nothing starts
    DoneToday,      ///< today's download was started already
    Started,        ///< the download was handed over or started; today is recorded
    StartFailed,    ///< nothing took the download; the stored day stays as it was
    Pending,        ///< the main program was asked; Started or StartFailed follows
};

/** Told once whether the download was handed over to the main program or really started. */
using Outcome = std::function<void(bool started)>;

/**
 * One run of the check. `startDownload` has the main program download and tells its Outcome, at
 * once or later. The day counts as done only when the download was handed over or started, so a
 * download that nothing took is tried again by a later run of the tray program (never twice in
 * one run).
 * @param finished told Started or StartFailed when the outcome comes
 * @return the result; Pending while the outcome has not come yet
 */
Result check(MonitorState &state, const QDate &today,
             const std::function<void(const Outcome &)> &startDownload,
             const std::function<void(Result)> &finished = {});

} // namespace DailyDownload
