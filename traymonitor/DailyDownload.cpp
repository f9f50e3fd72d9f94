#include "traymonitor/DailyDownload.h"

#include "app/DayKey.h"
#include "traymonitor/MonitorSettings.h"

namespace DailyDownload {

Result check(MonitorState &state, const QDate &today, const std::function<bool()> &startDownload)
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
    if (!startDownload())
        return Result::StartFailed;
    MonitorSettings::setDataDownload(todayKey);
    return Result::Started;
}

} // namespace DailyDownload
