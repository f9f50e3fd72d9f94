/*
 * Pairs each posted event with a queued job. post() stores both under the lock, and event() finds
 * the job by the event's address, takes it out and runs it.
 */
#include "platform/ThreadJobs.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace {

QEvent::Type jobEvent()
{
    // Registered once, at the first post.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

ThreadJobs::~ThreadJobs() = default;

void ThreadJobs::post(std::function<void()> job)
{
    // Queued before it is posted: the event may be handled before postEvent() returns.
    auto *event = new QEvent(jobEvent());
    {
        const std::lock_guard locker(m_lock);
        m_jobs.push_back({event, std::move(job)});
    }
    // Qt owns the event from here on and deletes it after delivery.
    QCoreApplication::postEvent(this, event);
}

bool ThreadJobs::event(QEvent *event)
{
    std::function<void()> job;
    {
        const std::lock_guard locker(m_lock);
        const auto it = std::find_if(m_jobs.begin(), m_jobs.end(),
                                     [event](const Job &queued) { return queued.event == event; });
        if (it == m_jobs.end())
            return QObject::event(event);
        job = std::move(it->run);
        m_jobs.erase(it);
    }
    // Runs after the lock is released, so a job may call post() itself.
    job();
    return true;
}
