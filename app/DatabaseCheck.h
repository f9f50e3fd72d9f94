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
 *  thread (closed again); slow on a big file: never on the window thread. */
DbError quickCheck(DbFile file);

/**
 * Runs quickCheck() of the listings on a thread of its own; a damaged file is refused, which
 * tells the refusal handler. `done`, if given, runs on `context`'s thread afterwards.
 */
void startQuickCheck(QObject *context, std::function<void(const DbError &)> done = {});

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
