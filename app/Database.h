#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

/** A failure of a database operation: the old engine's error number and a description. */
struct DbError
{
    /** What went wrong underneath, as far as the user can do something about it. */
    enum class Cause {
        Other,        ///< a refused statement, a constraint, a programming error
        DiskFull,     ///< no space left for the file, its journal or its shared memory
        DiskIo,       ///< the disk failed to read or write
        ReadOnly,     ///< the file or its folder cannot be written
        CannotOpen,   ///< the file or a side file of it cannot be opened
        Missing,      ///< there is no such file
        Empty,        ///< a file of no bytes
        NotADatabase, ///< not a database file at all
        Damaged,      ///< a database file with damaged contents
        NoTables,     ///< a database without the tables the program needs
    };

    int number = 0;
    QString description;
    Cause cause = Cause::Other;

    bool isError() const { return number != 0; }
    /** "number description", the form of a status-bar error text. */
    QString text() const;
    /** The file itself or the disk under it failed, not one statement: nothing more can be
     *  stored there until the user acts. */
    bool isStorageFailure() const { return cause != Cause::Other; }
    /** The file is not a whole database of the program: it must not be written again. */
    bool isDamagedFile() const
    {
        return cause == Cause::Missing || cause == Cause::Empty || cause == Cause::NotADatabase
               || cause == Cause::Damaged || cause == Cause::NoTables;
    }
    /** The cause in words, then the file: "Spazio su disco esaurito: /.../Orvanel.cfg". */
    QString causeText(const QString &path) const;
    /** From an SQLite result code (primary or extended) and its message. */
    static DbError fromSqlite(int code, const QString &message);
};

/** The six database files of the program folder. */
enum class DbFile { Programmi, Palinsesti, Preferiti, Monitor, Config, Config2 };

/**
 * Connections to the program's database files (SQLite).
 *
 * A file is opened only when it exists: a missing file is an error, never a new empty database.
 * Each file keeps one connection per mode and per thread for the rest of the run (opening is
 * cheap to ask for again), in WAL mode with synchronous=NORMAL and a busy time-out of about 3 s,
 * because the tray program reads the listings while the main program writes them, and the
 * download's worker writes them while the window thread marks programmes. Every connection has
 * the function JETLIKE(text, pattern).
 *
 * A connection belongs to the thread that opened it: only that thread uses and closes it, and
 * close(), closeAll() and endAll() act on the calling thread's connections alone.
 */
class Database
{
public:
    enum class Mode {
        ReadWrite,
        ReadOnly,
        /** Read-write on another program's file (the Reelkeeper catalogue): its journal mode
         *  stays as that program made it. */
        ForeignReadWrite,
    };

    static std::optional<QSqlDatabase> open(const QString &path, DbError *error,
                                            Mode mode = Mode::ReadWrite);
    static std::optional<QSqlDatabase> open(DbFile file, DbError *error,
                                            Mode mode = Mode::ReadWrite);

    /** The program-folder path of a database file ("\database\Orvanel.cfg" ...). */
    static QString path(DbFile file);
    static QString fileName(DbFile file);

    /** Closes the calling thread's connections to one file (every mode). */
    static void close(const QString &path);
    /** Closes the calling thread's connection to one file in one mode only: a check that reads
     *  with its own read-only connection leaves the program's read-write one open. */
    static void close(const QString &path, Mode mode);
    /** Closes every connection of the calling thread and forgets it (tests, tools, a worker
     *  that ends). */
    static void closeAll();
    /**
     * At process end: ends every statement, then closes every connection of the calling thread,
     * so that each file is left whole (its write-ahead log written back) even while a job is
     * still on the stack. The connections stay registered: nothing runs after this but the exit,
     * and removing a connection that a function up the stack still holds would only warn about
     * it. A worker's connections are its own to close before it ends.
     */
    static void endAll();

