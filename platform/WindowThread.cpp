#include "platform/WindowThread.h"

#include <QCoreApplication>
#include <QThread>

namespace WindowThread {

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
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job), Qt::QueuedConnection);
}

} // namespace WindowThread
