#include "acquisition/PostImport.h"

#include "acquisition/AcquisitionState.h"
#include "acquisition/Listings.h"
#include "app/Database.h"
#include "app/DayKey.h"
#include "app/FavouriteMarking.h"
#include "app/LangEntry.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/Vb.h"

#include <QSqlQuery>

#include <vector>

namespace {

/** A programme of a channel-day: where it is, when it starts, the duration it has. */
struct Start
{
    qint64 rowid = 0;
    QVariant ora;
    QVariant durata;
};

/** The channel's programmes of one day in their order, by a prepared read of rowid, ORA and
 *  Durata; empty also when they cannot be read (then `failed` is set). */
std::vector<Start> startsOf(BulkStatement &select, const QString &channel, const QDate &date,
                            bool *failed)
{
    std::vector<Start> starts;
    select.bindInt(1, DayKey::of(date));
    select.bindText(2, channel);
    DbError error;
    while (select.next(&error))
        starts.push_back({select.value(0).toLongLong(), select.value(1), select.value(2)});
    // Reset once read: no statement of the read stays open under the writes that follow.
    select.reset();
    if (error.isError()) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("durate: lettura di %1 del %2 non riuscita: %3")
                   .arg(channel, DayKey::text(date), error.text());
        starts.clear();
        *failed = true;
    }
    return starts;
}

void logFailure(const QString &what, const DbError &error)
{
    qCWarning(lcAcquisition).noquote()
        << QStringLiteral("elaborazione dati: %1: %2").arg(what, error.text());
}

} // namespace

PostImport::PostImport(PostImportView *view)
    : m_view(view)
{}

void PostImport::betweenSteps()
{
    if (m_view)
        m_view->betweenSteps();
}

int PostImport::minutesBetween(QStringView from, QStringView to)
{
    const auto part = [](QStringView time, qsizetype start, qsizetype length) {
        if (start >= time.size())
            return 0;
        const QStringView digits = time.sliced(start, qMin(length, time.size() - start));
        // Nearly every start time is "hh:mm": two digits need no number reading.
        if (digits.size() == 2 && digits[0].isDigit() && digits[1].isDigit()
            && digits[0].unicode() < 128 && digits[1].unicode() < 128)
            return (digits[0].unicode() - u'0') * 10 + (digits[1].unicode() - u'0');
        return int(Vb::val(digits));
    };
    const int h1 = part(from, 0, 2);
    const int m1 = part(from, 3, 2);
    int h2 = part(to, 0, 2);
    const int m2 = part(to, 3, 2);
    if (h1 > h2)
        h2 += 24; // the next programme starts after midnight
    const int minutes = 60 * (h2 - h1) + (m2 - m1);
    return minutes == 0 ? 30 : minutes;
}

QString PostImport::favouritePattern(const QString &storedTitle)
{
    QString pattern = storedTitle;
    pattern.replace(u'\'', u'*');
    pattern.replace(u'_', u'*');
    return pattern;
}

void PostImport::ELABORA_DURATA()
{
    CICLO_DURATA();
    METTI_PREFERITI();
}

void PostImport::CICLO_DURATA()
{
    if (m_view)
        m_view->setPhaseText(Acquisition::lang(LangEntry::ProcessingDurations));
    betweenSteps();

    QStringList channels;
    DbError error;
    if (!Listings::activeChannels(Listings::ChannelOrder::Code, &channels, &error))
        logFailure(QStringLiteral("canali attivi"), error);
    Acquisition::InterrompiCiclo = false;
    const int count = int(channels.size());
    if (m_view)
        m_view->setUpperRange(0, count);

    // Channels whose programmes have not changed since a download worked out their durations
    // for today would get the same ones again.
    const bool doneToday = !m_done.channels.isEmpty() && m_done.day == Clock::today();
    int counter = 0;
    for (const QString &channel : channels) {
        if (Acquisition::InterrompiCiclo)
            break;
        if (!doneToday || !m_done.channels.contains(Listings::storedChannelName(channel)))
            CALCOLA_DURATA(channel);
        ++counter;
        if (m_view) {
            m_view->setUpperValue(counter);
            m_view->setCounterText(QStringLiteral("Fase 1 : %1/%2").arg(counter).arg(count));
        }
    }

    if (m_view) {
        m_view->setPhaseText(Acquisition::lang(LangEntry::ProcessingFavourites));
        m_view->fillBars();
    }
    betweenSteps();
}

void PostImport::CALCOLA_DURATA(const QString &channel)
{
    durations(Listings::storedChannelName(channel), Clock::today(), m_view, true);
}

bool PostImport::channelDurations(const QString &storedName, const QDate &today)
{
    return durations(storedName, today, nullptr, false);
}

