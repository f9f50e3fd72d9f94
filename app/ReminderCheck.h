#pragma once

#include "app/Reminders.h"

#include <QDateTime>
#include <QList>
#include <QString>

/**
 * The reminder check of the main window and the tray program alike: the programmes marked to
 * watch, to record or as favourite that start 15 minutes from now (ReminderSchedule), read from
 * the listings database.
 *
 * The database is opened read-only for each check and that connection is closed before the
 * caller announces anything, so a reminder box that stays open never holds the file that the
 * main program writes.
 */
class ReminderCheck
{
public:
    /** `databasePath`: the listings database (database/Orvanel.cfg of the program folder). */
    explicit ReminderCheck(QString databasePath);

    /**
     * The reminders due at `now`, in the order they are announced: for each minute now due (each
     * minute once), the first programme of each kind. A failure (the file cannot be opened, a
     * kind's query fails) is added to `failures` when given; the other kinds are still tried.
     */
    QList<DueReminder> dueAt(const QDateTime &now, QList<DbError> *failures = nullptr);

private:
    QString m_databasePath;
    ReminderSchedule m_schedule;
};
