/*
 * Builds new SQLite files from SQL scripts compiled into the program as Qt resources. Both
 * creating functions assemble one script, wrap its tables and rows in a transaction and pass it to
 * a shared helper, which opens a temporary connection, runs the script and closes it again. A
 * failure at any step is reported through the optional error pointer, and a file that could not be
 * completed is deleted.
 */
#include "app/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QUuid>

#include <sqlite3.h>

namespace Schema {

namespace {

QString resourceBase(DbFile file)
{
    switch (file) {
    case DbFile::Programmi:
        return QStringLiteral("orvanel");
    case DbFile::Palinsesti:
        return QStringLiteral("palinsesti");
    case DbFile::Preferiti:
        return QStringLiteral("preferiti");
    case DbFile::Monitor:
        return QStringLiteral("monitor");
    case DbFile::Config:
        return QStringLiteral("config");
    case DbFile::Config2:
        return QStringLiteral("config2");
    }
    return {};
}

QString readResource(const QString &name)
{
    QFile f(QStringLiteral(":/sql/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

bool runScript(const QSqlDatabase &db, const QString &sql, DbError *error)
{
    const QVariant v = db.driver()->handle();
    // The handle is borrowed from Qt's driver, which keeps ownership: it must not be closed here.
    sqlite3 *handle = v.isValid() ? *static_cast<sqlite3 *const *>(v.constData()) : nullptr;
    if (!handle) {
        if (error)
            *error = {3000, QStringLiteral("connessione non valida")};
        return false;
    }
    char *message = nullptr;
    // sqlite3_exec runs every statement of the string, where QSqlQuery on SQLite takes one at a
    // time. It stops at the first error; statements before that stay in effect unless the script's
    // own transaction covers them.
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = {3000, QString::fromUtf8(message ? message : "errore SQL")};
        // SQLite allocated the message, so SQLite frees it, after the text has been copied;
        // freeing null does nothing.
        sqlite3_free(message);
        return false;
    }
    return true;
}

namespace {

/** Runs `script` on a new file at `path`; removes the file again when that fails. */
bool createFile(const QString &path, const QString &script, DbError *error)
{
    // Must come before the open: SQLite would open an existing file, and the clean-up below would
    // then delete it.
    if (QFileInfo::exists(path)) {
        if (error)
            *error = {3000, QStringLiteral("Il file '%1' esiste gia'.").arg(path)};
        return false;
    }
    // A fresh UUID keeps this connection from replacing another one registered under the same
    // name.
    const QString name = QStringLiteral("orvanel-schema-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            if (error)
                *error = Database::errorFrom(db.lastError());
        } else {
            ok = runScript(db, script, error);
            db.close();
        }
    }
    // Only after the block above: db must be destroyed first, or Qt warns that the connection is
    // still in use.
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace

bool create(DbFile file, const QString &path, bool withShippedRows, DbError *error)
{
    const QString base = resourceBase(file);
    QString script = readResource(base + QStringLiteral(".schema.sql"));
    if (withShippedRows)
        script += readResource(base + QStringLiteral(".rows.sql"));
    // The journal mode is set before BEGIN because SQLite cannot switch to WAL inside a
    // transaction. The added ";" ends a last statement that lacks its own; after one that has it,
    // it is just an empty statement.
    return createFile(path,
                      QStringLiteral("PRAGMA journal_mode=WAL;BEGIN;") + script
                          + QStringLiteral(";COMMIT;"),
                      error);
}

bool createCatalogue(const QString &path, DbError *error)
{
    const QString schema = readResource(QStringLiteral("reelkeeper.schema.sql"));
    if (schema.isEmpty()) {
        if (error)
            *error = {3000, QStringLiteral("schema del catalogo mancante")};
        return false;
    }
    return createFile(path, QStringLiteral("BEGIN;") + schema + QStringLiteral(";COMMIT;"), error);
}

} // namespace Schema
