#include "acquisition/Listings.h"

#include "platform/Vb.h"

#include <QSqlQuery>

#include <deque>
#include <utility>

namespace Listings {

QString storedChannelName(const QString &channel)
{
    return Vb::trim(channel);
}

bool activeChannels(ChannelOrder order, QStringList *names, DbError *error)
{
    const auto db = Database::open(DbFile::Palinsesti, error);
    if (!db)
        return false;
    const QString sql = order == ChannelOrder::Position
                            ? QStringLiteral("SELECT [NomeTV] FROM Televisioni WHERE [Attivo] <> 0 "
                                             "ORDER BY [Posizione], rowid")
                            : QStringLiteral("SELECT [NomeTV] FROM Televisioni WHERE [Attivo] <> 0 "
                                             "ORDER BY [IDTV], rowid");
    QSqlQuery query;
    if (!Database::exec(*db, sql, {}, &query, error))
        return false;
    names->clear();
    while (query.next())
        names->append(query.value(0).isNull() ? QString() : query.value(0).toString());
    return true;
}

namespace {

/** The reload depth of a channel row: GIORNI when Ricarica is set, else 0. */
int depthOf(const QVariant &ricarica, const QVariant &giorni)
{
    if (ricarica.isNull() || ricarica.toDouble() == 0)
        return 0;
    qint16 days = 0;
    return Vb::tryCint(giorni, &days) ? days : 0;
}

} // namespace

int reloadDepth(qint32 code, DbError *error)
{
    const auto db = Database::open(DbFile::Palinsesti, error);
    if (!db)
        return 0;
    QSqlQuery query;
    if (!Database::exec(*db,
                        QStringLiteral("SELECT [Ricarica], [GIORNI] FROM Televisioni "
                                       "WHERE [IDTV] = ? ORDER BY rowid"),
                        {code}, &query, error)
        || !query.next())
        return 0;
    return depthOf(query.value(0), query.value(1));
}

std::optional<QHash<qint64, int>> reloadDepths(DbError *error)
{
    const auto db = Database::open(DbFile::Palinsesti, error);
    if (!db)
        return std::nullopt;
    // Only a whole number in IDTV equals a code; of several rows of a code the first counts.
    QSqlQuery query;
    if (!Database::exec(*db,
                        QStringLiteral("SELECT [IDTV], [Ricarica], [GIORNI] FROM Televisioni "
                                       "WHERE typeof([IDTV]) = 'integer' ORDER BY rowid"),
                        {}, &query, error))
        return std::nullopt;
    QHash<qint64, int> depths;
    while (query.next()) {
        const qint64 code = query.value(0).toLongLong();
        if (!depths.contains(code))
            depths.insert(code, depthOf(query.value(1), query.value(2)));
    }
    return depths;
}

ChannelDays::ChannelDays(const QString &channel)
    : m_channel(storedChannelName(channel))
{}

ChannelDays::~ChannelDays() = default;

bool ChannelDays::open(DbError *error)
{
    if (m_db && m_db->isOpen())
        return true;
    m_insert.reset();
    m_test = QSqlQuery();
    m_testPrepared = false;
    m_db = Database::open(DbFile::Programmi, error);
    return m_db.has_value();
}

std::optional<bool> ChannelDays::hasProgrammes(int day, DbError *error)
{
    if (!open(error))
        return std::nullopt;
    if (!std::exchange(m_testPrepared, true))
        m_test = Database::prepare(*m_db,
                                   QStringLiteral("SELECT 1 FROM Programmi WHERE [Data] = ? "
                                                  "AND [Palinsesto] = ? LIMIT 1"),
                                   error);
    m_test.bindValue(0, day);
    m_test.bindValue(1, m_channel);
    if (!Database::exec(m_test, error))
        return std::nullopt;
    const bool found = m_test.next();
    // A finished read holds no snapshot of the listings while the day is written.
    m_test.finish();
    return found;
}

namespace {

void bindDuration(BulkStatement &insert, const QString &durata, int *badValues)
{
    double minutes = 0;
    if (Vb::toNumber(durata, &minutes)) {
        insert.bind(6, minutes);
    } else {
        // The column holds numbers: a duration that is not one is left empty (the post-import
        // processing computes it again from the start times).
        insert.bindNull(6);
        if (!durata.isEmpty())
            ++*badValues;
    }
}

/** A programme's marks as stored: to watch, to record, favourite. */
struct Marks
{
    QVariant Promemoria, Registra, Marked;

