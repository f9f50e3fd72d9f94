#pragma once

#include "app/Database.h"

/**
 * The tables of each database file and the rows the installation ships. Used by the build to make
 * the shipped files and by tests to make fixtures; the program itself never creates a database.
 */
namespace Schema {

/** Creates a new database file at `path` with the tables of `file`, and the shipped rows when
 *  `withShippedRows`. Fails when the file already exists. */
bool create(DbFile file, const QString &path, bool withShippedRows, DbError *error);

/** Creates a new Reelkeeper catalogue at `path`: the table Movies, no rows, the journal mode
 *  SQLite gives a new file. Fails when the file already exists. */
bool createCatalogue(const QString &path, DbError *error);

/** Runs a script of SQL statements on an open connection. */
bool runScript(const QSqlDatabase &db, const QString &sql, DbError *error);

} // namespace Schema
