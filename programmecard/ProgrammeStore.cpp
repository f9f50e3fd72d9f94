#include "programmecard/ProgrammeStore.h"

#include <QSqlQuery>

namespace {

/** A key part that is a whole number binds as one; anything else can match no row. */
QVariant keyNumber(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant(text);
}

QString column(MarkFlag flag)
{
    switch (flag) {
    case MarkFlag::Marked:
        return QStringLiteral("Marked");
    case MarkFlag::Promemoria:
        return QStringLiteral("Promemoria");
    case MarkFlag::Registra:
        return QStringLiteral("Registra");
    }
    return {};
}

} // namespace

namespace ProgrammeStore {

std::optional<ProgrammeRecord> find(const QSqlDatabase &db, const ProgrammeKey &key, DbError *error)
{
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
    return row;
}

bool isSet(const QVariant &flag)
{
    return !flag.isNull() && flag.toString() == u"1";
}

QVariant flagValue(const ProgrammeRecord &row, MarkFlag flag)
{
    switch (flag) {
    case MarkFlag::Marked:
        return row.marked;
    case MarkFlag::Promemoria:
        return row.promemoria;
    case MarkFlag::Registra:
        return row.registra;
    }
    return {};
}

bool setFlag(const QSqlDatabase &db, qint64 rowid, MarkFlag flag, bool on, DbError *error)
{
    return Database::exec(
        db, QStringLiteral("UPDATE Programmi SET [%1] = ? WHERE rowid = ?").arg(column(flag)),
        {on ? QStringLiteral("1") : QStringLiteral("0"), rowid}, error);
}

} // namespace ProgrammeStore
