#pragma once

#include "app/Database.h"
#include "app/ProgrammeKey.h"

#include <QVariant>

#include <optional>

/** The mark flags of Programmi that the programme card toggles. */
enum class MarkFlag { Marked, Promemoria, Registra };

/** A row of Programmi as the cards show it; a field without a value is a null QVariant. */
struct ProgrammeRecord
{
    qint64 rowid = 0;
    QVariant titolo, type, ora, durata, genere, data, palinsesto, immagine, descrizione;
    QVariant marked, promemoria, registra;
    /** The programme airs the day after its listing day (it runs past midnight, Airing). */
    bool airsNextDay = false;
};

/**
 * The programme key's row of Programmi and the card's writes to it. Every value is bound: a
 * channel name with an apostrophe is an ordinary name.
 */
namespace ProgrammeStore {

/**
 * The row of a programme key: the channel's programme at that position on that day (channel
 * names compare without regard to case), with the day it airs. nullopt when there is none,
 * which is no error, or when the query failed (then `error` says why).
 */
std::optional<ProgrammeRecord> find(const QSqlDatabase &db, const ProgrammeKey &key,
                                    DbError *error);

/** Whether a flag text is set: only the text "1" is. */
bool isSet(const QVariant &flag);

QVariant flagValue(const ProgrammeRecord &row, MarkFlag flag);

/** Stores "1" or "0" in one flag of one row. */
bool setFlag(const QSqlDatabase &db, qint64 rowid, MarkFlag flag, bool on, DbError *error);

} // namespace ProgrammeStore
