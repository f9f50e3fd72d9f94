#pragma once

#include "app/Database.h"

#include <QString>

#include <functional>
#include <future>
#include <vector>

class QObject;

/**
 * The program's database files looked at before anything runs on them. A file that fails is
 * refused (DatabaseRefusals): nothing opens it again in this run, so a download, a clean-up or
 * a mark never writes into it, and the user is told once which file it is, what is wrong and
 * how to put it back.
 */
namespace DatabaseCheck {

/** One file that cannot be used. */
struct Problem
{
    QString path;
    DbError error;
};

/**
 * The cheap test of one file, quick enough for every start: it exists, has bytes, begins with
 * SQLite's header, opens read-only and has the tables the program reads.
 */
DbError checkFile(DbFile file);

/** checkFile() for the six files; each failing one is refused. */
std::vector<Problem> checkAll();

/** SQLite's quick check of every page of a file, on a read-only connection of the calling
 *  thread (closed again); a damaged file is refused. Slow on a big file: never on the window
 *  thread. */
DbError quickCheck(DbFile file);

/*
 * The page check of the listings guards every write into them. The cheap check at start does not
 * read every page, and a download, a clean-up or a mark that writes into a file with a damaged
 * page may go on as if nothing were wrong: so nothing writes into the listings before the page
 * check of this run has passed. It runs once per run and file: on a thread of its own once the
 * main window is on the screen, or on the thread of a writer that comes before it (the unattended
 * download). A check that fails for want of room or of a working disk leaves the file in use, and
 * the next writer checks again.
 */

/**
 * Begins the page check of the listings on a thread of its own, unless it has begun; a damaged
 * file is refused, which tells the refusal handler. `done`, if given, runs on `context`'s thread
 * once the check has ended (soon, when it has ended already).
 */
void startQuickCheck(QObject *context, std::function<void(const DbError &)> done = {});

/**
 * The start's own clean-up of old listings: `cleanUp` runs on a thread of its own, with its own
 * connection, once the page check has passed, without beginning the check (it begins once the
 * main window is on the screen); it does not run when the check fails. From this call until it
 * ends, the clean-up holds the other writers: a job on a worker waits for it
 * (awaitListingsCheck), and a change asked for on the window thread is refused with
 * cleanUpRunningMessage() (listingsReadyForChange). `done`, if given, runs on `context`'s thread
 * with the check's failure or the clean-up's.
 */
void cleanUpAfterListingsCheck(QObject *context, std::function<DbError()> cleanUp,
                               std::function<void(const DbError &)> done = {});

/** Who tells the user that the page check found the listings damaged. */
enum class DamageTold {
    ByHandler, ///< the refusal handler, as for every refused file
    ByCaller,  ///< the caller, which meets the refusal itself and names the file
};

/**
 * Before a job on a worker thread writes the listings: runs the page check on this thread when it
 * has not begun, and waits for it when it runs on another; then waits for the start's clean-up
 * when it runs. Returns the check's failure: a damaged file is refused by then.
 */
DbError awaitListingsCheck(DamageTold told = DamageTold::ByHandler);

/**
 * Before a change the user asked for on the window thread (a mark, a clean-up): whether it may
 * write the listings now. The window thread waits for nobody: while the check runs on its own
 * thread, or the start's clean-up after it, a message says so and the change is not made. A
 * check that has not begun (before the main window is on the screen) runs here. A refused file
 * is said as listingsUsable() says it.
 */
bool listingsReadyForChange();

/**
 * Before a command the user gave on the listings (opening a programme's card, a mark, a
 * clean-up): false when the listings file is refused (missing or damaged), after one message
 * that names it as the start does. Every such command says it: the user asked for something
 * that cannot be done.
 */
bool listingsUsable();

/** The message of a change asked for while the page check of `path` runs. */
QString checkRunningMessage(const QString &path);
/** The message of a change asked for while the start's clean-up of `path` runs. */
QString cleanUpRunningMessage(const QString &path);

/** What the page check of a file runs: SQLite's quick check unless a test holds its own. */
using PageCheck = std::function<DbError(const QString &path)>;
void setPageCheck(PageCheck check);

/** Whether the last atStart() named this file already (a later failure of it at start need
 *  not be said again). */
bool toldAtStart(const QString &path);

/** The message that names the files, says what is wrong with each and what to do. */
QString message(const std::vector<Problem> &problems);

/**
 * The start's checkAll(), begun on a thread of its own when made, so that the start can build
 * its splash meanwhile; atStart() waits for it and says what it found. Nothing may read or write
 * a database file in the meantime.
 */
class StartCheck
{
public:
    StartCheck();
    /** Waits for the check when atStart() did not take it. */
    ~StartCheck();
    StartCheck(const StartCheck &) = delete;
    StartCheck &operator=(const StartCheck &) = delete;

    /** Waits for the check and gives what it found (once). */
    std::vector<Problem> problems();

private:
    std::future<std::vector<Problem>> m_problems;
};

/**
 * Checks every file at start (or takes the findings of `begun`) and says what fails in one
 * message, through `tell` (unset: a critical message box); from then on a file found damaged
 * later (by the quick check or by any statement) gets a message box of its own, on the thread
 * of `context` (the window thread).
 */
void atStart(QObject *context, const std::function<void(const QString &text)> &tell = {},
             StartCheck *begun = nullptr);

} // namespace DatabaseCheck
