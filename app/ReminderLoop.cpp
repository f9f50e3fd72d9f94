#include "app/ReminderLoop.h"

#include "platform/Clock.h"

#include <QPointer>
#include <QTimer>

ReminderLoop::ReminderLoop(const QString &databasePath, const QString &timerName, Announce announce,
                           Failure failure, QObject *parent)
    : QObject(parent)
    , m_check(databasePath)
    , m_announce(std::move(announce))
    , m_failure(std::move(failure))
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(timerName);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ReminderLoop::tick);
    m_timer->start(untilNextMinute(Clock::now()));
}

int ReminderLoop::untilNextMinute(const QDateTime &now)
{
    const int intoMinute = now.time().second() * 1000 + now.time().msec();
    return 60000 - intoMinute + 1000;
}

void ReminderLoop::tick()
{
    // Set before the check, so that the next tick comes however long its announcements stay.
    m_timer->start(untilNextMinute(Clock::now()));
    if (m_enabled && !m_enabled())
        return;
    check();
}

void ReminderLoop::check()
{
    if (m_checking)
        return;
    m_checking = true;
    QList<DbError> failures;
    const QList<DueReminder> due = m_check.dueAt(Clock::now(), &failures);
    for (const DbError &failure : failures) {
        if (m_failure)
            m_failure(failure);
    }
    // An announcement may wait for the user while the program goes on; the loop may be gone
    // when it returns.
    const QPointer<ReminderLoop> self(this);
    for (const DueReminder &reminder : due) {
        const bool more = m_announce(reminder);
        if (!self)
            return;
        if (!more)
            break;
    }
    m_checking = false;
}
