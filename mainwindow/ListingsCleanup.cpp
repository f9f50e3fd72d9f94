#include "mainwindow/ListingsCleanup.h"

#include "app/DayKey.h"

namespace ListingsCleanup {

qint32 yesterdayKey(const QDate &today)
{
    return DayKey::of(today.addDays(-1));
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