bool PostImport::durations(const QString &name, const QDate &today, PostImportView *view,
                           bool stoppable)
{
    if (view)
        view->setLowerRange(1, Days);
    DbError error;
    auto db = Database::open(DbFile::Programmi, &error);
    if (!db) {
        logFailure(QStringLiteral("apertura dei programmi"), error);
        return false;
    }
    const auto stopped = [stoppable] { return stoppable && Acquisition::InterrompiCiclo; };
    bool whole = true;
    // A day that could not be read ends the walk as a day without programmes would.
    bool failed = false;
    // The start times are read and the durations written in one transaction that holds the
    // write lock from its start: a download in another process that replaced the channel's
    // days in between would otherwise leave rowids that now name other programmes.
    const bool written = inTransaction(
        *db, &error,
        [&] {
            BulkStatement query(*db,
                                QStringLiteral("SELECT rowid, [ORA], [Durata] FROM Programmi "
                                               "WHERE [Data] = ? AND [Palinsesto] = ? "
                                               "ORDER BY [Numerazione], rowid"),
                                &error);
            // The durations of the channel's days, written together when its walk ends.
            std::vector<std::pair<qint64, int>> changes;
            QDate cursor = today;
            std::vector<Start> day = startsOf(query, name, cursor, &failed);
            for (int number = 1; number <= Days; ++number) {
                if (stopped()) {
                    whole = false;
                    break;
                }
                if (view)
                    view->setLowerValue(number);
                // A day without any programme of the channel ends its walk.
                if (day.empty())
                    break;
                std::vector<Start> next = startsOf(query, name, cursor.addDays(1), &failed);
                for (size_t i = 0; i < day.size(); ++i) {
                    // The last programme runs until the first one of the next day; without one
                    // it keeps the duration it had.
                    const QVariant &following
                        = i + 1 < day.size() ? day[i + 1].ora
                                             : (next.empty() ? QVariant() : next.front().ora);
                    if (day[i].ora.isNull() || following.isNull())
                        continue;
                    const int minutes
                        = minutesBetween(day[i].ora.toString(), following.toString());
                    // Most day files bring the right durations already: only the others are
                    // written.
                    const QVariant &old = day[i].durata;
                    if (old.isNull() || old.typeId() == QMetaType::QString
                        || old.toDouble() != minutes)
                        changes.emplace_back(day[i].rowid, minutes);
                }
                cursor = cursor.addDays(1);
                day = std::move(next);
                if (view)
                    view->betweenSteps();
            }
            if (failed)
                whole = false;
            if (changes.empty())
                return true;
            BulkStatement update(
                *db, QStringLiteral("UPDATE Programmi SET [Durata] = ? WHERE rowid = ?"), &error);
            if (!update.isValid())
                return false;
            for (const auto &[rowid, minutes] : changes) {
                update.bind(1, double(minutes));
                update.bindInt(2, rowid);
                DbError rowError;
                if (!update.exec(&rowError)) {
                    logFailure(QStringLiteral("durata di %1").arg(name), rowError);
                    whole = false;
                }
            }
            return true;
        },
        Transaction::Kind::Immediate);
    if (!written) {
        logFailure(QStringLiteral("durate di %1").arg(name), error);
        whole = false;
    }
    if (view) {
        view->setLowerValue(1);
        view->betweenSteps();
    }
    return whole;
}

void PostImport::METTI_PREFERITI()
{
    DbError error;
    // A favourite without any title (not even an empty one) has no pattern, but counts.
    QStringList patterns;
    int count = 0;
    if (const auto favourites = Database::open(DbFile::Preferiti, &error)) {
        QSqlQuery query;
        if (Database::exec(*favourites,
                           QStringLiteral("SELECT [Titolo] FROM Preferiti ORDER BY rowid"), {},
                           &query, &error)) {
            for (; query.next(); ++count) {
                const QVariant title = query.value(0);
                if (!title.isNull())
                    patterns.append(favouritePattern(title.toString()));
            }
        } else {
            logFailure(QStringLiteral("lettura dei preferiti"), error);
        }
    } else {
        logFailure(QStringLiteral("apertura dei preferiti"), error);
    }

    Acquisition::InterrompiCiclo = false;
    if (m_view)
        m_view->setUpperRange(0, count);

    auto db = Database::open(DbFile::Programmi, &error);
    if (!db) {
        logFailure(QStringLiteral("apertura dei programmi"), error);
        return;
    }
    // One pass over the listings for every favourite; the counter moves on by one favourite's
    // share of the listings.
    const auto counter = [&](int step) {
        if (m_view) {
            m_view->setUpperValue(step);
            m_view->setCounterText(
                QStringLiteral("Fase 2 - Ricerca Preferiti: %1/%2").arg(step).arg(count));
        }
    };
    if (!FavouriteMarking::markAll(*db, patterns, nullptr, &error, count, counter))
        logFailure(QStringLiteral("segno dei preferiti"), error);
}
