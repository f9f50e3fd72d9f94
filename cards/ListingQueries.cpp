#include "cards/ListingQueries.h"

#include "app/Airing.h"
#include "app/Database.h"
#include "app/DayKey.h"

#include <algorithm>
#include <limits>
#include <variant>

namespace ListingQueries {

namespace {

/** The order within one day: start time, then channel and position. */
const QString kWithinDay = QStringLiteral("[ORA], [Palinsesto], [Numerazione]");

/** A programme found, and when it airs. */
struct Found
{
    CardRecord record;
    qint64 rowid = 0;
    bool nextDay = false; ///< it airs the day after its listing day
    qint64 airs = 0;      ///< the day key it airs on, for the search
};

/** Binds `values` in order; false when the statement could not be prepared. */
bool bindAll(BulkStatement &statement, const QVariantList &values)
{
    if (!statement.isValid())
        return false;
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
    return true;
}

/** Runs `sql`, which selects CardRecord::columns() and then rowid in day order, and walks the
 *  rule over the listing days of the programmes it finds. */
bool readFound(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
               std::vector<Found> *found, DbError *error)
{
    BulkStatement query(db, sql, error);
    if (!bindAll(query, values))
        return false;
    Airing::ChosenRows rule(db);
    DbError failure;
    while (query.next(&failure)) {
        Found programme{CardRecord::fromStatement(query), query.value(12).toLongLong()};
        // A day is walked when the query has gone past it, while SQLite still holds its rows.
        if (!found->empty() && found->back().record.data != programme.record.data
            && !rule.walk(error))
            return false;
        rule.add(programme.rowid, query.value(0), query.value(3));
        found->push_back(std::move(programme));
    }
    if (failure.isError()) {
        if (error)
            *error = failure;
        return false;
    }
    if (!rule.walk(error))
        return false;
    for (Found &programme : *found)
        programme.nextDay = rule.airsNextDay(programme.rowid);
    return true;
}

/** Within each listing day, as the query gave them, its programmes past midnight after the
 *  others; each group keeps the query's order. */
void pastMidnightLast(std::vector<Found> &found)
{
    auto day = found.begin();
    while (day != found.end()) {
        const auto next = std::find_if(day, found.end(), [&](const Found &programme) {
            return programme.record.data != day->record.data;
        });
        std::stable_partition(day, next, [](const Found &programme) { return !programme.nextDay; });
        day = next;
    }
}

/** The records of the first `limit` programmes (0: all), each as `found` gives it. */
template<typename Programme, typename FoundOf>
void take(std::vector<Programme> &programmes, int limit, std::vector<CardRecord> *records,
          FoundOf found)
{
    const size_t count
        = limit > 0 ? std::min(programmes.size(), size_t(limit)) : programmes.size();
    records->reserve(count);
    for (size_t i = 0; i < count; ++i)
        records->push_back(std::move(found(programmes[i]).record));
}

Found &itself(Found &programme)
{
    return programme;
}

/** The day key of a programme without a day: it comes before every day. */
constexpr qint64 kUndated = std::numeric_limits<qint64>::min();

/** Texts as a NOCASE column orders them: by code point (the order of their UTF-8 bytes), ASCII
 *  letters folded. */
int compareNoCase(QStringView a, QStringView b)
{
    const auto unit = [](QChar c) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            return char16_t(u + 32);
        // Surrogates after the rest of the basic plane, as their code points are.
        if (u >= 0xD800)
            u = u >= 0xE000 ? char16_t(u - 0x800) : char16_t(u + 0x2000);
        return u;
    };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = unit(a[i]);
        const char16_t y = unit(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

/** A programme the search found, with what places it among the others. */
struct Placed
{
    Found found;
    qint64 listingDay = kUndated;
    /** Numerazione as the listings order it: NULL, then numbers by value, then texts. */
    std::variant<std::monostate, double, QString> numerazione;
};

/** The order they air: by day, then as the listings order a day (kWithinDay; ORA and
 *  Palinsesto ignore the case of letters), then by listing day. */
bool airsBefore(const Placed &a, const Placed &b)
{
    if (a.found.airs != b.found.airs)
        return a.found.airs < b.found.airs;
    if (const int c = compareNoCase(a.found.record.ora, b.found.record.ora))
        return c < 0;
    if (const int c = compareNoCase(a.found.record.palinsesto, b.found.record.palinsesto))
        return c < 0;
    if (a.numerazione != b.numerazione)
        return a.numerazione < b.numerazione;
    return a.listingDay < b.listingDay;
}

/**
 * The programmes that `where` finds and that air from `from` on (by day key; kUndated takes
 * those without a day too), in the order they air, at most `limit` (0: all).
 *
 * They come one listing day after the other (the index gives that order, so the days after
 * those the page needs are never searched), each day walked by the rule when it is whole. When
 * the next day begins, every programme that airs before it is known, since that day and the
 * later ones air on it or after: when those fill the page, the search ends there.
 */
bool readInAiringOrder(const QSqlDatabase &db, const QString &where, const QVariantList &values,
                       qint64 from, int limit, std::vector<CardRecord> *records, DbError *error)
{
    BulkStatement query(db,
                        QStringLiteral("SELECT ") + CardRecord::columns()
                            + QStringLiteral(", rowid FROM Programmi WHERE ") + where
                            + QStringLiteral(" ORDER BY [Data], ") + kWithinDay,
                        error);
    if (!bindAll(query, values))
        return false;
    Airing::ChosenRows rule(db);
    std::vector<Placed> placed;
    std::vector<Placed> ofTheDay;
    qint64 day = kUndated;
    const auto walkDay = [&] {
        if (!rule.walk(error))
            return false;
        const QString dayText = QString::number(day);
        const QDate date = DayKey::date(dayText);
        const qint64 nextDay = date.isValid() ? DayKey::of(date.addDays(1)) : day;
        const QString nextDayText = QString::number(nextDay);
        for (Placed &programme : ofTheDay) {
            const bool next = rule.airsNextDay(programme.found.rowid);
            programme.found.airs = next ? nextDay : day;
            programme.found.record.airsOn = next ? nextDayText : dayText;
            if (programme.found.airs >= from)
                placed.push_back(std::move(programme));
        }
        ofTheDay.clear();
        return true;
    };
    const auto pageFullBefore = [&](qint64 next) {
        if (limit <= 0 || placed.size() < size_t(limit))
            return false;
        const auto before = [&](const Placed &programme) {
            return programme.found.airs < next;
        };
        return std::count_if(placed.begin(), placed.end(), before) >= limit;
    };
    DbError failure;
    while (query.next(&failure)) {
        Placed programme;
        programme.found.record = CardRecord::fromStatement(query);
        programme.found.rowid = query.value(12).toLongLong();
        const QVariant data = query.value(0);
        if (data.typeId() != QMetaType::LongLong) {
            // No day to air on: such programmes come first, with the old ones only.
            if (from == kUndated) {
                programme.found.airs = kUndated;
                placed.push_back(std::move(programme));
            }
            continue;
        }
        if (data.toLongLong() != day) {
            if (!ofTheDay.empty() && !walkDay())
                return false;
            if (pageFullBefore(data.toLongLong())) {
                // What airs from that day on comes after what fills the page.
                std::erase_if(placed,
                              [&](const Placed &p) { return p.found.airs >= data.toLongLong(); });
                break;
            }
            day = data.toLongLong();
        }
        programme.listingDay = day;
        if (const QVariant position = query.value(4); position.typeId() == QMetaType::QString)
            programme.numerazione = position.toString();
        else if (!position.isNull())
            programme.numerazione = position.toDouble();
        rule.add(programme.found.rowid, data, query.value(3));
        ofTheDay.push_back(std::move(programme));
    }
    if (failure.isError()) {
        if (error)
            *error = failure;
        return false;
    }
    if (!ofTheDay.empty() && !walkDay())
        return false;

    std::stable_sort(placed.begin(), placed.end(), airsBefore);
    take(placed, limit, records, [](Placed &programme) -> Found & { return programme.found; });
    return true;
}

} // namespace

QStringList reportKinds()
{
    return {QStringLiteral("Film"),      QStringLiteral("Telefilm"),
            QStringLiteral("Serie TV"),  QStringLiteral("Notiziario"),
            QStringLiteral("Magazine"),  QStringLiteral("Informazione"),
            QStringLiteral("Animazione")};
}

bool readReport(const QSqlDatabase &db, const QString &kind, const QDate &day, const QString &start,
                const QString &end, int limit, std::vector<CardRecord> *records, DbError *error)
{
    records->clear();
    const QString sql = QStringLiteral("SELECT ") + CardRecord::columns()
                        + QStringLiteral(", rowid FROM Programmi WHERE [Data] = ? AND "
                                         "JETLIKE([Type], ?) AND [ORA] >= ? AND [ORA] <= ? "
                                         "ORDER BY ")
                        + kWithinDay;
    std::vector<Found> found;
    if (!readFound(db, sql, {DayKey::of(day), kind + u'*', dbText(start), dbText(end)}, &found,
                   error))
        return false;
    pastMidnightLast(found);
    take(found, limit, records, itself);
    return true;
}

QString searchPattern(const SearchOptions &options)
{
    QString words = options.words;
    if (!options.exact)
        words.replace(u' ', u'*');
    return u'*' + words + u'*';
}

bool readSearch(const QSqlDatabase &db, const SearchOptions &options, const QDate &today, int limit,
                std::vector<CardRecord> *records, DbError *error)
{
    records->clear();
    const QString pattern = searchPattern(options);
    QVariantList values;
    QString where = QStringLiteral("(");
    // Durata is a number: JETLIKE compares its text, as the old engine did. The long description
    // comes last: a programme found by a shorter field is not read further.
    const char16_t *fields[] = {u"Titolo", u"Type", u"Genere", u"Durata", u"Descrizione"};
    for (const char16_t *field : fields) {
        if (!values.isEmpty())
            where += QStringLiteral(" OR ");
        where += QStringLiteral("JETLIKE([%1], ?)").arg(QString::fromUtf16(field));
        values.append(pattern);
    }
    where += u')';
    if (options.favourites)
        where += QStringLiteral(" AND [Marked] = '1'");
    if (options.reminders)
        where += QStringLiteral(" AND [Promemoria] = '1'");
    if (options.toRecord)
        where += QStringLiteral(" AND [Registra] = '1'");
    if (!options.oldToo) {
        // Yesterday's listing ends with programmes that air today.
        where += QStringLiteral(" AND [Data] >= ?");
        values.append(DayKey::of(today.addDays(-1)));
    }

    return readInAiringOrder(db, where, values, options.oldToo ? kUndated : DayKey::of(today),
                             limit, records, error);
}

bool readMarked(const QSqlDatabase &db, const QDate &first, const QDate &last,
                std::vector<CardRecord> *records, DbError *error)
{
    records->clear();
    const QString sql = QStringLiteral("SELECT ") + CardRecord::columns()
                        + QStringLiteral(", rowid FROM Programmi WHERE ([Marked] = '1' OR "
                                         "[Promemoria] = '1' OR [Registra] = '1') AND "
                                         "[Data] >= ? AND [Data] <= ? ORDER BY [Data], ")
                        + kWithinDay;
    std::vector<Found> found;
    if (!readFound(db, sql, {DayKey::of(first), DayKey::of(last)}, &found, error))
        return false;
    pastMidnightLast(found);
    take(found, 0, records, itself);
    return true;
}

} // namespace ListingQueries