    bool anySet() const
    {
        return Promemoria.toString() == u"1" || Registra.toString() == u"1"
               || Marked.toString() == u"1";
    }
};

/**
 * The marks of a day's rows that are about to be replaced, by programme: its start and title as
 * the listings compare text keys. Only a new row of the same start and title takes a row's
 * marks; of rows with the same start and title, the n-th new one takes those of the n-th old.
 */
class CarriedMarks
{
public:
    /** Reads the rows of the channel's day; false when they cannot be read. */
    bool read(const QSqlDatabase &db, int day, const QString &channel, DbError *error)
    {
        QSqlQuery query;
        if (!Database::exec(db,
                            QStringLiteral("SELECT [ORA], [Titolo], [Promemoria], [Registra], "
                                           "[Marked] FROM Programmi WHERE [Data] = ? AND "
                                           "[Palinsesto] = ? ORDER BY [Numerazione], rowid"),
                            {day, channel}, &query, error))
            return false;
        bool anyMark = false;
        while (query.next()) {
            Old old{query.value(0).toString(),
                    query.value(1).toString(),
                    {query.value(2), query.value(3), query.value(4)}};
            anyMark = anyMark || !old.marks.Promemoria.isNull() || !old.marks.Registra.isNull()
                      || !old.marks.Marked.isNull();
            // Unmarked rows hold their place in the pairing of rows of the same programme.
            m_rows[key(old.ORA, old.Titolo)].push_back(std::move(old));
        }
        // A day without marks has nothing to give: its new rows are not looked up.
        if (!anyMark)
            m_rows.clear();
        return true;
    }

    bool isEmpty() const { return m_rows.isEmpty(); }

    /** The marks of the next earlier row of this start and title; none when there is none. */
    std::optional<Marks> take(const QString &ora, const QString &titolo)
    {
        const auto it = m_rows.find(key(ora, titolo));
        if (it == m_rows.end() || it->empty())
            return std::nullopt;
        Marks marks = std::move(it->front().marks);
        it->pop_front();
        return marks;
    }

    /** The earlier rows with a mark set that no new row took, as "hh:mm Titolo". */
    QStringList lost() const
    {
        QStringList lost;
        for (const std::deque<Old> &rows : m_rows) {
            for (const Old &old : rows) {
                if (old.marks.anySet())
                    lost << old.ORA + u' ' + old.Titolo;
            }
        }
        return lost;
    }

private:
    struct Old
    {
        QString ORA, Titolo;
        Marks marks;
    };

    /** Start and title compared as the columns compare them (NOCASE); the start's length
     *  keeps "1:0" + "0 X" apart from "1:00" + " X". */
    static QString key(const QString &ora, const QString &titolo)
    {
        return QString::number(ora.size()) + u':' + Database::nocaseKey(ora)
               + Database::nocaseKey(titolo);
    }

