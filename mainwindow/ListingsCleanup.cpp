/*
 * Both deletes go through one helper, which opens the listings database, runs the SQL and
 * announces the change only when both steps worked.
 */
#include "mainwindow/ListingsCleanup.h"

#include "app/DayKey.h"
#include "app/ListingsChanges.h"

namespace ListingsCleanup {

namespace {

bool deleteWhere(const QString &sql, const QVariantList &values, DbError *error)
{
    const auto db = Database::open(DbFile::Programmi, error);
    if (!db || !Database::exec(*db, sql, values, error))
        return false;
    ListingsChanges::announceListingsReplaced();
    return true;
}

} // namespace

qint32 yesterdayKey(const QDate &today)
{
    return DayKey::of(today.addDays(-1));
}

bool deleteOld(const QDate &today, DbError *error)
{
    // The comparison is strict: for 1 March 2024 the bound key is 20240229, so rows of 29 February
    // stay.
    return deleteWhere(QStringLiteral("DELETE FROM Programmi WHERE [Data] < ?"),
                       {yesterdayKey(today)}, error);
}

bool deleteAll(DbError *error)
{
    return deleteWhere(QStringLiteral("DELETE FROM Programmi"), {}, error);
}

} // namespace ListingsCleanup
