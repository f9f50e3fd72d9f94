#pragma once

#include "app/Database.h"

#include <QDate>
#include <QString>

/**
 * Adds the programme on the card as a film to the user's Reelkeeper catalogue: an SQLite file
 * with the table Movies (data/sql/reelkeeper.schema.sql), chosen in the preferences. The export
 * writes one row, with the card's title and genre and fixed values in every other field it
 * names, unless the catalogue already holds a film whose title holds the card's words in the
 * same order. It never creates a catalogue and reads or changes nothing else of it.
 */
namespace FilmExport {

enum class Outcome {
    NotSet,    ///< no catalogue chosen ("" or "1"), or no file at its path
    Duplicate, ///< the catalogue holds the film already; nothing written
    Added,     ///< the row was written
    Failed,    ///< the row could not be written (the failure is in `error`)
};

/** The duplicate test's LIKE pattern: "*", the title with its blanks made "*", "*"; the title's
 *  own "*", "?", "#" and "[" are taken literally. */
QString duplicatePattern(const QString &title);

/**
 * The export. A failing duplicate test or ID query leaves "<" in panel 1 of the main window's
 * status bar and the export goes on as if it had found nothing; so does each field whose column
 * the catalogue lacks, and the row is written with the columns it has. A row that cannot be
 * written is Failed.
 */
Outcome exportFilm(const QString &catalogue, const QString &title, const QString &genre,
                   const QDate &today, DbError *error);

} // namespace FilmExport
