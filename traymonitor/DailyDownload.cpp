#include "traymonitor/DailyDownload.h"

#include "app/DayKey.h"
#include "traymonitor/MonitorSettings.h"

#include <memory>
#include <optional>

namespace DailyDownload {

Result check(MonitorState &state, const QDate &today,
             const std::function<void(const Outcome &)> &startDownload,
             const std::function<void(Result)> &finished)
{
    if (state.DownloadGestito)
        return Result::AlreadyChecked;
    state.DownloadGestito = true;

    const QString todayKey = DayKey::text(today);
    const QString last = MonitorSettings::dataDownload();
    // A stored day of four characters or fewer is no day: the first run for a user only records
    // today, and the first automatic download comes on a later day.
    if (last.size() <= 4 || last == todayKey) {
        MonitorSettings::setDataDownload(todayKey);
        return last == todayKey ? Result::DoneToday : Result::NoDayYet;
    }
    auto outcome = std::make_shared<std::optional<Result>>();
    startDownload([todayKey, outcome, finished](bool started) {
        if (*outcome)
            return;
        if (started)
            MonitorSettings::setDataDownload(todayKey);
        *outcome = started ? Result::Started : Result::StartFailed;
        if (finished)
            finished(**outcome);
    });
    return outcome->value_or(Result::Pending);
}

} // namespace DailyDownload
