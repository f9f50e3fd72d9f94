#pragma once

#include "app/Database.h"

#include <QString>

#include <functional>
#include <optional>

/**
 * Files of the program that are missing or damaged. A refused file is never opened again in this
 * run (Database::open fails with the reason), so that nothing runs on it and nothing is written
 * into it. Files are refused by the start-up check, by the quick check, and by the database layer
 * itself when a statement finds a file damaged or not a database. Any thread.
 */
namespace DatabaseRefusals {

/** Refuses a file; the first refusal of a file goes to the handler, unless `tellHandler` is false
 *  (the caller says it itself). */
void refuse(const QString &path, const DbError &why, bool tellHandler = true);
/** Why a file is refused, if it is. */
std::optional<DbError> refusal(const QString &path);
/** Forgets every refusal (tests). */
void clear();
/** Called on the thread that refused a file, once per file. */
using Handler = std::function<void(const QString &path, const DbError &why)>;
void setHandler(Handler handler);

} // namespace DatabaseRefusals
