#include "mainwindow/ListingsCleanup.h"

namespace ListingsCleanup {

qint32 yesterdayKey(const QDate &today)
{
    const QDate yesterday = today.addDays(-1);
    return yesterday.year() * 10000 + yesterday.month() * 100 + yesterday.day();
}

bool deleteOld(const QDate &today, DbError *error)
{
    const auto db = Database::open(DbFile::Programmi, error);
    if (!db)
        return false;
    return Database::exec(*db, QStringLiteral("DELETE FROM Programmi WHERE [Data] < ?"),
                          {yesterdayKey(today)}, error);
}

bool deleteAll(DbError *error)
{
    const auto db = Database::open(DbFile::Programmi, error);
    if (!db)
        return false;
    return Database::exec(*db, QStringLiteral("DELETE FROM Programmi"), {}, error);
}

} // namespace ListingsCleanup
