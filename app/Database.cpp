#include "app/Database.h"

#include "app/Airing.h"
#include "app/DatabaseRefusals.h"
#include "app/JetLike.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStorageInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <map>
#include <set>

namespace {

constexpr int kErrorFileNotFound = 3024;
constexpr int kErrorNotADatabase = 3343;
constexpr int kErrorGeneric = 3000;

/**
 * The connections and bulk statements of every thread. Each thread opens, uses and closes only
 * its own connections (their names carry the thread), but the download's worker and the window
 * thread open and close them at the same time, so the registries are shared under one lock.
 */
struct Registry
{
    QMutex lock;
    std::set<QString> connections;
    /** The bulk statements not yet finalized: a connection ends them before it closes, since
     *  SQLite refuses to close a connection that still has statements. */
    std::set<BulkStatement *> statements;
    /** Files that must not be opened again, by absolute path, and why. */
    std::map<QString, DbError> refused;
    DatabaseRefusals::Handler onRefusal;
};

Registry &registry()
{
    static Registry r;
    return r;
}

/** The part of a connection's name that tells the thread that owns it. */
QString threadTag()
{
    return QStringLiteral(":%1:").arg(quintptr(QThread::currentThreadId()));
}

QString connectionName(const QString &canonicalPath, Database::Mode mode)
{
    return QStringLiteral("orvanel:%1%2%3")
        .arg(mode == Database::Mode::ReadOnly           ? u"ro"
             : mode == Database::Mode::ForeignReadWrite ? u"fw"
                                                        : u"rw")
        .arg(threadTag())
        .arg(canonicalPath);
}

/** This thread's registered connections, optionally only those of one file. */
std::vector<QString> ownConnections(const QString &canonicalPath = {})
{
    const QString tag = threadTag();
    std::vector<QString> names;
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    for (const QString &name : r.connections) {
        if (!name.contains(tag))
            continue;
        if (canonicalPath.isEmpty() || name.endsWith(tag + canonicalPath))
            names.push_back(name);
    }
    return names;
}

void forget(const QString &name)
{
    QSqlDatabase::removeDatabase(name);
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    r.connections.erase(name);
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

QString fileOf(sqlite3 *handle);
DbError checkNotEmpty(qint64 size);

bool damageCode(int rc)
{
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

/**
 * Whether a file that an operation found damaged is damaged indeed, looked at again on a
 * connection of its own: while another process checkpoints the same file, a reader can be told
 * "not a database" for a moment, and such a file must not be refused for the rest of the run.
 */
bool damageConfirmed(const QString &file)
{
    if (checkNotEmpty(QFileInfo(file).size()).isError())
        return true;
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bool damaged = damageCode(rc);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 3000);
        sqlite3_stmt *stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
                damaged = !text || qstrcmp(text, "ok") != 0;
            } else {
                damaged = damageCode(rc);
            }
        } else {
            damaged = damageCode(rc);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return damaged;
}

/** A damaged file, or one that is not a database, found by a statement: refused from now on,
 *  once a second look confirms it. */
const DbError &noteDamage(sqlite3 *handle, const DbError &error)
{
    if (error.cause == DbError::Cause::Damaged || error.cause == DbError::Cause::NotADatabase) {
        const QString file = fileOf(handle);
        if (!file.isEmpty() && damageConfirmed(file))
            DatabaseRefusals::refuse(file, error);
    }
    return error;
}

/** The connection's last SQLite error. */
DbError sqliteError(sqlite3 *handle)
{
    return noteDamage(
        handle, DbError::fromSqlite(
                    sqlite3_extended_errcode(handle),
                    QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(handle)))));
}

/** The error of a query, noted when it shows a damaged file. */
DbError queryError(const QSqlQuery &query)
{
    const QVariant v = query.driver() ? query.driver()->handle() : QVariant();
    sqlite3 *handle = v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3 *const *>(v.constData())
                          : nullptr;
    return noteDamage(handle, Database::errorFrom(query.lastError()));
}

QString refusalKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

/** Why a file, by its canonical path, is refused, if it is. */
std::optional<DbError> refusedFile(const QString &canonical)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    if (r.refused.empty())
        return std::nullopt;
    const auto it = r.refused.find(canonical);
    if (it == r.refused.end())
        return std::nullopt;
    return it->second;
}

