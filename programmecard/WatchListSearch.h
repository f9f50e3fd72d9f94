#pragma once

#include "app/Database.h"
#include "app/ProgrammeKey.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

/**
 * The watch-list search: for every watched text, the programmes from a day on whose title holds
 * that text, grouped by day and channel as the watch-list window's tree shows them.
 */
namespace WatchListSearch {

struct Programme
{
    ProgrammeKey key;
    QString ora; ///< "hh:mm"
    QString titolo;

    /** The tree's text of the programme: "hh:mm-title", as shown (ShownText). */
    QString text() const;
};

struct Channel
{
    QString name;
    std::vector<Programme> programmes; ///< in the listings' order
};

struct Day
{
    QString key;                   ///< yyyymmdd
    std::vector<Channel> channels; ///< in the order their first programme comes

    /** The tree's text of the day: "dd/mm/yyyy". */
    QString text() const;
};

struct Watched
{
    QString text;          ///< as listed
    std::vector<Day> days; ///< ascending
};

struct Result
{
    std::vector<Watched> watched; ///< one for every watched text, in list order, found or not

    /** Whether any programme was found. */
    bool found() const;
};

/**
 * The title pattern of a watched text: the title must hold the text as it stands, blanks at
 * either end included, letter case ignored (of accented letters too). A "*" in it (an old stored
 * apostrophe, or one typed) stands for any run of characters; "?", "#" and "[" are plain
 * characters.
 */
QString titlePattern(const QString &watched);

/**
 * Searches the listings (database/Orvanel.cfg) from the day `from` on, whatever the start time,
 * for every text of `watched`. A programme found by two texts is listed under each. A text of
 * blanks alone finds nothing. When the listings cannot be read, every text still gets its entry,
 * without programmes, and `error` says why (the first failure).
 */
Result run(const QStringList &watched, const QDate &from, DbError *error);

} // namespace WatchListSearch
