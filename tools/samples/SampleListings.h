#pragma once

#include "app/Database.h"

#include <QDate>
#include <QString>

#include <vector>

/** One Programmi row of the sample listings, marks and picture included. */
struct SampleRow
{
    QString ora;
    QString titolo;
    QString type;
    QString descrizione;
    QString link;
    QString immagine;
    QString marked; ///< flag texts: "1", "0" or empty
    QString promemoria;
    QString registra;
};

/**
 * A fixed, made-up day of an Italian channel as it stands in Programmi after a download (marks,
 * pictures and line breaks included), for the pictures of the card pages, their benchmarks and the
 * tests that want a realistic page. The sample server generates day files instead.
 */
namespace SampleListings {

/** A full day of one general channel, in broadcast order. */
std::vector<SampleRow> generalDay();
/** `count` programmes spread over the day, each with a description (a fuller page). */
std::vector<SampleRow> busyDay(int count);

/** Writes the programmes of `channel` on `day` into Programmi, positions from 1, in one
 *  transaction; false (and `error`) when the rows cannot be written. */
bool insert(QSqlDatabase db, const QString &channel, const QDate &day,
            const std::vector<SampleRow> &programmes, DbError *error);

} // namespace SampleListings
