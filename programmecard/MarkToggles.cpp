/*
 * Flips a mark of one programme in the listings. Both toggles first ask whether the listings may
 * be changed, then read the row afresh through rowOf(), write the flag by rowid over the same
 * connection and announce the change. The favourite toggle then goes on to the stored title
 * patterns and to the other programmes they match. Failures end up in the status bar through
 * fail().
 */
#include "programmecard/MarkToggles.h"

#include "app/DatabaseCheck.h"
#include "app/ListingsChanges.h"
#include "platform/InputBox.h"
#include "platform/StatusSink.h"
#include "programmecard/Favourites.h"

namespace MarkToggles {

namespace {

void fail(const QString &where, const DbError &error)
{
    Status::error(1, QStringLiteral("*"), where + QStringLiteral(": ") + error.text());
}

/** The programme's row, or nullopt (a failure already reported) when there is none. */
std::optional<ProgrammeRecord> rowOf(const ProgrammeKey &key, const QString &where,
                                     std::optional<QSqlDatabase> *db)
{
    // The connection is handed back through `db` so that the caller writes over the one the row
    // was read from.
    DbError error;
    *db = Database::open(DbFile::Programmi, &error);
    if (!*db) {
        fail(where, error);
        return std::nullopt;
    }
    auto row = ProgrammeStore::find(**db, key, &error);
    // find() also gives nullopt without an error when no row has the key; the toggle then ends
    // without a message.
    if (!row && error.isError())
        fail(where, error);
    return row;
}

} // namespace

void toggle(const ProgrammeKey &key, MarkFlag flag)
{
    if (!DatabaseCheck::listingsReadyForChange())
        return;
    const QString where = flag == MarkFlag::Registra ? QStringLiteral("Label18_Click")
                                                     : QStringLiteral("Label8_Click");
    std::optional<QSqlDatabase> db;
    const auto row = rowOf(key, where, &db);
    if (!row)
        return;
    // The new state comes from the stored text, not from what the card shows: "1" gives false and
    // is written as "0", while "0", an empty text or null gives true and is written as "1".
    const bool on = !ProgrammeStore::isSet(ProgrammeStore::flagValue(*row, flag));
    DbError error;
    if (!ProgrammeStore::setFlag(*db, row->rowid, flag, on, &error)) {
        fail(where, error);
        return;
    }
    ListingsChanges::announceMarks(key);
}

void toggleFavourite(const ProgrammeKey &key, const QString &title)
{
    if (!DatabaseCheck::listingsReadyForChange())
        return;
    const QString where = QStringLiteral("Label7_Click");
    std::optional<QSqlDatabase> db;
    const auto row = rowOf(key, where, &db);
    if (!row)
        return;
    DbError error;

    // When the programme's own mark cannot be written, nothing else changes: no pattern is added
    // or removed.
    if (ProgrammeStore::isSet(row->marked)) {
        if (!ProgrammeStore::setFlag(*db, row->rowid, MarkFlag::Marked, false, &error)) {
            fail(where, error);
            return;
        }
        ListingsChanges::announceMarks(key);
        // The programme's own mark is already cleared and announced here, so a failure with
        // Preferiti is reported but does not bring it back.
        auto preferiti = Database::open(DbFile::Preferiti, &error);
        QStringList removed;
        if (!preferiti
            || !Favourites::takePatternsMatching(*preferiti, row->titolo.toString(), &removed,
                                                 &error))
            fail(where, error);
        else if (removed.isEmpty())
            Status::error(1, QStringLiteral("*"),
                          where + QStringLiteral(": nessun preferito corrisponde a \"")
                              + row->titolo.toString() + u'"');
        // Runs after a failure too, so that a pattern already listed in `removed` still has its
        // programmes unmarked.
        for (const QString &pattern : removed)
            Favourites::TOGLI_UN_PREFERITO(pattern);
        return;
    }

    const QString answer = inputBox(
        QStringLiteral("Inserisci il titolo del programma preferito, se ci sono riferimenti "
                       "all'episodio od altre cose cancellale dal titolo"),
        QStringLiteral("Inserimento di un Programma Preferito"), title);
    // A blank answer would become a pattern of wildcards that marks every programme.
    if (answer.trimmed().isEmpty())
        return;
    if (!ProgrammeStore::setFlag(*db, row->rowid, MarkFlag::Marked, true, &error)) {
        fail(where, error);
        return;
    }
    ListingsChanges::announceMarks(key);
    const QString stored = Favourites::storedAnswer(answer, title);
    auto preferiti = Database::open(DbFile::Preferiti, &error);
    if (!preferiti || !Favourites::addPattern(*preferiti, stored, &error))
        fail(where, error);
    // Also reached when the pattern could not be stored: the toggle goes on after reporting, and
    // the matching programmes are marked all the same.
    Favourites::METTI_UN_PREFERITO(stored);
}

} // namespace MarkToggles
