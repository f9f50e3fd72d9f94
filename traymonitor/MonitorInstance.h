#pragma once

#include <QLockFile>
#include <QString>

/**
 * Held while a tray program runs from a program folder: a second copy started from the same folder
 * (the main window's button pressed twice, a login while one runs) finds it taken and ends,
 * instead of doubling every reminder and the daily download.
 */
class MonitorInstance
{
public:
    /** The lock of the tray program in `programFolder`. */
    explicit MonitorInstance(const QString &programFolder);

    /** True when this process is the only tray program of its folder, or when the folder cannot
     *  hold the lock (a folder we cannot write is no second copy). */
    bool take();
    void release();

    static QString lockFilePath(const QString &programFolder);

    /** The folder of the running executable, known before any application object exists. */
    static QString executableFolder();

private:
    QLockFile m_lock;
};
