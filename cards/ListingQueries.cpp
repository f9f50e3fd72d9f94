#include "cards/ListingQueries.h"

#include "app/Airing.h"
#include "app/Database.h"
#include "app/DayKey.h"
#include "cards/CardRecord.h"

namespace ListingQueries {

namespace {

/** The order within one day: start time, then channel and position. */
const QString kWithinDay = QStringLiteral("[ORA], [Palinsesto], [Numerazione]");
/** Whether a row airs after its listing day's midnight, as column n of a subquery. */
const QString kAirsNextDay = Airing::nextDayColumn() + QStringLiteral(" AS n");
/** The order within one listing day as it airs: its programmes past midnight last. */
const QString kAsTheyAir = QStringLiteral("n, ") + kWithinDay;

QString limitClause(int limit, QVariantList &values)
{
    if (limit <= 0)
        return {};
    values.append(limit);
    return QStringLiteral(" LIMIT ?");
}

} // namespace

QStringList reportKinds()
{
    return {QStringLiteral("Film"),      QStringLiteral("Telefilm"),
            QStringLiteral("Serie TV"),  QStringLiteral("Notiziario"),
            QStringLiteral("Magazine"),  QStringLiteral("Informazione"),
            QStringLiteral("Animazione")};
}

bool openReport(const QSqlDatabase &db, const QString &kind, const QDate &day, const QString &start,
                const QString &end, int limit, QSqlQuery *query, DbError *error)
{
    QVariantList values{DayKey::of(day), kind + u'*', dbText(start), dbText(end)};
    const QString sql = QStringLiteral("SELECT ") + CardRecord::columns()
                        + QStringLiteral(" FROM (SELECT ") + CardRecord::columns()
                        + QStringLiteral(", ") + kAirsNextDay
                        + QStringLiteral(" FROM Programmi WHERE [Data] = ?)"
                                         " WHERE JETLIKE([Type], ?) AND [ORA] >= ? AND [ORA] <= ?"
                                         " ORDER BY ")
                        + kAsTheyAir + limitClause(limit, values);
    return Database::exec(db, sql, values, query, error);
}

QString searchPattern(const SearchOptions &options)
{
    QString words = options.words;
    if (!options.exact)
        words.replace(u' ', u'*');
    return u'*' + words + u'*';
}

bool openSearch(const QSqlDatabase &db, const SearchOptions &options, const QDate &today, int limit,
                QSqlQuery *query, DbError *error)
{
    const QString pattern = searchPattern(options);
    QVariantList values;
    QString sql = QStringLiteral("SELECT ") + CardRecord::columns()
                  + QStringLiteral(" FROM Programmi WHERE (");
    // Durata is a number: JETLIKE compares its text, as the old engine did. The long description
    // comes last: a programme found by a shorter field is not read further.
    const char16_t *fields[] = {u"Titolo", u"Type", u"Genere", u"Durata", u"Descrizione"};
    for (const char16_t *field : fields) {
        if (!values.isEmpty())
            sql += QStringLiteral(" OR ");
        sql += QStringLiteral("JETLIKE([%1], ?)").arg(QString::fromUtf16(field));
        values.append(pattern);
    }
    sql += u')';
    if (options.favourites)
        sql += QStringLiteral(" AND [Marked] = '1'");
    if (options.reminders)
        sql += QStringLiteral(" AND [Promemoria] = '1'");
    if (options.toRecord)
        sql += QStringLiteral(" AND [Registra] = '1'");
    if (!options.oldToo) {
        sql += QStringLiteral(" AND [Data] >= ?");
        values.append(DayKey::of(today));
    }
    sql += QStringLiteral(" ORDER BY [Data], ") + kWithinDay + limitClause(limit, values);
    return Database::exec(db, sql, values, query, error);
}

bool openMarked(const QSqlDatabase &db, const QDate &first, const QDate &last, QSqlQuery *query,
                DbError *error)
{
    // The rule reads whole listing days, of the channels that have a marked programme on them.
    const QString marked
        = QStringLiteral("([Marked] = '1' OR [Promemoria] = '1' OR [Registra] = '1')");
    const QString sql = QStringLiteral("SELECT ") + CardRecord::columns()
                        + QStringLiteral(" FROM (SELECT ") + CardRecord::columns()
                        + QStringLiteral(", ") + kAirsNextDay
                        + QStringLiteral(" FROM Programmi WHERE ([Data], [Palinsesto]) IN (SELECT "
                                         "[Data], [Palinsesto] FROM Programmi WHERE ")
                        + marked + QStringLiteral(" AND [Data] >= ? AND [Data] <= ?)) WHERE ")
                        + marked + QStringLiteral(" ORDER BY [Data], ") + kAsTheyAir;
    return Database::exec(db, sql, {DayKey::of(first), DayKey::of(last)}, query, error);
}

} // namespace ListingQueries