    /**
     * Prepares `sql` on `db` as a forward-only query; the caller binds and runs it. On failure
     * `error` says why and the returned query is not active.
     */
    static QSqlQuery prepare(const QSqlDatabase &db, const QString &sql, DbError *error);
    /** Runs a prepared query; false (and `error`) on failure. */
    static bool exec(QSqlQuery &query, DbError *error);
    /** Prepares, binds in order, runs. */
    static bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                     QSqlQuery *query, DbError *error);
    static bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                     DbError *error)
    {
        return exec(db, sql, values, nullptr, error);
    }

    static DbError errorFrom(const QSqlError &error);
    static DbError missingFile(const QString &path);

    /** A text as the listings' text keys compare it (COLLATE NOCASE): ASCII letters folded,
     *  every other character kept. */
    static QString nocaseKey(const QString &text);

private:
    /** Ends the connection's bulk statements and queries and closes it; it stays registered. */
    static void endConnection(const QString &name);
};

struct sqlite3_stmt;

/**
 * One prepared statement for many rows, for bulk writes such as a day-file import and for bulk
 * reads such as the day grid's listings. Values go straight into and out of SQLite: QSqlQuery's
 * per-value bookkeeping doubles the cost of a bulk insert and triples that of a bulk read. Use it
 * on a connection from Database::open, for writes inside the connection's transaction. Closing
 * the connection ends the statement: it is then no longer valid and every step fails.
 */
class BulkStatement
{
public:
    BulkStatement(const QSqlDatabase &db, const QString &sql, DbError *error);
    ~BulkStatement();
    BulkStatement(const BulkStatement &) = delete;
    BulkStatement &operator=(const BulkStatement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    /** Binds to the 1-based parameter `index`: a null value or null text as NULL, texts as text,
     *  whole numbers, reals and booleans as numbers. */
    void bind(int index, const QVariant &value);
    /** Always a text, an empty one for an empty view. */
    void bindText(int index, QStringView text);
    /** The same for UTF-8 text (the listings' encoding: nothing to convert on the way). */
    void bindUtf8(int index, QByteArrayView text);
    void bindInt(int index, qint64 value);
    void bindNull(int index);

    /** Runs the statement with the bound values, then clears them for the next row. */
    bool exec(DbError *error);

    /** Steps a query with the bound values: true while it gives a row, false at its end or on a
     *  failure (then `error` says why). reset() makes it ready for the next values. */
    bool next(DbError *error);
    void reset();
    /** A column of the current row, from 0: NULL as a null QVariant, whole numbers as qint64,
     *  reals as double, texts as QString. */
    QVariant value(int column) const;
    bool isNull(int column) const;
    /** A text column's UTF-8 bytes, valid until the next step; empty for NULL. */
    QByteArrayView utf8(int column) const;

private:
    friend class Database;
    void finalize();

    sqlite3_stmt *m_stmt = nullptr;
};

/** A text value to store: an empty text, never NULL (a null QString would bind as NULL). */
inline QVariant dbText(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

/**
 * Transactions straight on the connection: a bulk write opens one per file, and QSqlDatabase's
 * own transaction() builds and runs a query object each time, which is a measurable part of a
 * download's import.
 */
namespace Transaction {
enum class Kind {
    Deferred,  ///< the write lock is taken by the first write
    Immediate, ///< taken at once: what is read inside stays as read until the commit
};
bool begin(const QSqlDatabase &db, DbError *error, Kind kind = Kind::Deferred);
bool commit(const QSqlDatabase &db, DbError *error);
void rollback(const QSqlDatabase &db);
} // namespace Transaction

/** Runs a function inside one transaction of `db`; rolls back when it returns false. */
template<typename F>
bool inTransaction(const QSqlDatabase &db, DbError *error, F &&body,
                   Transaction::Kind kind = Transaction::Kind::Deferred)
{
    if (!Transaction::begin(db, error, kind))
        return false;
    bool done = false;
    try {
        done = body();
    } catch (...) {
        // The connection is shared: a transaction left open would refuse every later BEGIN.
        Transaction::rollback(db);
        throw;
    }
    if (!done) {
        Transaction::rollback(db);
        return false;
    }
    if (!Transaction::commit(db, error)) {
        Transaction::rollback(db);
        return false;
    }
    return true;
}
