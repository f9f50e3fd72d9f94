#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

/**
 * The texts that fetches show about their progress: bytes in thousands, the speed, and the
 * proxy service's progress display. Pure functions; the decimal separator is the locale's.
 */
namespace FetchLabels {

/** Bytes in whole thousands, a half going to the even number (2,500 -> 2, 3,500 -> 4). */
qint64 thousands(qint64 bytes);

/** thousands() followed by " KBytes". */
QString kiloBytesText(qint64 bytes);

/** Whole seconds from `start` to `now` (across midnight too); nothing when `start` is not set
 *  or lies after `now`. */
std::optional<qint64> elapsedSeconds(const QDateTime &start, const QDateTime &now);

/**
 * The speed of a run: bytes / 1000 / seconds with two decimals and no leading zero (".50",
 * "2.50", "1234.00"), followed by " KByte/Sec". Nothing before the first whole second.
 */
std::optional<QString> speedText(qint64 bytes, qint64 seconds, const QLocale &locale = QLocale());

/**
 * `value` / `perHundredth` / 100 with two decimals, rounded half away from zero, computed
 * exactly on whole numbers (value 2500, perHundredth 10 gives "2.50"). `leadingZero` writes
 * "0.50" rather than ".50".
 */
QString twoDecimals(qint64 value, qint64 perHundredth, bool leadingZero, const QLocale &locale);

// The proxy service's progress display.

/** "Downloaded : " and the size: "1000 bytes", "1.00 kb" above 1,000, "1.00mb" above 1,000,000. */
QString sizeText(qint64 bytes, const QLocale &locale = QLocale());

/** The whole percent of `value` in `maxValue`, kept within 0 to 100; nothing when `maxValue`
 *  is 0 (size unknown). */
std::optional<int> percent(qint64 value, qint64 maxValue);

/** The bar's caption: "31% Completed" above 30 percent, else "30%". */
QString percentCaption(int percent);

/** "Time Remaining : hh:mm:ss" for a duration, rounded to the second. */
QString remainingText(qint64 milliseconds);

/** The status text of a progress stage (a Fetchbay::BindStatus); empty for the others. */
QString stageText(int stage);

/** The text of a connection state (a Fetchbay::InetState 0 to 11); nothing for the others. */
std::optional<QString> stateText(int state);

} // namespace FetchLabels
