#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLockFile;

/** The windows and jobs the start procedure hands over to; the executable wires them. */
struct StartRoads
{
    std::function<void()> showSplash;
    std::function<void()> closeSplash;
    std::function<void()> loadConfiguration;
    std::function<void()> loadLanguage;
    /** Shows the download window and downloads every active channel; returns when done. */
    std::function<void()> unattendedDownload;
    /** Shows the main window, whose load finishes the start-up. */
    std::function<void()> showMainWindow;
};

/**
 * The start of the main program: paths, stale lock files, the single-instance test, the first
 * run's start of the tray program, the program's path for the tray program, splash, configuration
 * and language, then the unattended download ("Download" as the only argument) or the main window.
 */
class StartProcedure
{
public:
    enum class Outcome { SecondInstance, Unattended, Interactive };

    explicit StartProcedure(StartRoads roads);
    ~StartProcedure();

    /** Runs the start; `arguments` are the command-line arguments without the program name. */
    Outcome Main(const QStringList &arguments);

    /** Lets the next start of the program run (at process end). */
    void releaseInstanceLock();

    /** True only for exactly one argument "Download" (letter case counts). */
    static bool isUnattended(const QStringList &arguments);
    /** Where the single-instance lock lives: the program folder, beside (not in) database/. */
    static QString lockFilePath();

private:
    bool takeInstanceLock();
    void deleteStaleLockFiles();

    StartRoads m_roads;
    std::unique_ptr<QLockFile> m_lock;
};
