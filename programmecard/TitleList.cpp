/*
 * Reads and edits a table with one text column, Monitor or Preferiti, addressing entries by rowid.
 * Each operation opens its database through open(); add() and change() go through openToStore(),
 * which turns away blank texts first. load() drops repeated texts and sorts what remains by an
 * accent-free, case-free key. Failures come back as a false or empty result, with the reason in
 * `error`.
 */
#include "programmecard/TitleList.h"

#include <QSqlQuery>

#include <algorithm>
#include <set>

namespace {

/** The sort key of a text: its letters without accents and case, so that "È" sorts with "e". */
QString sortKey(const QString &text)
{
    // Decomposition splits "È" into "E" and a combining accent; the loop drops the accent and case
    // folding leaves "e".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            key += c;
    }
    return key.toCaseFolded();
}

} // namespace

TitleList::TitleList(DbFile file)
    : m_file(file)
{
    // table() takes whatever is not Monitor for Preferiti, so another file would be queried for a
    // table that is not its own.
    Q_ASSERT(file == DbFile::Monitor || file == DbFile::Preferiti);
}

bool TitleList::acceptable(const QString &text)
{
    return !text.trimmed().isEmpty();
}

DbError TitleList::emptyEntry()
{
    return {3315, QStringLiteral("Il testo della voce e' vuoto.")};
}

QString TitleList::table() const
{
    return m_file == DbFile::Monitor ? QStringLiteral("Monitor") : QStringLiteral("Preferiti");
}

std::optional<QSqlDatabase> TitleList::open(DbError *error) const
{
    return Database::open(m_file, error);
}

bool TitleList::load(std::vector<TitleEntry> *entries, DbError *error) const
{
    // Cleared before anything can fail, so a caller that ignores the result holds an empty list
    // and not the previous one.
    entries->clear();
    const auto db = open(error);
    if (!db)
        return false;
    QSqlQuery query;
    if (!Database::exec(*db,
                        QStringLiteral("SELECT rowid, [Titolo] FROM ") + table()
                            + QStringLiteral(" WHERE IFNULL([Titolo], '') <> '' ORDER BY rowid"),
                        {}, &query, error))
        return false;
    std::set<QString> seen;
    std::vector<std::pair<QString, TitleEntry>> keyed;
    while (query.next()) {
        TitleEntry entry{query.value(0).toLongLong(), query.value(1).toString()};
        // Only exactly equal texts are merged. With "Neri" in rows 3 and 7 and "neri" in row 9,
        // rows 3 and 9 are listed; once row 3 is deleted, the next load lists row 7.
        if (!seen.insert(entry.titolo).second)
            continue;
        // sortKey() has read the title before the pair takes over the entry, as both arguments are
        // evaluated before its constructor runs.
        keyed.emplace_back(sortKey(entry.titolo), std::move(entry));
    }
    // Stable: equal keys ("Neri", "neri") stay in row order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    entries->reserve(keyed.size());
    for (auto &[key, entry] : keyed)
        entries->push_back(std::move(entry));
    return true;
}

std::optional<QString> TitleList::text(qint64 rowid, DbError *error) const
{
    const auto db = open(error);
    if (!db)
        return std::nullopt;
    QSqlQuery query;
    if (!Database::exec(*db,
                        QStringLiteral("SELECT IFNULL([Titolo], '') FROM ") + table()
                            + QStringLiteral(" WHERE rowid = ?"),
                        {rowid}, &query, error))
        return std::nullopt;
    // A missing row leaves `error` as it was, which is how the caller tells a deleted entry from a
    // failed read.
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

std::optional<QSqlDatabase> TitleList::openToStore(const QString &text, DbError *error) const
{
    // Checked before opening, so a refused text never touches the file. The check trims only its
    // own copy: a text with blanks around it is stored with them.
    if (!acceptable(text)) {
        if (error)
            *error = emptyEntry();
        return std::nullopt;
    }
    return open(error);
}

bool TitleList::add(const QString &text, qint64 *rowid, DbError *error) const
{
    const auto db = openToStore(text, error);
    if (!db)
        return false;
    QSqlQuery query;
    if (!Database::exec(*db,
                        QStringLiteral("INSERT INTO ") + table()
                            + QStringLiteral(" ([Titolo]) VALUES (?)"),
                        {text}, &query, error))
        return false;
    // The new row's number lets the caller refer to the entry without looking for its text; pass
    // null when it is not needed.
    if (rowid)
        *rowid = query.lastInsertId().toLongLong();
    return true;
}

bool TitleList::change(qint64 rowid, const QString &text, DbError *error) const
{
    const auto db = openToStore(text, error);
    if (!db)
        return false;
    return Database::exec(*db,
                          QStringLiteral("UPDATE ") + table()
                              + QStringLiteral(" SET [Titolo] = ? WHERE rowid = ?"),
                          {text, rowid}, error);
}

bool TitleList::remove(qint64 rowid, DbError *error) const
{
    const auto db = open(error);
    if (!db)
        return false;
    return Database::exec(
        *db, QStringLiteral("DELETE FROM ") + table() + QStringLiteral(" WHERE rowid = ?"), {rowid},
        error);
}
