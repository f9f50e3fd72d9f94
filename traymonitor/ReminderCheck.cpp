/*
 * Turns a moment into the reminders to announce. The schedule names the start times now due, and
 * only if there are some is the database opened, searched once per time and kind, and closed
 * again.
 */
#include "traymonitor/ReminderCheck.h"

#include "platform/Logging.h"

ReminderCheck::ReminderCheck(QString databasePath)
    : m_databasePath(std::move(databasePath))
{}

QList<DueReminder> ReminderCheck::dueAt(const QDateTime &now)
{
    const QList<ReminderTarget> targets = m_schedule.targetsAt(now);
    if (targets.isEmpty())
        return {};
    QList<DueReminder> found;
    {
        DbError error;
        const auto db = Database::open(m_databasePath, &error, Database::Mode::ReadOnly);
        if (!db) {
            qCWarning(lcTrayMonitor, "reminder check: %s", qPrintable(error.text()));
            return {};
        }
        // The nesting sets the order: times A and B with kinds x and y give Ax, Ay, Bx, By.
        for (const ReminderTarget &target : targets) {
            for (const DueReminder::Kind kind : Reminders::Kinds) {
                // A failing kind leaves the others to be tried.
                error = {};
                if (auto due = Reminders::firstDue(*db, target, kind, &error))
                    found.append(std::move(*due));
                else if (error.isError())
                    qCWarning(lcTrayMonitor, "reminder check %s: %s", qPrintable(target.time),
                              qPrintable(error.text()));
            }
        }
    }
    // Placed after the inner block so that the handle `db` is already destroyed when the
    // connection is closed.
    Database::close(m_databasePath);
    return found;
}

QString ReminderCheck::message(const DueReminder &due)
{
    return due.message() + QStringLiteral("\n\nCanale : ") + due.key.palinsesto;
}

QString ReminderCheck::title()
{
    return QStringLiteral("Orvanel Monitor");
}
