/*
 * Searches the listings for each watched text from a given day on and arranges the hits as a tree
 * of text, day, channel and programme. run() makes one query per text and passes each row to
 * place(), which relies on the rows arriving in day order. A failing query costs only its own
 * text's hits, and the first failure is reported beside whatever was found.
 */
#include "programmecard/WatchListSearch.h"

#include "app/DayKey.h"
#include "app/JetLike.h"
#include "app/ShownText.h"

#include <QSqlQuery>

#include <algorithm>

namespace WatchListSearch {

QString Programme::text() const
{
    return ShownText::of(ora) + u'-' + ShownText::of(titolo);
}

QString Day::text() const
{
    return DayKey::display(key);
}

bool Result::found() const
{
    // place() adds a day only together with a programme, so a text with any day has at least one
    // hit.
    for (const Watched &w : watched) {
        if (!w.days.empty())
            return true;
    }
    return false;
}

QString titlePattern(const QString &watched)
{
    return jetContainsPattern(watched, u'*');
}

namespace {

/** Adds one found row under its day and channel; rows come in day order. */
void place(Watched &watched, Programme programme)
{
    // Comparing with the last day is enough because the rows are sorted by day; unsorted rows
    // would list a day twice.
    if (watched.days.empty() || watched.days.back().key != programme.key.data)
        watched.days.push_back({programme.key.data, {}});
    std::vector<Channel> &channels = watched.days.back().channels;
    // Within a day the rows come by rowid, so channels may alternate and all of them are searched:
    // rows of A, B, A give two channels, with two programmes under A.
    auto channel = std::find_if(channels.begin(), channels.end(), [&](const Channel &c) {
        return c.name == programme.key.palinsesto;
    });
    if (channel == channels.end())
        channel = channels.insert(channels.end(), {programme.key.palinsesto, {}});
    channel->programmes.push_back(std::move(programme));
}

} // namespace

Result run(const QStringList &watched, const QDate &from, DbError *error)
{
    Result result;
    // Every text gets its entry up front, in the order given, so blank texts and failed searches
    // still appear, without days.
    result.watched.reserve(size_t(watched.size()));
    for (const QString &text : watched)
        result.watched.push_back({text, {}});

    DbError failure;
    const auto db = Database::open(DbFile::Programmi, &failure);
    if (db) {
        for (Watched &w : result.watched) {
            if (w.text.trimmed().isEmpty())
                continue;
            QSqlQuery query;
            DbError queryError;
            if (!Database::exec(*db,
                                QStringLiteral("SELECT [Data], [Palinsesto], [Numerazione], [ORA], "
                                               "[Titolo] FROM Programmi WHERE [Data] >= ? AND "
                                               "JETLIKE([Titolo], ?) ORDER BY [Data], rowid"),
                                {DayKey::of(from), titlePattern(w.text)}, &query, &queryError)) {
                // This text keeps its entry without programmes; the next one is tried.
                if (!failure.isError())
                    failure = queryError;
                continue;
            }
            while (query.next()) {
                Programme p;
                // Written back as plain digits, the form that ProgrammeStore::find() turns into a
                // number again when it looks up the key.
                p.key.data = QString::number(query.value(0).toLongLong());
                p.key.palinsesto = query.value(1).toString();
                p.key.numerazione = QString::number(query.value(2).toLongLong());
                p.ora = query.value(3).toString();
                p.titolo = query.value(4).toString();
                place(w, std::move(p));
            }
        }
    }
    // An error can come with a partly filled result, and without one `error` is left untouched, so
    // the caller should pass in a fresh one.
    if (error && failure.isError())
        *error = failure;
    return result;
}

} // namespace WatchListSearch
