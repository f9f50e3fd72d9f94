#pragma once

#include "app/Database.h"

#include <QString>
#include <QStringList>

/**
 * Favourite titles: how a typed title becomes a stored pattern of Preferiti, and the marking of
 * every programme whose title matches a pattern.
 */
namespace Favourites {

/** The stored form of a typed title: every "'" and every blank made "_". */
QString storedTitle(const QString &typed);
/**
 * The stored form of the favourite box's answer, whose proposal was the programme's `title`.
 * An answer that is the start of the title, shortened (blanks around either ignored, letter case
 * as the matching ignores it), covers every title that begins so: it is stored trimmed and
 * followed by "*". An answer that holds a pattern character of its own ("*", "?", "#", "["),
 * one typed whole and any other answer are stored as typed (storedTitle).
 */
QString storedAnswer(const QString &answer, const QString &title);
/** The LIKE pattern of a stored title: every "_" made "*", which matches any run of characters. */
QString queryPattern(const QString &stored);

/**
 * Stores "1" in Marked of every programme whose title matches the favourite title `stored` (in
 * stored form; any day, any channel) and announces the favourite added. Never fails towards its
 * caller: a failure leaves "*" in panel 1.
 */
void METTI_UN_PREFERITO(const QString &stored);
/** The same, storing "0" and announcing the favourite removed. */
void TOGLI_UN_PREFERITO(const QString &stored);

/** Marks (or unmarks) the programmes matching a stored title, in one statement; `rows` is the
 *  number of programmes changed. */
bool markTitle(const QSqlDatabase &programmi, const QString &stored, bool on, int *rows,
               DbError *error);

/** Adds a favourite row: ID the highest ID + 1 (1 for the first), Titolo the stored title. */
bool addPattern(const QSqlDatabase &preferiti, const QString &stored, DbError *error);

/**
 * Deletes every favourite whose pattern matches a programme title (as the marking after a
 * download applies them: "_" and "'" stand for any run of characters) and returns the deleted
 * patterns in `removed`, in ID order. All or nothing.
 */
bool takePatternsMatching(QSqlDatabase &preferiti, const QString &title, QStringList *removed,
                          DbError *error);

} // namespace Favourites
