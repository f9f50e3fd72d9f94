#pragma once

#include "app/Database.h"

#include <QString>

#include <optional>
#include <vector>

/** One listed text of a title table and the stored row it stands for. */
struct TitleEntry
{
    qint64 rowid = 0;
    QString titolo;

    bool operator==(const TitleEntry &) const = default;
};

/**
 * A table of one text column as the watch-list and favourites windows edit it: Monitor in
 * database/monitor.cfg (watched words and titles) or Preferiti in database/Preferiti.cfg
 * (favourite title patterns). The tables have no key of their own, so an entry is selected,
 * changed and deleted by its row, never found again by its text: a text that reads as a pattern
 * ("L*ispettore", "Tg?") touches no other entry.
 */
class TitleList
{
public:
    explicit TitleList(DbFile file);

    DbFile file() const { return m_file; }

    /** Whether a text can be stored: not empty, and not blanks alone. */
    static bool acceptable(const QString &text);

    /**
     * The entries with a text, in alphabetical order (case and accents ignored, equal keys in
     * row order). Equal texts are listed once, by their first row.
     */
    bool load(std::vector<TitleEntry> *entries, DbError *error) const;

    /** The text of one row; nullopt when the row is gone (no error) or the read failed. */
    std::optional<QString> text(qint64 rowid, DbError *error) const;

    /** Adds an entry with the text as typed; refuses a text that is not acceptable(). */
    bool add(const QString &text, qint64 *rowid, DbError *error) const;
    /** Changes the text of one row; refuses a text that is not acceptable(). */
    bool change(qint64 rowid, const QString &text, DbError *error) const;
    /** Deletes one row and nothing else. */
    bool remove(qint64 rowid, DbError *error) const;

    /** The failure of add() and change() for a text that is not acceptable(). */
    static DbError emptyEntry();

private:
    std::optional<QSqlDatabase> open(DbError *error) const;
    /** The connection for storing `text`; nullopt when the text is refused or the file fails. */
    std::optional<QSqlDatabase> openToStore(const QString &text, DbError *error) const;
    QString table() const;

    DbFile m_file;
};
