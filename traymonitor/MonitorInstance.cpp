#include "traymonitor/MonitorInstance.h"

#include "platform/AppPaths.h"

MonitorInstance::MonitorInstance()
    : m_lock(lockFilePath())
{
    // Held for the whole run: it goes stale only when its process is gone, never by age.
    m_lock.setStaleLockTime(0);
}

QString MonitorInstance::lockFilePath()
{
    return AppPaths::programFolder() + QStringLiteral("/OrvanelMonitor.lock");
}

bool MonitorInstance::take()
{
    if (m_lock.tryLock(0))
        return true;
    return m_lock.error() != QLockFile::LockFailedError;
}

void MonitorInstance::release()
{
    m_lock.unlock();
}
