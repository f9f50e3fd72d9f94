#include "traymonitor/MonitorInstance.h"

#include <QFileInfo>

MonitorInstance::MonitorInstance(const QString &programFolder)
    : m_lock(lockFilePath(programFolder))
{
    // Held for the whole run: it goes stale only when its process is gone, never by age.
    m_lock.setStaleLockTime(0);
}

QString MonitorInstance::lockFilePath(const QString &programFolder)
{
    return programFolder + QStringLiteral("/OrvanelMonitor.lock");
}

QString MonitorInstance::executableFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
        .absolutePath();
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
