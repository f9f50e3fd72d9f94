/*
 * Turns the minutes the schedule hands out into reminders, with one query per minute and kind over
 * a connection opened for the call. When no minute is due, the database is not opened.
 */
#include "app/ReminderCheck.h"

ReminderCheck::ReminderCheck(QString databasePath)
    : m_databasePath(std::move(databasePath))
{}

QList<DueReminder> ReminderCheck::dueAt(const QDateTime &now, QList<DbError> *failures)
{
    const QList<ReminderTarget> targets = m_schedule.targetsAt(now);
    if (targets.isEmpty())
        return {};
    const auto failed = [failures](const DbError &error) {
        if (failures)
            failures->append(error);
    };
    QList<DueReminder> found;
    {
        DbError error;
        const auto db = Database::open(m_databasePath, &error, Database::Mode::ReadOnly);
        if (!db) {
            failed(error);
            return {};
        }
        for (const ReminderTarget &target : targets) {
            for (const DueReminder::Kind kind : Reminders::Kinds) {
                // A failing kind leaves the others to be tried.
                error = {};
                // An empty result means no programme or a failed query; only the error, reset for
                // each kind, tells them apart.
                if (auto due = Reminders::firstDue(*db, target, kind, &error))
                    found.append(std::move(*due));
                else if (error.isError())
                    failed(error);
            }
        }
    }
    // The block above has destroyed db by now, so this function holds no handle on the connection
    // being closed.
    Database::close(m_databasePath, Database::Mode::ReadOnly);
    return found;
}
