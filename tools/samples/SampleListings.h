#pragma once

#include "app/Database.h"

#include <QDate>
#include <QString>

#include <vector>

/** One programme of the sample listings. */
struct SampleProgramme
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
 * Made-up listings that read like a real Italian channel's day, for the screenshots, the
 * benchmarks and the tests that want a realistic page.
 */
namespace SampleListings {

/** A full day of one general channel, in broadcast order. */
std::vector<SampleProgramme> generalDay();
/** `count` programmes spread over the day, each with a description (a fuller page). */
std::vector<SampleProgramme> busyDay(int count);

/** Writes the programmes of `channel` on `day` into Programmi, positions from 1, in one
 *  transaction; false (and `error`) when the rows cannot be written. */
bool insert(QSqlDatabase db, const QString &channel, const QDate &day,
            const std::vector<SampleProgramme> &programmes, DbError *error);

} // namespace SampleListings
