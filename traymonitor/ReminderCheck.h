#pragma once

#include "app/Reminders.h"

#include <QDateTime>
#include <QList>
#include <QString>

/**
 * The tray program's reminder check: the programmes marked to watch, to record or as favourite
 * that start 15 minutes from now, read from the listings database of the program folder.
 *
 * The database is opened read-only for each check and closed before anything is announced, so a
 * reminder box that stays open never holds the file the main program writes.
 */
class ReminderCheck
{
public:
    /** `databasePath`: the listings database (database/Orvanel.cfg of the program folder). */
    explicit ReminderCheck(QString databasePath);

    /** The reminders due at `now`, in the order they are announced: for each minute now due
     *  (each minute once), the first programme of each kind. */
    QList<DueReminder> dueAt(const QDateTime &now);

    /** The text of a reminder box: the announcement, the title, a blank line and the channel. */
    static QString message(const DueReminder &due);
    /** The title of a reminder box. */
    static QString title();

private:
    QString m_databasePath;
    ReminderSchedule m_schedule;
};
