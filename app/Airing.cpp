#include "app/Airing.h"

#include "platform/Vb.h"

#include <QSqlQuery>

#include <algorithm>
#include <new>

#include <sqlite3.h>

namespace Airing {

namespace {

char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t unitAt(QByteArrayView text, qsizetype i)
{
    return uchar(text[i]);
}

/** "hh:mm" in digits, the form nearly every start time has: read without the general rules. */
template<typename Text> std::optional<StartTime> plainStartTime(Text ora)
{
    const auto digit = [&](int i) {
        return unitAt(ora, i) >= u'0' && unitAt(ora, i) <= u'9';
    };
    if (ora.size() != 5 || unitAt(ora, 2) != u':' || !digit(0) || !digit(1) || !digit(3)
        || !digit(4))
        return std::nullopt;
    const auto value = [&](int i) {
        return unitAt(ora, i) - u'0';
    };
    return StartTime{double(value(0) * 10 + value(1)), double(value(3) * 10 + value(4))};
}

/** A start time as SQLite gives its text (ORA has text affinity: text or NULL). */
StartTime startTimeOf(QByteArrayView utf8)
{
    if (const auto plain = plainStartTime(utf8))
        return *plain;
    return parseStartTime(QString::fromUtf8(utf8));
}

} // namespace

StartTime parseStartTime(QStringView ora)
{
    if (const auto plain = plainStartTime(ora))
        return *plain;
    return {Vb::val(Vb::mid(ora, 1, 2)), Vb::val(Vb::mid(ora, 4, 2))};
}

int startPosition(StartTime time)
{
    return int(Vb::roundHalfEven(time.hours * PerHour + time.minutes * PerMinute));
}

std::optional<int> computedLength(const QVariant &durata)
{
    if (durata.isNull())
        return std::nullopt;
    bool number = false;
    double minutes = 0;
    switch (durata.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        minutes = durata.toDouble(&number);
        break;
    default:
        break;
    }
    if (!number)
        minutes = Vb::val(durata.toString());
    // A duration far outside any day would overflow; keep it to a year's worth.
    const double length = std::clamp(minutes * PerMinute - LengthShortfall, -1.0e9, 1.0e9);
    return int(Vb::roundHalfEven(length));
}

bool DayWalk::next(StartTime start, std::optional<int> length)
{
    int position = startPosition(start);
    const bool nextDay = m_started && m_previousEnd - NextDayReach >= position;
    if (nextDay)
        position += PerDay;
    if (length)
        m_length = *length;
    m_previousEnd = position + m_length;
    m_started = true;
    return nextDay;
}

QString nextDayColumn()
{
    return QStringLiteral("AIRSNEXTDAY([ORA], [Durata]) OVER (PARTITION BY [Data], [Palinsesto] "
                          "ORDER BY [Numerazione], rowid ROWS UNBOUNDED PRECEDING)");
}

void ChosenRows::add(qint64 rowid, const QVariant &data, const QVariant &palinsesto)
{
    bool whole = false;
    const qint64 day = data.typeId() == QMetaType::LongLong || data.typeId() == QMetaType::Int
                           ? data.toLongLong(&whole)
                           : 0;
    if (!whole)
        return;
    const bool noChannel = palinsesto.isNull();
    Day &entry = m_pending[{day, noChannel, noChannel ? QString() : palinsesto.toString()}];
    entry.palinsesto = palinsesto;
    entry.chosen.insert(rowid);
}

bool ChosenRows::walk(DbError *error)
{
    if (m_pending.empty())
        return true;
    if (!m_rows) {
        // The order of the window of nextDayColumn(): the index on (Data, Palinsesto,
        // Numerazione) gives it without a sort. "IS" holds a day without a channel together, as
        // the window does.
        m_rows.emplace(m_db,
                       QStringLiteral("SELECT rowid, [ORA], [Durata] FROM Programmi WHERE "
                                      "[Data] = ? AND [Palinsesto] IS ? "
                                      "ORDER BY [Numerazione], rowid"),
                       error);
    }
    if (!m_rows->isValid()) {
        m_pending.clear();
        return false;
    }
    BulkStatement &rows = *m_rows;
    DbError failure;
    for (auto &[key, day] : m_pending) {
        rows.bindInt(1, std::get<0>(key));
        rows.bind(2, day.palinsesto);
        DayWalk walk;
        qsizetype left = day.chosen.size();
        while (left > 0 && rows.next(&failure)) {
            const bool nextDay
                = walk.next(startTimeOf(rows.utf8(1)), computedLength(rows.value(2)));
            const qint64 rowid = rows.value(0).toLongLong();
            if (day.chosen.contains(rowid)) {
                --left;
                if (nextDay)
                    m_nextDay.insert(rowid);
            }
        }
        rows.reset();
        if (failure.isError())
            break;
    }
    m_pending.clear();
    if (failure.isError() && error)
        *error = failure;
    return !failure.isError();
}

namespace {

/** A key part that is a whole number binds as one; anything else can match no row. */
QVariant keyNumber(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant(text);
}

} // namespace

std::optional<bool> airsNextDay(const QSqlDatabase &db, const ProgrammeKey &key, DbError *error)
{
    // Of rows that share a position the first stored is the programme, as the card takes it.
    QSqlQuery query;
    if (!Database::exec(db,
                        QStringLiteral("SELECT n FROM (SELECT rowid AS k, [Numerazione], ")
                            + nextDayColumn()
                            + QStringLiteral(" AS n FROM Programmi WHERE [Data] = ? AND "
                                             "[Palinsesto] = ?) WHERE [Numerazione] = ? "
                                             "ORDER BY k LIMIT 1"),
                        {keyNumber(key.data), dbText(key.palinsesto), keyNumber(key.numerazione)},
                        &query, error))
        return std::nullopt;
    if (!query.next())
        return std::nullopt;
    return query.value(0).toInt() != 0;
}

namespace {

/** The walk of one listing day as SQLite keeps it between rows (zeroed memory at first). */
struct WalkSlot
{
    bool ready;
    bool nextDay;
    alignas(DayWalk) unsigned char walk[sizeof(DayWalk)];
};

QVariant valueOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qint64(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    }
}

WalkSlot *slotOf(sqlite3_context *context)
{
    auto *slot = static_cast<WalkSlot *>(sqlite3_aggregate_context(context, sizeof(WalkSlot)));
    if (slot && !slot->ready) {
        new (slot->walk) DayWalk();
        slot->ready = true;
    }
    return slot;
}

void step(sqlite3_context *context, int, sqlite3_value **arguments)
{
    WalkSlot *slot = slotOf(context);
    if (!slot) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const QString ora = valueOf(arguments[0]).toString();
    slot->nextDay = std::launder(reinterpret_cast<DayWalk *>(slot->walk))
                        ->next(parseStartTime(ora), computedLength(valueOf(arguments[1])));
}

void value(sqlite3_context *context)
{
    const WalkSlot *slot = slotOf(context);
    sqlite3_result_int(context, slot && slot->nextDay ? 1 : 0);
}

/** The window always starts at the day's first row: no row ever leaves it. */
void inverse(sqlite3_context *, int, sqlite3_value **) {}

} // namespace

bool registerSqlFunction(sqlite3 *db)
{
    return sqlite3_create_window_function(db, "AIRSNEXTDAY", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                          nullptr, step, value, value, inverse, nullptr)
           == SQLITE_OK;
}

} // namespace Airing
