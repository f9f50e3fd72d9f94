#include "platform/WindowThread.h"

#include "platform/ThreadJobs.h"

#include <QCoreApplication>
#include <QThread>

namespace WindowThread {

namespace {

/** The jobs of the application object's thread; made by the first post from elsewhere. */
ThreadJobs *jobs()
{
    static ThreadJobs *const s_jobs = [] {
        auto *made = new ThreadJobs;
        made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return s_jobs;
}

} // namespace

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
