/*
 * Turns typed titles into stored patterns, keeps those patterns in the table Preferiti and sets
 * the Marked field of the programmes they match. A stored title holds "_" for blanks and
 * apostrophes, and queryPattern makes "*" of them only when a match is run. METTI_UN_PREFERITO and
 * TOGLI_UN_PREFERITO open the listings themselves and do not touch Preferiti. The functions that
 * take a connection need the right one: markTitle that of Programmi, addPattern and
 * takePatternsMatching that of Preferiti.
 */
#include "programmecard/Favourites.h"

#include "app/JetLike.h"
#include "app/ListingsChanges.h"
#include "platform/StatusSink.h"

#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace Favourites {

namespace {

void apply(const QString &stored, bool on)
{
    const QString where
        = on ? QStringLiteral("METTI_UN_PREFERITO") : QStringLiteral("TOGLI_UN_PREFERITO");
    DbError error;
    int rows = 0;
    const auto db = Database::open(DbFile::Programmi, &error);
    if (!db || !markTitle(*db, stored, on, &rows, &error))
        Status::error(1, QStringLiteral("*"), where + QStringLiteral(": ") + error.text());
    // The announcement follows a failed update too; the failure itself is told only by the status
    // bar.
    if (on)
        ListingsChanges::announceFavouriteAdded(stored);
    else
        ListingsChanges::announceFavouriteRemoved(stored);
}

} // namespace

QString storedTitle(const QString &typed)
{
    QString stored = typed;
    stored.replace(u'\'', u'_');
    stored.replace(u' ', u'_');
    return stored;
}

// With the title "Il commissario Rex" the answer "il comm" is a shortened start and becomes
// "il_comm*", while "commissario" differs at the first letter and is stored as typed.
QString storedAnswer(const QString &answer, const QString &title)
{
    const QString typed = answer.trimmed();
    const QString whole = title.trimmed();
    // The user's own pattern characters keep their meaning, and a title that holds them cannot
    // be told from a pattern: such an answer is taken as it is.
    const bool ownPattern = std::any_of(typed.begin(), typed.end(), [](QChar c) {
        return c == u'*' || c == u'?' || c == u'#' || c == u'[';
    });
    // The length test also keeps whole[i] in range in the loop below, which runs only when the
    // answer is shorter than the title.
    if (ownPattern || typed.isEmpty() || typed.size() >= whole.size())
        return storedTitle(answer);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (JetPattern::foldCase(typed[i].unicode()) != JetPattern::foldCase(whole[i].unicode()))
            return storedTitle(answer);
    }
    return storedTitle(typed) + u'*';
}

QString queryPattern(const QString &stored)
{
    QString pattern = stored;
    pattern.replace(u'_', u'*');
    return pattern;
}

void METTI_UN_PREFERITO(const QString &stored)
{
    apply(stored, true);
}

void TOGLI_UN_PREFERITO(const QString &stored)
{
    apply(stored, false);
}

bool markTitle(const QSqlDatabase &programmi, const QString &stored, bool on, int *rows,
               DbError *error)
{
    QSqlQuery query;
    if (!Database::exec(
            programmi,
            QStringLiteral("UPDATE Programmi SET [Marked] = ? WHERE JETLIKE([Titolo], ?)"),
            {on ? QStringLiteral("1") : QStringLiteral("0"), dbText(queryPattern(stored))}, &query,
            error))
        return false;
    // The count is written only after a successful update; a caller that does not need it passes
    // null.
    if (rows)
        *rows = query.numRowsAffected();
    return true;
}

// The ID is worked out inside the INSERT: with 7 as the highest ID the row gets 8, and in an empty
// table MAX gives NULL, which COALESCE turns into 0, so the first row gets 1.
bool addPattern(const QSqlDatabase &preferiti, const QString &stored, DbError *error)
{
    return Database::exec(preferiti,
                          QStringLiteral("INSERT INTO Preferiti ([ID], [Titolo]) "
                                         "SELECT COALESCE(MAX([ID]), 0) + 1, ? FROM Preferiti"),
                          {dbText(stored)}, error);
}

// Here the match runs the other way round from markTitle: the title is the text and each stored
// row supplies the pattern. The stored "L_ora*" is tried as "L*ora*" and so matches "L'ora di
// punta".
bool takePatternsMatching(QSqlDatabase &preferiti, const QString &title, QStringList *removed,
                          DbError *error)
{
    removed->clear();
    const bool ok = inTransaction(preferiti, error, [&] {
        QSqlQuery query;
        if (!Database::exec(preferiti,
                            QStringLiteral("SELECT rowid, [Titolo] FROM Preferiti "
                                           "WHERE JETLIKE(?, REPLACE(REPLACE(IFNULL([Titolo], ''), "
                                           "'_', '*'), '''', '*')) ORDER BY [ID], rowid"),
                            {dbText(title)}, &query, error))
            return false;
        std::vector<qint64> rowids;
        while (query.next()) {
            rowids.push_back(query.value(0).toLongLong());
            removed->append(query.value(1).toString());
        }
        // The rows are collected first and the SELECT is ended before the deletes, so the table is
        // not changed under a running read.
        query.finish();
        for (const qint64 rowid : rowids) {
            if (!Database::exec(preferiti, QStringLiteral("DELETE FROM Preferiti WHERE rowid = ?"),
                                {rowid}, error))
                return false;
        }
        return true;
    });
    // The list was filled before the deletes ran, so after a failure it would name patterns that
    // are still stored.
    if (!ok)
        removed->clear();
    return ok;
}

} // namespace Favourites
