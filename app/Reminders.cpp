#include "app/Reminders.h"

#include "app/Airing.h"
#include "app/DayKey.h"
#include "app/ShownText.h"

#include <QSqlQuery>

QDateTime ReminderSchedule::targetOf(const QDateTime &moment)
{
    QDateTime minute = moment;
    minute.setTime(QTime(moment.time().hour(), moment.time().minute()));
    return minute.addSecs(LeadMinutes * 60);
}

ReminderTarget ReminderSchedule::keyOf(const QDateTime &target)
{
    return {DayKey::of(target.date()),
            target.time().toString(QStringLiteral("hh:mm"))};
}

namespace {

/** What the clock reads at `moment`, as a time that no clock change moves. */
QDateTime reading(const QDateTime &moment)
{
    return QDateTime(moment.date(), moment.time(), Qt::UTC);
}

} // namespace

void ReminderSchedule::take(const QDateTime &minute, QList<ReminderTarget> *targets)
{
    if (m_announced.contains(minute))
        return;
    m_announced.append(minute);
    targets->append(keyOf(minute));
}

QList<ReminderTarget> ReminderSchedule::targetsAt(const QDateTime &now)
{
    const QDateTime target = targetOf(now);
    if (m_lastTarget.isValid() && m_lastTarget == target)
        return {};
    QDateTime first = target;
    // The minutes between the last check's target and this one start after the current minute
    // only when the gap is at most the lead time; older ones (after a suspend) are left out. A
    // clock set back starts afresh, but a minute announced already is not announced again.
    const QDateTime earliest = targetOf(now).addSecs(-LeadMinutes * 60);
    const bool follows
        = m_lastTarget.isValid() && m_lastTarget < target && m_lastTarget >= earliest;
    if (follows)
        first = m_lastTarget.addSecs(60);
    QList<ReminderTarget> targets;
    std::optional<QDateTime> previous;
    if (follows)
        previous = reading(m_lastTarget);
    for (QDateTime minute = first; minute <= target; minute = minute.addSecs(60)) {
        const QDateTime read = reading(minute);
        // A clock that jumps forward skips readings: they come with the first one after them.
        if (previous && *previous < read && previous->secsTo(read) <= RememberedMinutes * 60) {
            for (QDateTime skipped = previous->addSecs(60); skipped < read;
                 skipped = skipped.addSecs(60))
                take(skipped, &targets);
        }
        take(read, &targets);
        previous = read;
    }
    m_lastTarget = target;
    // Readings far from the current one are forgotten, both ways: a clock set far back finds
    // its minutes anew.
    const QDateTime current = reading(target);
    m_announced.removeIf([&current](const QDateTime &minute) {
        return qAbs(minute.secsTo(current)) > RememberedMinutes * 60;
    });
    return targets;
}

QString DueReminder::message() const
{
    return Reminders::messageText(kind) + ShownText::of(titolo);
}

namespace Reminders {

QString messageText(DueReminder::Kind kind)
{
    switch (kind) {
    case DueReminder::Kind::Watch:
        return QStringLiteral("Fra 15 Minuti iniziera' il programma : ");
    case DueReminder::Kind::Record:
        return QStringLiteral("Fra 15 Minuti Devi registrare il programma : ");
    case DueReminder::Kind::Favourite:
        return QStringLiteral("Fra 15 Minuti c'e' il programma Preferito : ");
    }
    return {};
}

std::optional<DueReminder> firstDue(const QSqlDatabase &db, const ReminderTarget &target,
                                    DueReminder::Kind kind, DbError *error)
{
    // The flag column comes from this fixed table, never from data.
    const QString column = kind == DueReminder::Kind::Watch    ? QStringLiteral("Promemoria")
                           : kind == DueReminder::Kind::Record ? QStringLiteral("Registra")
                                                               : QStringLiteral("Marked");
    // A programme airs on its listing day or, past midnight, on the day after: the minute's own
    // day and the day before hold the candidates. The rule needs the whole listing day of each
    // candidate's channel, and only those days are read.
    const int day = target.dayKey;
    const int dayBefore = DayKey::of(DayKey::date(QString::number(day)).addDays(-1));
    const QString sql
        = QStringLiteral("SELECT [Data], [Palinsesto], [Numerazione], [Titolo] FROM (SELECT rowid "
                         "AS k, [Data], [Palinsesto], [Numerazione], [Titolo], [ORA], [%1] AS f, ")
              .arg(column)
          + Airing::nextDayColumn()
          + QStringLiteral(" AS n FROM Programmi WHERE ([Data], [Palinsesto]) IN (SELECT [Data], "
                           "[Palinsesto] FROM Programmi WHERE [Data] IN (?, ?) AND [ORA] = ? AND "
                           "[%1] = '1')) WHERE [ORA] = ? AND f = '1' AND (([Data] = ? AND n = 0) "
                           "OR ([Data] = ? AND n = 1)) ORDER BY [Numerazione], k LIMIT 1")
                .arg(column);
    QSqlQuery query;
    if (!Database::exec(db, sql, {dayBefore, day, target.time, target.time, day, dayBefore}, &query,
                        error))
        return std::nullopt;
    if (!query.next())
        return std::nullopt;
    DueReminder due;
    due.kind = kind;
    due.key = {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
    due.titolo = query.value(3).toString();
    return due;
}

} // namespace Reminders
