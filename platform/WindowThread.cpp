#include "platform/WindowThread.h"

#include "platform/ThreadJobs.h"

#include <QCoreApplication>
#include <QThread>

namespace WindowThread {

namespace {

/** The jobs of the application object's thread. */
ThreadJobs *jobs()
{
    static ThreadJobs *const s_jobs = [] {
        auto *made = new ThreadJobs;
        made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return s_jobs;
}

/** The jobs are made on the window thread as the application object is, before any other
 *  thread can post: made by the first thread that posts, they would reach the window thread
 *  through Qt's event queue, where the ThreadSanitizer build cannot see them handed over. */
void makeJobsEarly()
{
    jobs();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(makeJobsEarly)

bool isCurrent()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || app->thread() == QThread::currentThread();
}

void post(std::function<void()> job)
{
    if (isCurrent()) {
        job();
        return;
    }
    jobs()->post(std::move(job));
}

} // namespace WindowThread