/** The file behind a connection, as SQLite opened it. */
QString fileOf(sqlite3 *handle)
{
    const char *name = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

/**
 * A file that SQLite must not be given: it would make an empty file a database. Only the size is
 * looked at, never the bytes: opening and closing the file here while SQLite has it open would
 * drop every lock SQLite holds on it in this process (POSIX locks belong to the process, and end
 * with any descriptor of the file), and another process could then remove the write-ahead log
 * under its feet. Any other bytes that are not a database SQLite refuses itself.
 */
DbError checkNotEmpty(qint64 size)
{
    if (size == 0)
        return {kErrorNotADatabase, QStringLiteral("Il file e' vuoto"), DbError::Cause::Empty};
    return {};
}

DbError notOpen()
{
    return {kErrorGeneric, QStringLiteral("connessione al database non aperta")};
}

DbError notPrepared()
{
    return {kErrorGeneric, QStringLiteral("istruzione non preparata")};
}

} // namespace

QString DbError::text() const
{
    return QString::number(number) + u' ' + description;
}

DbError DbError::fromSqlite(int code, const QString &message)
{
    QString text = message;
    Cause cause = Cause::Other;
    switch (code & 0xff) {
    case SQLITE_FULL:
        cause = Cause::DiskFull;
        break;
    case SQLITE_IOERR:
        cause = Cause::DiskIo;
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        cause = Cause::ReadOnly;
        break;
    case SQLITE_CANTOPEN:
        cause = Cause::CannotOpen;
        break;
    case SQLITE_NOTADB:
        cause = Cause::NotADatabase;
        break;
    case SQLITE_CORRUPT:
        cause = Cause::Damaged;
        break;
    default:
        break;
    }
    // Drivers that lose the code still pass SQLite's own words on.
    if (cause == Cause::Other && text.contains(u"database or disk is full"))
        cause = Cause::DiskFull;
    else if (cause == Cause::Other && text.contains(u"not a database"))
        cause = Cause::NotADatabase;
    else if (cause == Cause::Other && text.contains(u"malformed"))
        cause = Cause::Damaged;
    if (cause == Cause::NotADatabase || cause == Cause::Damaged)
        return {kErrorNotADatabase,
                QStringLiteral("Formato di database non riconosciuto: %1").arg(text), cause};
    return {kErrorGeneric, text.isEmpty() ? QStringLiteral("Errore del database") : text, cause};
}

namespace {

/** Below this the disk counts as full: SQLite needs a few pages for its journal and its
 *  shared-memory file, and fails with an I/O error, not "disk full", when it cannot have them. */
constexpr qint64 kNearlyFull = 64 * 1024;

/** What a write-ahead log keeps of its size on the disk once it starts over. A download's log
 *  cannot start over while the days are stored and grows with all of them (some 40 MB for 60
 *  channels); without a limit the file would keep that size until the program ends. */
constexpr qint64 kLogSizeLimit = 4 * 1024 * 1024;

bool diskNearlyFull(const QString &path)
{
    QFileInfo info(path);
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.bytesAvailable() >= 0
           && storage.bytesAvailable() < kNearlyFull;
}

} // namespace

QString DbError::causeText(const QString &path) const
{
    const QString file = QDir::toNativeSeparators(path);
    Cause shown = cause;
    // Without room for its shared-memory file a WAL database cannot even be read or opened.
    if ((shown == Cause::DiskIo || shown == Cause::CannotOpen) && diskNearlyFull(path))
        shown = Cause::DiskFull;
    switch (shown) {
    case Cause::DiskFull:
        return QStringLiteral("Spazio su disco esaurito: %1").arg(file);
    case Cause::DiskIo:
        return QStringLiteral("Errore di lettura o scrittura del disco: %1").arg(file);
    case Cause::ReadOnly:
    case Cause::CannotOpen: {
        // SQLite keeps its -wal and -shm files beside the database: the folder must be
        // writable even to read.
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (folder.exists() && !folder.isWritable())
            return QStringLiteral("La cartella non si puo' scrivere: %1 (contiene %2)")
                .arg(QDir::toNativeSeparators(folder.absoluteFilePath()),
                     QFileInfo(path).fileName());
        if (shown == Cause::ReadOnly)
            return QStringLiteral("Il file non si puo' scrivere: %1").arg(file);
        return QStringLiteral("Impossibile aprire il file: %1").arg(file);
    }
    case Cause::Missing:
        return QStringLiteral("Il file non esiste: %1").arg(file);
    case Cause::Empty:
        return QStringLiteral("Il file e' vuoto: %1").arg(file);
    case Cause::NotADatabase:
        return QStringLiteral("Il file non e' un database: %1").arg(file);
    case Cause::Damaged:
        return QStringLiteral("Il file e' danneggiato: %1").arg(file);
    case Cause::NoTables:
        return QStringLiteral("Il file non contiene le tabelle del programma: %1").arg(file);
    case Cause::Other:
        break;
    }
    return QStringLiteral("%1: %2").arg(description, file);
}

