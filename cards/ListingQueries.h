#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QSqlDatabase;
class QSqlQuery;
struct DbError;

/**
 * The queries of the daily report, the programme search and the MyTV page. Whatever the user
 * typed goes in as a bound value: a kind, a time or a search word with an apostrophe is a plain
 * character. Text patterns are the old engine's LIKE (JETLIKE: "*", "?", "#", "[...]", case
 * ignored, the whole text must match). Programmes that start together come in channel and
 * position order, so a page lists them the same way every time.
 *
 * Each query gives the columns of CardRecord::columns(). `limit` caps the rows read (a page
 * asks for one more than it shows, to know whether it is full); 0 reads them all.
 */
namespace ListingQueries {

/** The report's kinds of programme, in the order the report window offers them. */
QStringList reportKinds();

/**
 * The daily report: programmes of `day` whose Type begins with `kind` and whose start time lies
 * between `start` and `end`, both ends included, compared as text ("9:00" sorts after "23:59"),
 * in the order they air: by start time, those past the listing day's midnight (Airing) last.
 */
bool openReport(const QSqlDatabase &db, const QString &kind, const QDate &day, const QString &start,
                const QString &end, int limit, QSqlQuery *query, DbError *error);

/** What the search window asks for. */
struct SearchOptions
{
    QString words;           ///< the search field as typed
    bool oldToo = false;     ///< also days before today (Check2)
    bool exact = false;      ///< the words as one exact piece of text (Check3)
    bool favourites = false; ///< only favourites (Check4)
    bool reminders = false;  ///< only programmes to watch (Check5)
    bool toRecord = false;   ///< only programmes to record (Check6)
};

/** The pattern the words are looked for with: as typed with `exact`, else every blank made
 *  "*"; in both cases between two "*", so it matches anywhere in a field. */
QString searchPattern(const SearchOptions &options);

/**
 * The search: programmes where at least one of Titolo, Descrizione, Durata (as its text), Type
 * and Genere matches the pattern, with every ticked mark (all of them), from `today` on unless
 * old programmes are wanted; in day order.
 */
bool openSearch(const QSqlDatabase &db, const SearchOptions &options, const QDate &today, int limit,
                QSqlQuery *query, DbError *error);

/**
 * The marked programmes (favourite, to watch or to record) of the days from `first` to `last`,
 * in day order, then in the order they air (as the report): the MyTV page's rows.
 */
bool openMarked(const QSqlDatabase &db, const QDate &first, const QDate &last, QSqlQuery *query,
                DbError *error);

} // namespace ListingQueries
