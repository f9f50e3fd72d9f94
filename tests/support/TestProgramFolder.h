#pragma once

#include "app/Database.h"

#include <QTemporaryDir>

/**
 * A complete program folder in a temporary directory for one test: the folders, the six database
 * files (with the shipped rows, or only the tables), per-user settings kept inside it, and the
 * program's paths pointing at it. Everything is put back when it goes.
 */
class TestProgramFolder
{
public:
    enum Rows { ShippedRows, EmptyTables };

    explicit TestProgramFolder(Rows rows = ShippedRows);
    ~TestProgramFolder();

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    /** A file under the folder ("database/Orvanel.cfg"). */
    QString filePath(const QString &relative) const;
    /** Writes a file under the folder, creating its folder. */
    bool writeFile(const QString &relative, const QByteArray &bytes) const;

    /** An open read-write connection to one of its databases (fails the test when it cannot). */
    QSqlDatabase db(DbFile file) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