    QHash<QString, std::deque<Old>> m_rows;
};

const QString &text(const QString &field)
{
    return field;
}

QString text(const QByteArray &field)
{
    return QString::fromUtf8(field);
}

} // namespace

std::optional<QSet<int>> ChannelDays::daysWithProgrammes(const QList<int> &days, DbError *error)
{
    QSet<int> found;
    if (days.isEmpty())
        return found;
    if (!open(error))
        return std::nullopt;
    // The same test as hasProgrammes() for every day, one index probe each.
    QString sql = QStringLiteral("SELECT DISTINCT [Data] FROM Programmi WHERE [Palinsesto] = ? "
                                 "AND [Data] IN (?");
    for (qsizetype i = 1; i < days.size(); ++i)
        sql += QStringLiteral(", ?");
    sql += u')';
    QVariantList values{m_channel};
    for (const int day : days)
        values.append(day);
    QSqlQuery query;
    if (!Database::exec(*m_db, sql, values, &query, error))
        return std::nullopt;
    while (query.next())
        found.insert(query.value(0).toInt());
    return found;
}

bool ChannelDays::store(int day, const std::vector<DayFile::Row> &rows, bool replace,
                        StoreResult *result, DbError *error)
{
    size_t n = 0;
    return store(
        day,
        [&](DayFile::Row *row) {
            if (n == rows.size())
                return false;
            *row = rows[n++];
            return true;
        },
        replace, result, error);
}

bool ChannelDays::store(int day, const RowSource &next, bool replace, StoreResult *result,
                        DbError *error)
{
    return storeRows(day, next, replace, result, error,
                     [](BulkStatement &insert, const DayFile::Row &row, int *badValues) {
                         insert.bindText(1, row.Titolo);
                         insert.bindText(2, row.Descrizione);
                         insert.bindText(3, row.ORA);
                         insert.bindText(4, row.link);
                         insert.bindText(5, row.Type);
                         bindDuration(insert, row.Durata, badValues);
                         insert.bindText(7, row.Genere);
                         insert.bindText(8, row.Titolo2);
                         return row.Numerazione;
                     });
}

bool ChannelDays::store(int day, const Utf8RowSource &next, bool replace, StoreResult *result,
                        DbError *error)
{
    return storeRows(day, next, replace, result, error,
                     [](BulkStatement &insert, const DayFile::Utf8Row &row, int *badValues) {
                         insert.bindUtf8(1, row.Titolo);
                         insert.bindUtf8(2, row.Descrizione);
                         insert.bindUtf8(3, row.ORA);
                         insert.bindUtf8(4, row.link);
                         insert.bindUtf8(5, row.Type);
                         bindDuration(insert, QString::fromUtf8(row.Durata), badValues);
                         insert.bindUtf8(7, row.Genere);
                         insert.bindUtf8(8, row.Titolo2);
                         return row.Numerazione;
                     });
}

template<typename Row, typename Bind>
bool ChannelDays::storeRows(int day, const std::function<bool(Row *)> &next, bool replace,
                            StoreResult *result, DbError *error, Bind bindRow)
{
    *result = StoreResult();
    if (!open(error))
        return false;
    StoreResult done;
    CarriedMarks marks;
    // A day replaced is read before it is deleted, under the write lock taken at once: a mark
    // set on the window thread meanwhile comes before the read or after the commit. (Were the
    // lock taken by the delete, such a mark would make the read stale and the delete fail.)
    const auto kind = replace ? Transaction::Kind::Immediate : Transaction::Kind::Deferred;
    const auto storeAll = [&] {
        Row row;
        const bool any = next(&row);
        if (replace && any) {
            // The marks go over to the new rows in the same transaction: a day is replaced with
            // them or stays as it was.
            if (!marks.read(*m_db, day, m_channel, error))
                return false;
            if (!Database::exec(*m_db,
                                QStringLiteral("DELETE FROM Programmi WHERE [Data] = ? "
                                               "AND [Palinsesto] = ?"),
                                {day, m_channel}, error))
                return false;
            done.replaced = true;
        }
        if (!any)
            return true;
        if (!m_insert) {
            m_insert = std::make_unique<BulkStatement>(
                *m_db,
                QStringLiteral("INSERT INTO Programmi ([Titolo], [Descrizione], [ORA], [link], "
                               "[Type], [Durata], [Genere], [Titolo2], [Immagine], [Data], "
                               "[Numerazione], [Palinsesto], [Promemoria], [Registra], [Marked]) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?)"),
                error);
        }
        if (!m_insert->isValid()) {
            m_insert.reset();
            return false;
        }
        BulkStatement &insert = *m_insert;
        do {
            const int numerazione = bindRow(insert, row, &done.badValues);
            insert.bindInt(9, day);
            insert.bindInt(10, numerazione);
            insert.bindText(11, m_channel);
            // Unbound, the marks stay NULL.
            std::optional<Marks> kept;
            if (!marks.isEmpty()) {
                kept = marks.take(text(row.ORA), text(row.Titolo));
                if (kept) {
                    insert.bind(12, kept->Promemoria);
                    insert.bind(13, kept->Registra);
                    insert.bind(14, kept->Marked);
                }
            }
            DbError rowError;
            if (insert.exec(&rowError)) {
                ++done.stored;
            } else if (rowError.isStorageFailure()) {
                // The file itself failed (a full disk): the day is stored whole or not at all.
                if (error)
                    *error = rowError;
                return false;
            } else {
                ++done.refused;
                if (kept && kept->anySet())
                    done.marksLost << text(row.ORA) + u' ' + text(row.Titolo);
            }
        } while (next(&row));
        done.marksLost += marks.lost();
        return true;
    };
    const bool committed = inTransaction(*m_db, error, storeAll, kind);
    if (committed)
        *result = done;
    return committed;
}

std::optional<bool> dayHasProgrammes(int day, const QString &channel, DbError *error)
{
    return ChannelDays(channel).hasProgrammes(day, error);
}

bool storeDay(int day, const QString &channel, const std::vector<DayFile::Row> &rows, bool replace,
              StoreResult *result, DbError *error)
{
    return ChannelDays(channel).store(day, rows, replace, result, error);
}

} // namespace Listings
