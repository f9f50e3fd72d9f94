#pragma once

#include "app/Database.h"
#include "app/ProgrammeKey.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

/** A minute whose programmes a reminder check announces: its day key and its time key. */
struct ReminderTarget
{
    int dayKey = 0; ///< yyyymmdd
    QString time;   ///< "hh:mm"

    bool operator==(const ReminderTarget &) const = default;
};

/**
 * When reminders fall due, for the main window and the tray program alike: a check at time t
 * announces the programmes that air at t + 15 minutes (Airing): a check at 23:50 announces a
 * programme at 00:05 of the next day, the first of that listing day or one at the end of the
 * listing day before, which runs past midnight.
 *
 * Each target minute is announced once: a second check in the same clock minute (the loop's
 * tick and one asked for meanwhile) finds its minute done. A check that comes late (the previous
 * one was held up by its own message boxes) also takes the minutes after the last one it did, as
 * long as their programmes have not started yet, so no clock minute is skipped.
 *
 * Minutes are the clock's own readings, as the listings give their times. On the night the
 * clocks go back the clock reads 02:00-02:59 twice: those minutes were announced the first time
 * and are not announced again. On the night they go forward it never reads 02:00-02:59: those
 * minutes come with 03:00, 15 minutes before the clock reaches them by jumping.
 */
class ReminderSchedule
{
public:
    static constexpr int LeadMinutes = 15;
    /** How long an announced minute is remembered, and the longest jump of the clock whose
     *  minutes are announced all the same. */
    static constexpr int RememberedMinutes = 180;

    /** The target minute of a check at `moment`. */
    static QDateTime targetOf(const QDateTime &moment);
    static ReminderTarget keyOf(const QDateTime &target);

    /** The targets that a check at `now` announces, earliest first; empty when its minute was
     *  done already. */
    QList<ReminderTarget> targetsAt(const QDateTime &now);

private:
    /** Takes the clock's reading `minute` into `targets` unless it was announced already. */
    void take(const QDateTime &minute, QList<ReminderTarget> *targets);

    QDateTime m_lastTarget; ///< the last target minute announced; invalid before the first check
    /** The clock's readings announced lately (date and time taken as they read, in UTC terms so
     *  that no clock change moves them), in the order announced. */
    QList<QDateTime> m_announced;
};

/** A programme whose reminder is due. */
struct DueReminder
{
    /** The three kinds, in the order a check takes them. */
    enum class Kind { Watch, Record, Favourite };

    Kind kind = Kind::Watch;
    ProgrammeKey key;
    QString titolo; ///< empty when the row has none

    /** The message: the kind's text followed by the title as shown (ShownText). */
    QString message() const;
};

namespace Reminders {

inline constexpr DueReminder::Kind Kinds[]
    = {DueReminder::Kind::Watch, DueReminder::Kind::Record, DueReminder::Kind::Favourite};

/** The announcement before the title ("Fra 15 Minuti iniziera' il programma : " ...). */
QString messageText(DueReminder::Kind kind);

/**
 * The programme of Programmi that airs at `target` and carries the kind's flag as "1", the one
 * with the lowest position when there are several; nullopt when there is none or the query
 * failed (then `error` says why).
 */
std::optional<DueReminder> firstDue(const QSqlDatabase &db, const ReminderTarget &target,
                                    DueReminder::Kind kind, DbError *error);

} // namespace Reminders
