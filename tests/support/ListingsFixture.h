#pragma once

#include "app/Database.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

class TestHttpServer;

/**
 * Listings as the maker's server publishes them, built in code: day files, checks files and the
 * channel table rows that go with them.
 */
namespace ListingsFixture {

/** "/orvanel/database2/<code>/<yyyymmdd>.txt" */
QByteArray dayPath(int code, const QDate &day);
/** "/orvanel/checks/<code>.txt" */
QByteArray checksPath(int code);
/** "/orvanel/scripts/<code>.txt" */
QByteArray scriptPath(int code);

/**
 * A day file of `lines` programmes, Windows-1252, CR LF: start times from 06:00 every 30 minutes
 * (past midnight when there are many), ten fields each followed by "§", titles "<code>-<day>-<n>"
 * with an accented word, a two-sentence description joined by " ¦ ".
 */
QByteArray dayFile(int code, const QDate &day, int lines);

/** The title of programme `n` (from 1) of a dayFile(). */
QString title(int code, const QDate &day, int n);

/** Routes for a day-file channel: its checks file ("D") and `days` day files from `first`. */
void serveChannel(TestHttpServer &server, int code, const QDate &first, int days = 20,
                  int lines = 30);

/** A channel row of Televisioni. */
struct Channel
{
    int code = 0;
    QString name;
    bool active = true;
    int position = 0;
    bool reload = false;
    int days = 0; ///< GIORNI
};

/** Replaces every row of Televisioni (the database at the program folder) with `channels`. */
void setChannels(const QList<Channel> &channels);

/** Programmi rows of one channel and day (as "ORA Titolo" in Numerazione order). */
QStringList programmes(const QString &channel, const QDate &day);
/** Programmi rows in all. */
int programmeCount();

} // namespace ListingsFixture
