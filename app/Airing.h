#pragma once

#include "app/Database.h"
#include "app/ProgrammeKey.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <map>
#include <optional>
#include <tuple>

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
 * The rule for rows that a query chose, walked here rather than by AIRSNEXTDAY over whole days:
 * the listing day of each chosen row's channel is read in the rule's order as far as its last
 * chosen row, and walked with DayWalk as the SQL function walks it (no day before; 0 carried).
 * A page that lists a few programmes of many days reads only those days, and no SQL window
 * copies every row of them. Walked soon after the query read the rows, the days are still in
 * SQLite's cache.
 *
 * Add rows, walk(), then ask airsNextDay(); rows added after a walk are walked by the next one.
 * A row without a day (Data not a whole number) is never walked: it has no day to air on.
 */
class ChosenRows
{
public:
    explicit ChosenRows(const QSqlDatabase &db)
        : m_db(db)
    {}

    /** A chosen row: its rowid, and its Data and Palinsesto as stored. */
    void add(qint64 rowid, const QVariant &data, const QVariant &palinsesto);
    /** Walks the listing days of the rows added since the last walk; false (and `error`) when
     *  they cannot be read, and then no row of theirs counts as airing the next day. */
    bool walk(DbError *error);
    /** Whether a chosen and walked row airs the day after its listing day. */
    bool airsNextDay(qint64 rowid) const { return m_nextDay.contains(rowid); }

private:
    /** One channel's listing day, the channel as stored: a NULL channel is a day of its own. */
    using DayOfChannel = std::tuple<qint64, bool, QString>;
    struct Day
    {
        QVariant palinsesto;
        QSet<qint64> chosen; ///< its chosen rows not walked yet
    };

    QSqlDatabase m_db;
    std::optional<BulkStatement> m_rows; ///< a day's rows in the rule's order, prepared once
    std::map<DayOfChannel, Day> m_pending;
    QSet<qint64> m_nextDay;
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
