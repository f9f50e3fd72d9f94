#pragma once

#include "app/Database.h"

#include <QDate>

/**
 * Bulk deletes of the stored listings (Programmi in database/Orvanel.cfg): everything, or every
 * day before yesterday. The deletes run through the listings connection with bound values only;
 * a delete that worked is announced as listings replaced.
 */
namespace ListingsCleanup {

/** The day key (yyyymmdd) of the day before `today`. */
qint32 yesterdayKey(const QDate &today);

/** Deletes the programmes of every day before the day before `today`; the rows of yesterday,
 *  today and later stay. False (and `error`) when the file cannot be opened or the delete fails. */
bool deleteOld(const QDate &today, DbError *error);

/** Deletes every programme. */
bool deleteAll(DbError *error);

} // namespace ListingsCleanup
