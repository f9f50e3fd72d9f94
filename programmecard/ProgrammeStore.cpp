/*
 * Finds the row of Programmi for a programme key and writes its mark flags. find() returns the row
 * with its rowid, and setFlag() takes that rowid, so a write reaches the very row that was read.
 * fieldOf() ties each flag to both its column and its record field, which keeps reading and
 * writing in step.
 */
#include "programmecard/ProgrammeStore.h"

#include "app/Airing.h"

#include <QSqlQuery>

namespace {

/** A key part that is a whole number binds as one; anything else can match no row. */
QVariant keyNumber(const QString &text)
{
    // " 12 " binds as the number 12; "12a" and an empty text fail the conversion and bind as text.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant(text);
}

/** Each flag's column and field of the record. */
struct FlagField
{
    const char *column;
    QVariant ProgrammeRecord::*field;
};

FlagField fieldOf(MarkFlag flag)
{
    switch (flag) {
    case MarkFlag::Marked:
        return {"Marked", &ProgrammeRecord::marked};
    case MarkFlag::Promemoria:
        return {"Promemoria", &ProgrammeRecord::promemoria};
    case MarkFlag::Registra:
        break;
    }
    return {"Registra", &ProgrammeRecord::registra};
}

} // namespace

namespace ProgrammeStore {

std::optional<ProgrammeRecord> find(const QSqlDatabase &db, const ProgrammeKey &key, DbError *error)
{
    // Should several rows share a key, the lowest rowid wins, so repeated lookups give the same
    // row.
    QSqlQuery query;
    if (!Database::exec(
            db,
            QStringLiteral("SELECT rowid, [Titolo], [Type], [ORA], [Durata], [Genere], "
                           "[Data], [Palinsesto], [Immagine], [Descrizione], [Marked], "
                           "[Promemoria], [Registra] FROM Programmi "
                           "WHERE [Data] = ? AND [Palinsesto] = ? AND [Numerazione] = ? "
                           "ORDER BY rowid LIMIT 1"),
            {keyNumber(key.data), dbText(key.palinsesto), keyNumber(key.numerazione)}, &query,
            error))
        return std::nullopt;
    if (!query.next())
        return std::nullopt;
    ProgrammeRecord row;
    // The indexes follow the column order of the SELECT above; a column inserted there shifts
    // those after it.
    row.rowid = query.value(0).toLongLong();
    row.titolo = query.value(1);
    row.type = query.value(2);
    row.ora = query.value(3);
    row.durata = query.value(4);
    row.genere = query.value(5);
    row.data = query.value(6);
    row.palinsesto = query.value(7);
    row.immagine = query.value(8);
    row.descrizione = query.value(9);
    row.marked = query.value(10);
    row.promemoria = query.value(11);
    row.registra = query.value(12);
    query.finish();
    const std::optional<bool> nextDay = Airing::airsNextDay(db, key, error);
    // Without a known airing day the whole lookup counts as failed, and `error` tells this from a
    // missing row.
    if (!nextDay)
        return std::nullopt;
    row.airsNextDay = *nextDay;
    return row;
}

bool isSet(const QVariant &flag)
{
    // The comparison is on text, so a stored number 1 counts as set too, while "01" or "true" does
    // not.
    return !flag.isNull() && flag.toString() == u"1";
}

QVariant flagValue(const ProgrammeRecord &row, MarkFlag flag)
{
    return row.*fieldOf(flag).field;
}

bool setFlag(const QSqlDatabase &db, qint64 rowid, MarkFlag flag, bool on, DbError *error)
{
    // A placeholder cannot stand for a column name, so the name is put into the statement; it
    // comes from the fixed texts in fieldOf().
    return Database::exec(db,
                          QStringLiteral("UPDATE Programmi SET [%1] = ? WHERE rowid = ?")
                              .arg(QLatin1StringView(fieldOf(flag).column)),
                          {on ? QStringLiteral("1") : QStringLiteral("0"), rowid}, error);
}

} // namespace ProgrammeStore
