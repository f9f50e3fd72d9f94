#pragma once

#include "TestProgramFolder.h"
#include "platform/UserSettings.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

/**
 * The built Orvanel run as a process from a test's program folder. The including test defines
 * ORVANEL_STAGE_DIR (the staged program folder) and ORVANEL_DATA_DIR (data/ of the sources).
 */
namespace BuiltProgram {

/** Puts a file of the build into the program folder: a hard link when it can, else a copy. */
inline bool place(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

/** The program, its download library and its language file in the folder; not a first run, so
 *  the tray program is not started, and no tip of the day. */
inline bool placeProgram(const TestProgramFolder &folder)
{
    const QString stage = QStringLiteral(ORVANEL_STAGE_DIR);
    if (!place(stage + QStringLiteral("/Orvanel"), folder.filePath(QStringLiteral("Orvanel")))
        || !QFile::setPermissions(folder.filePath(QStringLiteral("Orvanel")),
                                  QFile::permissions(stage + QStringLiteral("/Orvanel")))
        || !place(QFileInfo(stage + QStringLiteral("/libFetchbay.so.1")).canonicalFilePath(),
                  folder.filePath(QStringLiteral("libFetchbay.so.1")))
        || !place(QStringLiteral(ORVANEL_DATA_DIR "/languages/Italiano.ini"),
                  folder.filePath(QStringLiteral("languages/Italiano.ini"))))
        return false;
    UserSettings::set(QStringLiteral("Orvanel"), QStringLiteral("Options"),
                      QStringLiteral("FirstTime"), QStringLiteral("False"));
    UserSettings::set(QStringLiteral("Orvanel"), QStringLiteral("Options"),
                      QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
    return true;
}

/** The environment of a run from the folder: its settings, `server` as the maker's server, every
 *  message box printed and answered on its own. */
inline QProcessEnvironment environment(const TestProgramFolder &folder, const QString &server)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANEL_SERVER"), server);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("settings")));
    env.insert(QStringLiteral("ORVANEL_NONINTERACTIVE"), QStringLiteral("1"));
    // Leaks at a killed process's end are no finding.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

/** Gives the folder and everything in it to another user (the tests run as root); files linked
 *  from the build stay the build's, readable by all. */
inline bool giveTo(const QString &folder, uid_t uid, gid_t gid)
{
    bool given = ::chown(QFile::encodeName(folder).constData(), uid, gid) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray path = QFile::encodeName(it.next());
        struct stat info = {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1)
            continue;
        given = ::lchown(path.constData(), uid, gid) == 0 && given;
    }
    return given;
}

/** Runs the process as another user (the tests run as root). */
inline void runAs(QProcess &process, uid_t uid, gid_t gid)
{
    process.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(127);
    });
}

} // namespace BuiltProgram