DbError Database::errorFrom(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    bool numbered = false;
    const int code = error.nativeErrorCode().toInt(&numbered);
    return DbError::fromSqlite(numbered ? code : SQLITE_ERROR, text);
}

DbError Database::missingFile(const QString &path)
{
    return {kErrorFileNotFound, QStringLiteral("Impossibile trovare il file '%1'.").arg(path),
            DbError::Cause::Missing};
}

QString Database::nocaseKey(const QString &text)
{
    QString key = text;
    for (QChar &c : key) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

QString Database::fileName(DbFile file)
{
    switch (file) {
    case DbFile::Programmi:
        return QStringLiteral("Orvanel.cfg");
    case DbFile::Palinsesti:
        return QStringLiteral("Palinsesti.cfg");
    case DbFile::Preferiti:
        return QStringLiteral("Preferiti.cfg");
    case DbFile::Monitor:
        return QStringLiteral("monitor.cfg");
    case DbFile::Config:
        return QStringLiteral("config.cfg");
    case DbFile::Config2:
        return QStringLiteral("config2.cfg");
    }
    return {};
}

QString Database::path(DbFile file)
{
    return AppPaths::path(QStringLiteral("\\database\\") + fileName(file));
}

std::optional<QSqlDatabase> Database::open(DbFile file, DbError *error, Mode mode)
{
    return open(path(file), error, mode);
}

std::optional<QSqlDatabase> Database::open(const QString &path, DbError *error, Mode mode)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (error)
            *error = missingFile(path);
        return std::nullopt;
    }
    const QString canonical = info.canonicalFilePath();
    if (const auto why = refusedFile(canonical)) {
        if (error)
            *error = *why;
        return std::nullopt;
    }
    const QString name = connectionName(canonical, mode);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
        QSqlDatabase::removeDatabase(name);
    }
    // Only for a new connection to one of the program's files (an open one is asked for again
    // and again; another program's catalogue may begin as an empty file, which SQLite makes a
    // database).
    if (const DbError bad = mode == Mode::ForeignReadWrite ? DbError()
                                                           : checkNotEmpty(info.size());
        bad.isError()) {
        if (error)
            *error = bad;
        return std::nullopt;
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // mode=rw / mode=ro never create the file, even if it vanished since the check above.
        QUrl uri = QUrl::fromLocalFile(canonical);
        uri.setQuery(mode == Mode::ReadOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=3000");
        if (mode == Mode::ReadOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);

        DbError failure;
        if (!db.open()) {
            failure = errorFrom(db.lastError());
        } else {
            QSqlQuery q(db);
            // Reading the schema proves the file is a database; a damaged file fails here.
            if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                failure = errorFrom(q.lastError());
            else if (mode == Mode::ReadWrite
                     && (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
                         || !q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"))
                         || !q.exec(
                             QStringLiteral("PRAGMA journal_size_limit=%1").arg(kLogSizeLimit))))
                failure = errorFrom(q.lastError());
            else if (sqlite3 *handle = handleOf(db); !handle || !registerJetLike(handle))
                failure = {kErrorGeneric, QStringLiteral("JETLIKE non registrata")};
            else if (!Airing::registerSqlFunction(handle))
                failure = {kErrorGeneric, QStringLiteral("AIRSNEXTDAY non registrata")};
        }
        if (!failure.isError()) {
            Registry &r = registry();
            QMutexLocker locker(&r.lock);
            r.connections.insert(name);
            return db;
        }
        db.close();
        if ((failure.cause == DbError::Cause::Damaged
             || failure.cause == DbError::Cause::NotADatabase)
            && damageConfirmed(canonical))
            DatabaseRefusals::refuse(canonical, failure);
        if (error)
            *error = failure;
    }
    QSqlDatabase::removeDatabase(name);
    return std::nullopt;
}

namespace DatabaseRefusals {

void refuse(const QString &path, const DbError &why, bool tellHandler)
{
    Handler handler;
    {
        Registry &r = registry();
        QMutexLocker locker(&r.lock);
        if (!r.refused.emplace(refusalKey(path), why).second)
            return;
        if (tellHandler)
            handler = r.onRefusal;
    }
    if (handler)
        handler(path, why);
}

std::optional<DbError> refusal(const QString &path)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    const auto it = r.refused.find(refusalKey(path));
    if (it == r.refused.end())
        return std::nullopt;
    return it->second;
}

void clear()
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    r.refused.clear();
}

void setHandler(Handler handler)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    r.onRefusal = std::move(handler);
}

} // namespace DatabaseRefusals

