#pragma once

#include "app/ReminderCheck.h"

#include <QObject>

#include <functional>

class QTimer;

/**
 * The reminder loop of the main window and the tray program alike: a check just after each clock
 * minute begins (ReminderCheck), whose reminders each program announces in its own way.
 *
 * Every clock minute gets its check, however long the one before took; the schedule of the check
 * takes each target minute once and, after a check held up by its own announcements, the minutes
 * that went by meanwhile (ReminderSchedule).
 */
class ReminderLoop : public QObject
{
    Q_OBJECT

public:
    /** Announces one reminder; false when no more may follow (the program is ending). */
    using Announce = std::function<bool(const DueReminder &due)>;
    /** A failure of a check (the listings cannot be read, a kind's query failed). */
    using Failure = std::function<void(const DbError &error)>;
    /** Whether the ticks check at all (the tray program's "Allarmi Attivi"). */
    using Enabled = std::function<bool()>;

    /** The loop over the listings at `databasePath`, its timer named `timerName`, running. */
    ReminderLoop(const QString &databasePath, const QString &timerName, Announce announce,
                 Failure failure, QObject *parent = nullptr);

    void setEnabled(Enabled enabled) { m_enabled = std::move(enabled); }

    /** The single-shot timer of the next tick. */
    QTimer *timer() const { return m_timer; }

    /** A tick: the next one is set for just after the next clock minute begins, then, unless
     *  switched off, the check runs. */
    void tick();
    /** One check now: the reminders due are announced one after the other. A check asked for
     *  while the announcements of another are still open does nothing: the next one takes the
     *  minutes it would have announced. */
    void check();

    /** Milliseconds from `now` to one second into the next clock minute. */
    static int untilNextMinute(const QDateTime &now);

private:
    ReminderCheck m_check;
    Announce m_announce;
    Failure m_failure;
    Enabled m_enabled;
    QTimer *m_timer = nullptr;
    bool m_checking = false;
};
