#pragma once

#include "app/Database.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/** One row of Televisioni (database/Palinsesti.cfg). */
struct ChannelRow
{
    qint32 IDTV = 0;                 ///< channel code: logo and server file names
    QString NomeTV;                  ///< channel name, equal to Programmi.Palinsesto
    bool Attivo = false;             ///< chosen by the user
    bool Visualizzare = false;       ///< offered at all
    qint32 Posizione = 0;            ///< display and download order
    std::optional<qint32> ANTENNA;   ///< category 1..7 of the tree's filter
    QString Canale;                  ///< number shown in the grid's number box
    std::optional<qint32> Colore;    ///< colour code of the number box
    std::optional<qint32> Digitale;  ///< badge: 0 none, 1 DTT, 2 GEN, 3 RAD
    QString Descrizione;
    bool Ricarica = false;           ///< fetch the first GIORNI days again on every download
    std::optional<qint32> GIORNI;
};

/**
 * Typed access to Televisioni. Every query binds its values; the rest of the program reads
 * channels through here.
 */
namespace TelevisioniTable {

/** Channels with Attivo and Visualizzare, in Posizione order. */
bool activeVisible(std::vector<ChannelRow> *rows, DbError *error);
/** Channels with Visualizzare, in Posizione order. */
bool visible(std::vector<ChannelRow> *rows, DbError *error);
/** The channel whose NomeTV equals `name` without regard to case; nullopt when none (no error). */
std::optional<ChannelRow> byName(const QString &name, DbError *error);
/** Reads a row of a query that selected every column. */
ChannelRow fromQuery(const QSqlQuery &query);
/** The picture key of a category (ANTENNA) 1..7 ("parabola" ... "radio"); empty for any other
 *  value. */
QString categoryImage(qint32 antenna);

} // namespace TelevisioniTable

/** The programme-type words of Importa (database/config.cfg). */
namespace ImportaTable {

/** The words in row order, empty and null ones left out. */
bool words(QStringList *words, DbError *error);

} // namespace ImportaTable

/** What the listings (Programmi, database/Orvanel.cfg) hold as a whole. */
namespace ProgrammiTable {

/** Whether the listings hold any programme at all; nullopt when they cannot be read. */
std::optional<bool> hasProgrammes(DbError *error);

} // namespace ProgrammiTable
