#pragma once

#include <QString>

class BulkStatement;
class QSqlQuery;

/** The fields of one Programmi row that a card page shows. */
struct CardRecord
{
    bool hasData = false; ///< Data holds a value; rows without a day are passed over
    QString data;         ///< day key, yyyymmdd
    QString ora;          ///< "hh:mm"
    QString titolo;
    QString palinsesto;  ///< channel name
    QString numerazione; ///< position within the channel's day, decimal text
    QString type;
    QString descrizione;
    QString link;
    QString immagine;    ///< cover file name in Covers/
    bool marked = false; ///< each flag is set only by the text "1"
    bool promemoria = false;
    bool registra = false;
    /** The day it airs (yyyymmdd), for a page that dates its programmes so; empty: the page
     *  shows the listing day. The key (data) stays the listing day's. */
    QString airsOn;

    /** The columns to select, in the order fromQuery() reads them. */
    static QString columns();
    static CardRecord fromQuery(const QSqlQuery &query);
    static CardRecord fromStatement(const BulkStatement &statement);

    /** The day the page shows as "dd/mm/yyyy", from the day key's digits: the day it airs when
     *  known, else the listing day. */
    QString dayText() const;
};
