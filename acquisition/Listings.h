#pragma once

#include "acquisition/DayFile.h"
#include "app/Database.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

/**
 * What the download reads and writes of the channel table and the listings. Every query binds
 * its values; channel names are compared as whole names (letter case aside), never as patterns.
 */
namespace Listings {

enum class ChannelOrder {
    Position, ///< display order (Posizione): the order of the download
    Code,     ///< channel code (IDTV): the order of the post-import processing
};

/** The names of the active channels (Attivo), in the given order. */
bool activeChannels(ChannelOrder order, QStringList *names, DbError *error);

/**
 * How many of the first days a channel refreshes on every download: GIORNI of the channel with
 * this code when its Ricarica is set, else 0. A GIORNI that is missing or not a number gives 0.
 */
int reloadDepth(qint32 code, DbError *error);
/** reloadDepth() of every channel code in one read, for a walk over many channels; a code
 *  missing from it has 0. */
std::optional<QHash<qint64, int>> reloadDepths(DbError *error);

/** What storing one day file came to. */
struct StoreResult
{
    int stored = 0;  ///< rows written
    int refused = 0; ///< rows the database refused (nothing written for them)
    /** Durations that were not a number, stored empty. */
    int badValues = 0;
    bool replaced = false; ///< the day's earlier rows of the channel were deleted
    /** Programmes of the replaced rows, as "hh:mm Titolo", that had a mark and did not come
     *  back at the same start with the same title: their marks are gone. */
    QStringList marksLost;
};

/**
 * The listings of one channel as its day loop tests and fills them, day after day: one
 * connection and statements prepared once for the whole loop. The channel name is trimmed.
 */
class ChannelDays
{
public:
    explicit ChannelDays(const QString &channel);
    ~ChannelDays();
    ChannelDays(const ChannelDays &) = delete;
    ChannelDays &operator=(const ChannelDays &) = delete;

    /** The channel name as stored. */
    const QString &channel() const { return m_channel; }

    /** Whether the channel has at least one programme on `day` (yyyymmdd); nullopt when the
     *  listings cannot be read. */
    std::optional<bool> hasProgrammes(int day, DbError *error);
    /** Which of `days` (yyyymmdd) have at least one programme of the channel, in one read;
     *  nullopt when the listings cannot be read. */
    std::optional<QSet<int>> daysWithProgrammes(const QList<int> &days, DbError *error);

    /**
     * Writes the rows of one day file in one transaction: Titolo, Descrizione, ORA, link, Type,
     * Durata, Genere, Titolo2 from the file, Immagine empty, Data the day as a number,
     * Numerazione the line, Palinsesto the trimmed channel name; the marks stay NULL. With
     * `replace` the channel's earlier rows of that day are deleted in the same transaction, and
     * only when the file brought at least one programme: a day file that brings nothing never
     * empties a day. A replaced day keeps the user's marks: a new row takes Promemoria, Registra
     * and Marked of the earlier row of the same start and title (letter case aside, as the
     * listings compare titles), rows of the same start and title paired in their order of the
     * day. False when the transaction failed as a whole (nothing changed, the marks included).
     */
    bool store(int day, const std::vector<DayFile::Row> &rows, bool replace, StoreResult *result,
               DbError *error);

    /** Gives the next row of a day file; false when there is none left. */
    using RowSource = std::function<bool(DayFile::Row *row)>;
    /** The same for rows taken one at a time from `next` (a day file read as it is stored). */
    bool store(int day, const RowSource &next, bool replace, StoreResult *result, DbError *error);
    /** The same for rows given as UTF-8 text (the day loop's store). */
    using Utf8RowSource = std::function<bool(DayFile::Utf8Row *row)>;
    bool store(int day, const Utf8RowSource &next, bool replace, StoreResult *result,
               DbError *error);

private:
    bool open(DbError *error);
    template<typename Row, typename Bind>
    bool storeRows(int day, const std::function<bool(Row *)> &next, bool replace,
                   StoreResult *result, DbError *error, Bind bindRow);

    QString m_channel;
    std::optional<QSqlDatabase> m_db;
    QSqlQuery m_test;
    bool m_testPrepared = false; ///< m_test is prepared when first needed
    std::unique_ptr<BulkStatement> m_insert;
};

/** ChannelDays(channel).hasProgrammes(day). */
std::optional<bool> dayHasProgrammes(int day, const QString &channel, DbError *error);

/** ChannelDays(channel).store(...). */
bool storeDay(int day, const QString &channel, const std::vector<DayFile::Row> &rows, bool replace,
              StoreResult *result, DbError *error);

/** The channel name as the listings store it: outer blanks removed. */
QString storedChannelName(const QString &channel);

} // namespace Listings
