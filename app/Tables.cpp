/*
 * Reads channels, import words and the presence of programmes from three separate database files.
 * Each query function opens its own database, runs one SELECT and turns the result into plain
 * values, passing the caller's error pointer down to the database calls. The functions that fill a
 * list replace its contents only once their query has succeeded, so a failed call leaves the
 * caller's list as it was.
 */
#include "app/Tables.h"

#include <QSqlRecord>

namespace {

// Keeps "no value" apart from zero: null or text that is not a number gives nullopt, while a
// stored 0 gives 0.
std::optional<qint32> optionalInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint32 i = v.toInt(&ok);
    return ok ? std::optional<qint32>(i) : std::nullopt;
}

// Any non-zero number is true, so 1 and -1 both count; null and text that is not a number are
// false.
bool flag(const QVariant &v)
{
    return !v.isNull() && v.toDouble() != 0;
}

// `where` goes into the SQL as it stands, with nothing bound, so callers must pass fixed
// conditions and never outside text.
bool selectChannels(const QString &where, std::vector<ChannelRow> *rows, DbError *error)
{
    const auto db = Database::open(DbFile::Palinsesti, error);
    if (!db)
        return false;
    QSqlQuery query;
    if (!Database::exec(*db,
                        QStringLiteral("SELECT * FROM Televisioni WHERE ") + where
                            + QStringLiteral(" ORDER BY [Posizione]"),
                        {}, &query, error))
        return false;
    rows->clear();
    while (query.next())
        rows->push_back(TelevisioniTable::fromQuery(query));
    return true;
}

} // namespace

namespace TelevisioniTable {

// The query must already stand on a row. Values are looked up by column name, so column order does
// not matter; a null or absent column becomes 0, an empty string, false or nullopt, according to
// the field.
ChannelRow fromQuery(const QSqlQuery &query)
{
    const QSqlRecord r = query.record();
    ChannelRow row;
    row.IDTV = r.value(QStringLiteral("IDTV")).toInt();
    row.NomeTV = r.value(QStringLiteral("NomeTV")).toString();
    row.Attivo = flag(r.value(QStringLiteral("Attivo")));
    row.Visualizzare = flag(r.value(QStringLiteral("Visualizzare")));
    row.Posizione = r.value(QStringLiteral("Posizione")).toInt();
    row.ANTENNA = optionalInt(r.value(QStringLiteral("ANTENNA")));
    row.Canale = r.value(QStringLiteral("Canale")).toString();
    row.Colore = optionalInt(r.value(QStringLiteral("Colore")));
    row.Digitale = optionalInt(r.value(QStringLiteral("Digitale")));
    row.Descrizione = r.value(QStringLiteral("Descrizione")).toString();
    row.Ricarica = flag(r.value(QStringLiteral("Ricarica")));
    row.GIORNI = optionalInt(r.value(QStringLiteral("GIORNI")));
    return row;
}

QString categoryImage(qint32 antenna)
{
    switch (antenna) {
    case 1:
        return QStringLiteral("parabola");
    case 2:
        return QStringLiteral("televisione2");
    case 3:
        return QStringLiteral("televisione");
    case 4:
        return QStringLiteral("sport");
    case 5:
        return QStringLiteral("ragazzi");
    case 6:
        return QStringLiteral("locali");
    case 7:
        return QStringLiteral("radio");
    default:
        return {};
    }
}

bool activeVisible(std::vector<ChannelRow> *rows, DbError *error)
{
    return selectChannels(QStringLiteral("[Attivo] <> 0 AND [Visualizzare] <> 0"), rows, error);
}

bool visible(std::vector<ChannelRow> *rows, DbError *error)
{
    return selectChannels(QStringLiteral("[Visualizzare] <> 0"), rows, error);
}

// nullopt stands for a failed query as well as for no match, so the caller needs `error` to tell
// them apart. If several rows match, the first one returned is used.
std::optional<ChannelRow> byName(const QString &name, DbError *error)
{
    const auto db = Database::open(DbFile::Palinsesti, error);
    if (!db)
        return std::nullopt;
    QSqlQuery query;
    if (!Database::exec(*db, QStringLiteral("SELECT * FROM Televisioni WHERE [NomeTV] = ?"),
                        {name}, &query, error))
        return std::nullopt;
    if (!query.next())
        return std::nullopt;
    return fromQuery(query);
}

} // namespace TelevisioniTable

namespace ImportaTable {

bool words(QStringList *words, DbError *error)
{
    const auto db = Database::open(DbFile::Config, error);
    if (!db)
        return false;
    QSqlQuery query;
    // Sorting by rowid fixes the order, which SQL leaves open without an ORDER BY.
    if (!Database::exec(*db, QStringLiteral("SELECT [Titolo] FROM Importa ORDER BY rowid"), {},
                        &query, error))
        return false;
    words->clear();
    while (query.next()) {
        const QVariant v = query.value(0);
        if (!v.isNull() && !v.toString().isEmpty())
            words->append(v.toString());
    }
    return true;
}

} // namespace ImportaTable

namespace ProgrammiTable {

// Three outcomes: true with at least one row, false for an empty table, nullopt on failure. Test
// has_value() first, since an optional holding false still converts to true.
std::optional<bool> hasProgrammes(DbError *error)
{
    const auto db = Database::open(DbFile::Programmi, error);
    if (!db)
        return std::nullopt;
    QSqlQuery query;
    // LIMIT 1 lets SQLite stop at the first row instead of counting the whole table.
    if (!Database::exec(*db, QStringLiteral("SELECT 1 FROM Programmi LIMIT 1"), {}, &query, error))
        return std::nullopt;
    return query.next();
}

} // namespace ProgrammiTable
