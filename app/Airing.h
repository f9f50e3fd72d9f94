#pragma once

#include "app/Database.h"
#include "app/ProgrammeKey.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

struct sqlite3;

/**
 * When a programme of the listings airs.
 *
 * A channel's listing day runs past midnight: the day file for day D ends with rows such as 23:00,
 * 00:45, 02:00, all stored with Data = D, and the last two air on D + 1. The rows of a listing day
 * are taken in their order, by Numerazione and then as stored (rowid): the first row airs on the
 * listing day whatever its time; every later one airs on the next day when it starts long before
 * the row before it ends, that is when, taken on the next day, it would start at most 115 minutes
 * after the end of the row before (whose start and duration count as placed, so a run of
 * programmes after midnight stays on the next day while each follows closely on the one before).
 *
 * Every place where that moment matters follows this one rule: the day grid places its cells by
 * it, the reminders of both programs announce by it, and the programme card, the locate command
 * and the pages order and date programmes by it. Queries reach it through the SQL window
 * function AIRSNEXTDAY (nextDayColumn()), which every connection has.
 *
 * Positions and lengths count 68 to the minute (4080 to the hour, 97920 to the day), the day
 * grid's twips: the grid draws with the same numbers and must agree with the rule to the twip.
 */
namespace Airing {

inline constexpr int PerMinute = 68;
inline constexpr int PerHour = 4080;
inline constexpr int PerDay = 97920;
/** A row airs the next day when the row before ends this far or further after its start: with
 *  the 85 that every length falls short of its duration, 22 hours and 5 minutes. */
inline constexpr int NextDayReach = 90000;
inline constexpr int LengthShortfall = 85;

/** A start time "hh:mm" as the listings' arithmetic reads it: the leading numbers of characters
 *  1-2 and 4-5; a text without a number gives 0. */
struct StartTime
{
    double hours = 0;
    double minutes = 0;
};
StartTime parseStartTime(QStringView ora);

/** Where a start time lies after its day's midnight (68 to the minute). */
int startPosition(StartTime time);

/** The length of a duration in minutes (duration x 68 - 85, half to even); nullopt for a missing
 *  (NULL) duration, which gives none. The value may be 0 or negative. */
std::optional<int> computedLength(const QVariant &durata);

/**
 * The rule's walk over the rows of a channel's listing days, one row at a time in their order.
 * A row without a duration takes the last length computed before it, from the days before too
 * (0 before any).
 */
class DayWalk
{
public:
    /** `carried`: the length computed last before the first day walked. */
    explicit DayWalk(int carried = 0)
        : m_length(carried)
    {}

    /** The next listing day of the channel begins: its first row airs on the day. */
    void beginDay() { m_started = false; }
    /** The length a row without a duration takes now. */
    int carriedLength() const { return m_length; }
    void setCarriedLength(int length) { m_length = length; }

    /** Takes the next row of the day, with the length computed from its duration
     *  (computedLength()): whether it airs on the day after its listing day. */
    bool next(StartTime start, std::optional<int> length);

private:
    bool m_started = false;
    int m_previousEnd = 0; ///< where the row before ends, from its listing day's midnight
    int m_length = 0;
};

/**
 * The SQL expression, on Programmi, that is 1 for a row that airs the day after its listing day
 * and 0 for one that airs on it: the rule over the rows of the row's listing day and channel. It
 * counts every row of that day, so a query that selects some rows computes it in a subquery over
 * whole days and chooses its rows outside. It reads no day before: a row without a duration
 * there takes the last length computed before it in its day (0 before any), where the grid,
 * which walks its days in a row, carries one over from the day before. The processing after each
 * download gives every programme its duration, so the two part only on listings never processed.
 */
QString nextDayColumn();

/** Whether the programme of a key airs the day after its listing day; nullopt when the key
 *  names no row, which is no error, or when the query failed (then `error` says why). */
std::optional<bool> airsNextDay(const QSqlDatabase &db, const ProgrammeKey &key, DbError *error);

/** Registers AIRSNEXTDAY(ora, durata) on a connection; false when SQLite refuses it. */
bool registerSqlFunction(sqlite3 *db);

} // namespace Airing
