#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TestHttpServer;

/**
 * The day of a reload channel that carries the user's marks, before and after a download
 * reloads it: what the listings hold, what the server brings, what the listings must hold then.
 *
 * A programme is written "hh:mm Titolo", followed when it is marked by "|" and the marks set:
 * P to watch (Promemoria), R to record (Registra), M favourite (Marked).
 */
namespace ReloadMarks {

struct Case
{
    enum class Serve {
        File,      ///< the day file of `file`
        Fails,     ///< a day file that breaks off on every try
        ErrorPage, ///< a page that is not a day file
    };

    const char *name = "";
    QStringList before; ///< the day in the listings, marks included
    QStringList file;   ///< the programmes of the new day file (marks aside)
    Serve serve = Serve::File;
    QStringList after; ///< the day once the download is over
    QStringList lost;  ///< the marked programmes that lost their marks, as the log names them
};

/** The cases every download road goes through, one day each. */
QList<Case> cases();

/** A day file of `programmes` (their marks aside), ten fields each, Windows-1252, CR LF. */
QByteArray dayFile(const QStringList &programmes);

/** Serves the case's channel: its checks file and its day `today`; the next day has no file
 *  (its error page ends the channel's days). */
void serve(TestHttpServer &server, int code, const QDate &today, const Case &c);

/** Writes `programmes` as the channel's day, Numerazione from 1, with their marks. */
void seedDay(const QSqlDatabase &db, const QString &channel, const QDate &day,
             const QStringList &programmes);

/** The channel's day as the listings hold it, in Numerazione order, written as above. */
QStringList day(const QSqlDatabase &db, const QString &channel, const QDate &day);

/**
 * Every case at once, for a whole download: the channel table made of one reload channel per
 * case (its first day reloaded), each served and its day `today` seeded.
 */
void prepareEvery(TestHttpServer &server, const QSqlDatabase &db, const QDate &today);
/** After that download: "case: what the day holds" for each case whose day is not its `after`;
 *  empty when every day is right. */
QStringList everyMismatch(const QSqlDatabase &db, const QDate &today);

} // namespace ReloadMarks

Q_DECLARE_METATYPE(ReloadMarks::Case)
