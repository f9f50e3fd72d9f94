#pragma once

#include "app/RunningGuide.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLockFile;

/** How a start of the program ends (the process's exit status). */
namespace StartStatus {
/** The program ran and closed; a plain later start handed over; a download (this start's, or the
 *  running guide's that this start handed over or joined) ended "Importazione Completata.". */
constexpr int Completed = 0;
/** That download ended otherwise, or the running guide ended before it did. */
constexpr int NotCompleted = 1;
/** A guide runs from the program folder and this start could not hand its request to it. */
constexpr int GuideNotReached = 2;
} // namespace StartStatus

/** The windows and jobs the start procedure hands over to; the executable wires them. */
struct StartRoads
{
    std::function<void()> showSplash;
    std::function<void()> closeSplash;
    std::function<void()> loadConfiguration;
    std::function<void()> loadLanguage;
    /** A message of the start-up (a database file that cannot be used): above the splash.
     *  Unset: a plain message box. */
    std::function<void(const QString &text)> startMessage;
    /** Shows the download window and downloads every active channel; returns when done, with
     *  the process's exit status. */
    std::function<int()> unattendedDownload;
    /** Shows the main window, whose load finishes the start-up. */
    std::function<void()> showMainWindow;
    /** What a later start handed over while this copy runs: it does it and says what it did.
     *  Unset: later starts are refused as before. */
    RunningGuide::Endpoint::Handler laterStart;
    /** How long this start, when another copy runs, tries to reach it and waits for its answer
     *  (that copy may be starting itself). */
    int reachRunningMs = 10000;
    int runningAnswersMs = 30000;
};

/**
 * The start of the main program: paths, stale lock files, the single-instance test, the first
 * run's start of the tray program, the program's path for the tray program, splash, configuration
 * and language, then the unattended download ("Download" as the only argument) or the main window.
 *
 * Only one copy runs per program folder. The running copy listens for later starts; a later start
 * hands its request over ("Download", or a plain start) and ends without a word: a plain one at
 * once, a "Download" when that download ends, with its status. When the running copy went
 * meanwhile, the later start runs itself. Only when it could neither reach the running copy nor
 * run does it say "Orvanel gia' in esecuzione!" with the reason, and it ends with
 * StartStatus::GuideNotReached.
 */
class StartProcedure : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { SecondInstance, Unattended, Interactive };

    explicit StartProcedure(StartRoads roads);
    ~StartProcedure() override;

    /** Runs the start; `arguments` are the command-line arguments without the program name. */
    Outcome Main(const QStringList &arguments);

    /** Runs `job` from the event loop once the start-up is over (startUpEnded): what a later
     *  start asks for while the main window still loads waits for it. */
    void afterStartUp(std::function<void()> job);

    /** Lets the next start of the program run (at process end). */
    void releaseInstanceLock();

    /** The download that later starts handed over or joined has ended; `completed`: it ended
     *  "Importazione Completata.". Each of them ends with its status. */
    void downloadEnded(bool completed);

    /** True only for exactly one argument "Download" (letter case counts). */
    static bool isUnattended(const QStringList &arguments);
    /** Where the single-instance lock lives: the program folder, beside (not in) database/. */
    static QString lockFilePath();

signals:
    /** The start-up is over: the main window has loaded and shows (never in the unattended
     *  download, nor in a later start). */
    void startUpEnded();

private:
    bool takeInstanceLock();
    void deleteStaleLockFiles();

    /** Hands the start's request to the running copy: the exit status of this start when it
     *  took it (a download's once it has ended), nullopt when it did not. */
    std::optional<int> handOverToRunning(const QStringList &arguments) const;
    void listenForLaterStarts();

    StartRoads m_roads;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<RunningGuide::Endpoint> m_endpoint;
    bool m_startUpEnded = false;
};
