#include "app/FavouriteMarking.h"

#include "app/JetLike.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace FavouriteMarking {

namespace {

/** Rows marked by one run of the update statement. */
constexpr qsizetype kRowsPerUpdate = 500;

/** A favourite pattern, compiled once for the whole pass, with quick tests that turn most
 *  titles away before the pattern itself is tried: the plain characters it starts and ends
 *  with, and the longest run of them it holds elsewhere. */
struct Favourite
{
    explicit Favourite(const QString &text)
        : pattern(text)
        , leading(pattern.leadingText())
        , trailing(pattern.trailingText())
    {
        const QString longest = pattern.requiredText();
        if (longest.size() > leading.size() && longest.size() > trailing.size())
            required = longest;
    }

    bool matches(QStringView folded) const
    {
        return holdsAt(folded, 0, leading)
               && holdsAt(folded, folded.size() - trailing.size(), trailing)
               && (required.isEmpty() || folded.contains(required))
               && pattern.matchesFolded(folded);
    }

    /** Whether `part` stands in `text` at `at`; most titles differ at the first character. */
    static bool holdsAt(QStringView text, qsizetype at, const QString &part)
    {
        return part.isEmpty()
               || (at >= 0 && at + part.size() <= text.size()
                   && std::equal(part.cbegin(), part.cend(), text.cbegin() + at));
    }

    JetPattern pattern;
    QString leading;
    QString trailing;
    QString required;
};

/** Reports the steps of the pass by rowid: rows are read in rowid order. */
class StepCounter
{
public:
    StepCounter(int steps, qint64 lastRowid, const Progress &progress)
        : m_steps(steps)
        , m_lastRowid(std::max<qint64>(lastRowid, 1))
        , m_progress(progress)
    {
        reach(0);
    }

    void at(qint64 rowid)
    {
        if (m_steps > 0)
            reach(int(std::min<qint64>(m_steps - 1, rowid * m_steps / (m_lastRowid + 1))));
    }
    void finish() { reach(m_steps - 1); }

private:
    void reach(int step)
    {
        if (!m_progress)
            return;
        for (; m_next <= step && m_next < m_steps; ++m_next)
            m_progress(m_next);
    }

    int m_steps;
    qint64 m_lastRowid;
    const Progress &m_progress;
    int m_next = 0;
};

qint64 lastRowid(const QSqlDatabase &db, DbError *error)
{
    BulkStatement query(db, QStringLiteral("SELECT MAX(rowid) FROM Programmi"), error);
    if (!query.isValid() || !query.next(error))
        return -1;
    return query.value(0).toLongLong();
}

} // namespace

bool markAll(const QSqlDatabase &programmi, const QStringList &patterns, int *marked,
             DbError *error, int steps, const Progress &progress)
{
    if (marked)
        *marked = 0;
    std::vector<Favourite> favourites;
    favourites.reserve(size_t(patterns.size()));
    for (const QString &pattern : patterns)
        favourites.emplace_back(pattern);

    std::vector<qint64> found;
    const bool done = inTransaction(programmi, error, [&] {
        const qint64 last = lastRowid(programmi, error);
        if (last < 0)
            return false;
        StepCounter counter(steps, last, progress);
        if (!favourites.empty()) {
            // The same rows as JETLIKE([Titolo], pattern) with the mark still off: a NULL title
            // matches nothing.
            BulkStatement titles(programmi,
                                 QStringLiteral("SELECT rowid, [Titolo] FROM Programmi "
                                                "WHERE [Titolo] IS NOT NULL "
                                                "AND ([Marked] IS NULL OR [Marked] <> '1')"),
                                 error);
            if (!titles.isValid())
                return false;
            std::u16string buffer;
            while (titles.next(error)) {
                const qint64 rowid = titles.value(0).toLongLong();
                counter.at(rowid);
                const QStringView folded = foldUtf8(titles.utf8(1), buffer);
                for (const Favourite &favourite : favourites) {
                    if (favourite.matches(folded)) {
                        found.push_back(rowid);
                        break;
                    }
                }
            }
            if (error->isError())
                return false;
        }
        // The rows found, a few hundred at a time: one statement run marks them all.
        std::optional<BulkStatement> mark;
        qsizetype markSize = 0;
        for (qsizetype first = 0; first < qsizetype(found.size()); first += kRowsPerUpdate) {
            const qsizetype count = std::min<qsizetype>(kRowsPerUpdate, found.size() - first);
            if (count != markSize) {
                mark.emplace(programmi,
                             QStringLiteral("UPDATE Programmi SET [Marked] = '1' WHERE rowid IN (")
                                 + QStringLiteral("?,").repeated(count - 1) + QStringLiteral("?)"),
                             error);
                markSize = count;
            }
            if (!mark->isValid())
                return false;
            for (qsizetype i = 0; i < count; ++i)
                mark->bindInt(int(i + 1), found[size_t(first + i)]);
            if (!mark->exec(error))
                return false;
        }
        counter.finish();
        return true;
    });
    if (done && marked)
        *marked = int(found.size());
    return done;
}

} // namespace FavouriteMarking