void Database::endConnection(const QString &name)
{
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (sqlite3 *handle = db.isOpen() ? handleOf(db) : nullptr) {
        Registry &r = registry();
        QMutexLocker locker(&r.lock);
        for (auto it = r.statements.begin(); it != r.statements.end();) {
            if (sqlite3_db_handle((*it)->m_stmt) == handle) {
                (*it)->finalize();
                it = r.statements.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Closing the driver also ends the connection's own queries.
    db.close();
}

void Database::close(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    for (const QString &name : ownConnections(canonical)) {
        endConnection(name);
        forget(name);
    }
}

void Database::close(const QString &path, Mode mode)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    const QString name = connectionName(canonical, mode);
    for (const QString &own : ownConnections(canonical)) {
        if (own == name) {
            endConnection(name);
            forget(name);
        }
    }
}

void Database::closeAll()
{
    for (const QString &name : ownConnections()) {
        endConnection(name);
        forget(name);
    }
}

void Database::endAll()
{
    for (const QString &name : ownConnections())
        endConnection(name);
}

QSqlQuery Database::prepare(const QSqlDatabase &db, const QString &sql, DbError *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql) && error)
        *error = queryError(query);
    return query;
}

bool Database::exec(QSqlQuery &query, DbError *error)
{
    if (query.exec())
        return true;
    if (error)
        *error = queryError(query);
    return false;
}

bool Database::exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                    QSqlQuery *query, DbError *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (error)
            *error = queryError(q);
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    const bool ok = exec(q, error);
    if (query)
        *query = std::move(q);
    return ok;
}

BulkStatement::BulkStatement(const QSqlDatabase &db, const QString &sql, DbError *error)
{
    sqlite3 *handle = db.isOpen() ? handleOf(db) : nullptr;
    if (!handle) {
        if (error)
            *error = notOpen();
        return;
    }
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * sizeof(char16_t)), &m_stmt,
                             nullptr)
        != SQLITE_OK) {
        if (error)
            *error = sqliteError(handle);
        finalize();
        return;
    }
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    r.statements.insert(this);
}

BulkStatement::~BulkStatement()
{
    if (m_stmt) {
        Registry &r = registry();
        QMutexLocker locker(&r.lock);
        r.statements.erase(this);
    }
    finalize();
}

void BulkStatement::finalize()
{
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

void BulkStatement::bindText(int index, QStringView text)
{
    static const char16_t empty = 0;
    sqlite3_bind_text16(m_stmt, index, text.isEmpty() ? &empty : text.utf16(),
                        int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

void BulkStatement::bindUtf8(int index, QByteArrayView text)
{
    static const char empty = 0;
    sqlite3_bind_text(m_stmt, index, text.isEmpty() ? &empty : text.data(), int(text.size()),
                      SQLITE_TRANSIENT);
}

void BulkStatement::bindInt(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void BulkStatement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}

void BulkStatement::bind(int index, const QVariant &value)
{
    if (value.isNull()) {
        bindNull(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        if (text.isNull())
            bindNull(index);
        else
            bindText(index, text);
        break;
    }
    case QMetaType::Bool:
        bindInt(index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        bindInt(index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    default:
        bindText(index, value.toString());
        break;
    }
}

bool BulkStatement::exec(DbError *error)
{
    if (!m_stmt) {
        if (error)
            *error = notPrepared();
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok && error)
        *error = sqliteError(sqlite3_db_handle(m_stmt));
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    return ok;
}

bool BulkStatement::next(DbError *error)
{
    if (!m_stmt) {
        if (error)
            *error = notPrepared();
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE && error)
        *error = sqliteError(sqlite3_db_handle(m_stmt));
    return false;
}

void BulkStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool BulkStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QByteArrayView BulkStatement::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

QVariant BulkStatement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    default:
        return QString::fromUtf8(utf8(column));
    }
}

namespace Transaction {

namespace {

bool run(const QSqlDatabase &db, const char *sql, DbError *error)
{
    sqlite3 *handle = db.isOpen() ? handleOf(db) : nullptr;
    if (!handle) {
        if (error)
            *error = notOpen();
        return false;
    }
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    if (error)
        *error = sqliteError(handle);
    return false;
}

} // namespace

bool begin(const QSqlDatabase &db, DbError *error, Kind kind)
{
    return run(db, kind == Kind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN", error);
}

bool commit(const QSqlDatabase &db, DbError *error)
{
    return run(db, "COMMIT", error);
}

void rollback(const QSqlDatabase &db)
{
    run(db, "ROLLBACK", nullptr);
}

} // namespace Transaction
