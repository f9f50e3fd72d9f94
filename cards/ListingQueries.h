#pragma once

#include "cards/CardRecord.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QSqlDatabase;
struct DbError;

/**
 * The programmes of the daily report, the programme search and the MyTV page, in the order the
 * page lists them. Whatever the user typed goes in as a bound value: a kind, a time or a search
 * word with an apostrophe is a plain character. Text patterns are the old engine's LIKE
 * (JETLIKE: "*", "?", "#", "[...]", case ignored, the whole text must match). Programmes that
 * start together come in channel and position order, so a page lists them the same way every
 * time.
 *
 * A listing day runs past midnight (Airing): each page places its programmes by the moment they
 * air, the rule walked over the listing days of the programmes found (Airing::ChosenRows).
 *
 * `limit` caps the programmes given (a page asks for one more than it shows, to know whether it
 * is full); 0 gives them all. On failure `error` says why and `records` holds nothing.
 */
namespace ListingQueries {

/** The report's kinds of programme, in the order the report window offers them. */
QStringList reportKinds();

/**
 * The daily report: programmes of `day` whose Type begins with `kind` and whose start time lies
 * between `start` and `end`, both ends included, compared as text ("9:00" sorts after "23:59"),
 * in the order they air: by start time, those past the listing day's midnight last.
 */
bool readReport(const QSqlDatabase &db, const QString &kind, const QDate &day, const QString &start,
                const QString &end, int limit, std::vector<CardRecord> *records, DbError *error);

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
 * and Genere matches the pattern, with every ticked mark (all of them), that air from `today` on
 * unless old programmes are wanted, in the order they air. Each record carries the day it airs
 * (CardRecord::airsOn): a programme past midnight at the end of yesterday's listing airs today
 * and is found; one at the end of today's airs tomorrow. Programmes without a day come first.
 */
bool readSearch(const QSqlDatabase &db, const SearchOptions &options, const QDate &today, int limit,
                std::vector<CardRecord> *records, DbError *error);

/**
 * The marked programmes (favourite, to watch or to record) of the listing days from `first` to
 * `last`, in day order, then in the order they air (as the report): the MyTV page's rows.
 */
bool readMarked(const QSqlDatabase &db, const QDate &first, const QDate &last,
                std::vector<CardRecord> *records, DbError *error);

} // namespace ListingQueries
