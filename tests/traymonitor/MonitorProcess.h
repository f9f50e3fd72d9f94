#pragma once

#include "MonitorFolder.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

/** The built OrvanelMonitor, run as a process from a test's program folder. */
namespace MonitorProcess {

/** Puts the built program into the folder: a hard link when it can, else a copy. */
inline bool place(const MonitorFolder &folder)
{
    const QString from = QStringLiteral(ORVANEL_STAGE_DIR "/OrvanelMonitor");
    const QString to = folder.filePath("OrvanelMonitor");
    QFile::remove(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

/** The environment of a run: settings and autostart entry inside the folder. */
inline QProcessEnvironment environment(const MonitorFolder &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", folder.filePath("xdg"));
    // Leaks at a killed process's end are no finding.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    return env;
}

/** Waits until `done` holds, handling events meanwhile; false after `ms`. */
template<typename F> bool waitFor(F done, int ms = 30000)
{
    return QTest::qWaitFor(done, ms);
}

/** Ends a process that is still running. */
inline void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace MonitorProcess
