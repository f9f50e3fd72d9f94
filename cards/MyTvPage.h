#pragma once

#include "cards/CardRecord.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <vector>

class ProgressReport;

/**
 * A MyTV template: one HTML text with numbered placeholders for 31 days from a start date and,
 * per day, a number of programme slots that the template declares in a marker such as
 * "<!--LINES:6-->":
 *
 *  - `_DATA_INIZIO_`: the start date, dd/mm/yyyy;
 *  - `_TDAY_d_`, `_NDAY_d_`: the date and the weekday name of day d (1 to 31);
 *  - `_TV_ID_d_n_`, `_TV_HOUR_DAY_d_n_`, `_PR_TITLE_DAY_d_n_`, `_TV_TV_DAY_d_n_`: the click id,
 *    start time, title and channel of the n-th marked programme of day d, in order of start time.
 *
 * Numbers are decimal without leading zeros, each closed by "_". Slots up to 100 that no
 * programme fills are emptied, except the ids; any other placeholder text stays as it is.
 *
 * The text is cut into literal pieces and placeholders once, so filling it is a single pass and
 * a title that holds placeholder text reaches the page as it is. Values are escaped as HTML text;
 * the character references that the listings carry ("&egrave;") show as their characters, as in
 * the other card pages.
 */
class MyTvTemplate
{
public:
    static constexpr int Days = 31;
    static constexpr int CleanedSlots = 100;

    explicit MyTvTemplate(QString text);

    /** The slot count of the marker: the number between the first ":" from "<!--LINES:" on
     *  (the first ":" of the text without the marker) and the next "-", to the nearest whole
     *  number; 0 when that is no number. */
    static int linesOf(const QString &text);
    int lines() const { return m_lines; }

    /** The page: `days[d - 1]` holds the marked programmes of day d in slot order. */
    QString fill(const QDate &start, const std::vector<std::vector<CardRecord>> &days,
                 const QLocale &locale) const;

private:
    enum class Kind { Literal, Start, Date, Weekday, Id, Hour, Title, Channel };
    struct Piece
    {
        Kind kind = Kind::Literal;
        QString text; ///< the literal, or the placeholder as written
        int day = 0;
        int slot = 0;
    };

    static qsizetype match(QStringView text, qsizetype at, Piece *piece);

    int m_lines = 0;
    std::vector<Piece> m_pieces;
};

/**
 * The MyTV page writer: the programmes marked as favourite, to watch or to record over 31 days
 * from a start date, laid out by the template chosen in the MyTV window, written in Windows-1252
 * to "tempmytv.htm". It shows the overflow warning once per page when a day has more marked
 * programmes than the template's slots, and the 500-row message after every 500 rows of one day
 * (each row is still placed); progress goes to the wait window.
 */
class MyTvWriter
{
public:
    struct Result
    {
        bool skipped = false; ///< a page was still being written: nothing done
        int rows = 0;         ///< marked programmes placed
        int lines = 0;        ///< the template's slot count
        bool queryFailed = false;
        bool written = false;
        QString pagePath;
        QString html; ///< the page's text, to show it when the file is not written
    };

    explicit MyTvWriter(ProgressReport *progress = nullptr);

    /** An empty template name shows "Non e' stata selezionata nessuna Scheda MyTV!" and returns
     *  false; otherwise the name is kept in HTMLmytv and the page may be written. */
    bool start(const QString &templateName);
    /** The page for 31 days from `startDate`, weekday names in `locale`. */
    Result write(const QDate &startDate, const QLocale &locale);
    /** Off: a page written again because the listings changed says nothing it said before. */
    void setMessagesShown(bool shown) { m_messagesShown = shown; }

    static constexpr int RowLimit = 500;

private:
    ProgressReport *m_progress;
    QString m_templateName;
    bool m_messagesShown = true;
};
