#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

class QEvent;

/**
 * Runs jobs in the thread this object lives in, from that thread's event loop: one job for each
 * event posted to it, so that the jobs keep their order, and their place among the other events
 * posted to that thread meanwhile (a queued signal sent between two jobs still comes between
 * them). post() may be called from any thread.
 *
 * The hand-over of our threads. A job waits in a queue under a standard mutex rather than in a
 * queued call's closure: Qt hands a closure over inside its own event queue, out of sight of the
 * ThreadSanitizer build, which would then take every value a job carries for a race between the
 * two threads, and could tell no real race from those. The event posted carries nothing; it is
 * told apart by its address alone.
 */
class ThreadJobs : public QObject
{
public:
    using QObject::QObject;
    ~ThreadJobs() override;

    void post(std::function<void()> job);

protected:
    bool event(QEvent *event) override;

private:
    struct Job
    {
        const QEvent *event;
        std::function<void()> run;
    };

    std::mutex m_lock;
    std::deque<Job> m_jobs;
};
