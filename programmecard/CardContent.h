#pragma once

#include "programmecard/ProgrammeStore.h"

#include <QDate>
#include <QString>
#include <QStringList>

/**
 * What the programme card and the hover card show of one programme, worked out from its row and
 * today's date: the texts as stored, the day as dd/mm/yyyy, the broadcast status, the three marks
 * and the file names of the cover.
 */
struct CardContent
{
    QString type, titolo, ora, durata, genere, descrizione;
    QDate airsOn;     ///< the day it airs: its listing day, or the next one past midnight
    QString dateText; ///< dd/mm/yyyy of that day
    QString status;   ///< "(Gia' Trasmesso)", "Sara' trasmesso oggi", "(Sara' Trasmesso fra N ...)"
    QString palinsesto;
    bool marked = false;
    bool promemoria = false;
    bool registra = false;
    QString immagine; ///< cover file name in Covers/, empty when none
    /** Fields that had no value or could not be read: the card leaves them empty and marks a
     *  failure for each. */
    QStringList failures;

    static CardContent from(const ProgrammeRecord &row, const QDate &today);

    /** The broadcast status of a day key against today; empty (and `ok` false) for a day key
     *  that is no date. */
    static QString statusText(const QString &dayKey, const QDate &today, bool *ok = nullptr);

    /** The cover picture's path in the program folder; empty for a name that would leave the
     *  Covers folder. */
    static QString coverPath(const QString &immagine);
    /** The channel logo's path for a channel code. */
    static QString logoPath(const QString &code);
};
