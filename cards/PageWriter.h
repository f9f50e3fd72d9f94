#pragma once

#include "app/ConfigRecord.h"
#include "app/Progress.h"
#include "cards/CardRecord.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
struct DbError;

/** What differs between the page writers of the day card, the search and the report. */
struct WriterParams
{
    QString templateFolder;                       ///< "\\htmlcards\\" ...
    QString ConfigRecord::*configField = nullptr; ///< where the chosen template name is kept
    bool logoInHead = false;                      ///< _LOGO_TV_ in the head (day card)
    bool prTvInDescription = false;               ///< _PR_TV_ in the description part (report)
    int cap = 200;                                ///< programmes per page
    QString capMessage;                           ///< shown once when a page is full; empty: none
    QString waitCaption;                          ///< wait window and hourglass; empty: neither
    QString pass1Text;                            ///< progress text before the count of pass 1
    bool clearPanelAtStart = false;               ///< panel 1 of the main status bar emptied first
    bool markNoProgrammes = true;                 ///< "*" in panel 1 when the query finds none
    QString marker;                               ///< panel 1 marker of other failures; empty: none
    QString pageFile;                             ///< "\\temp.htm" ...

    static WriterParams dayCard();
    static WriterParams search();
    static WriterParams report();

    /** The same writer for a page written again because the listings changed: no message, and
     *  the status bar left as it is (it may tell how a download ended). */
    WriterParams quiet() const;
};

/**
 * The page writer shared by the card pages: it reads the chosen template, runs the writer's query,
 * fills the head, one row part per programme (at most the cap) and the description parts of
 * those that have one, and writes the page in Windows-1252 into the program folder. Showing the
 * page is the caller's. Failures are reported as the status-bar convention says and the writing
 * goes on; a failed query lists nothing, never another query's programmes.
 */
class PageWriter
{
public:
    /** Opens the writer's query on the listings database; false (and `error`) on failure. */
    using QueryOpener
        = std::function<bool(const QSqlDatabase &db, QSqlQuery *query, DbError *error)>;
    /** Reads the page's programmes in their order, at most `limit`; false (and `error`) on
     *  failure. */
    using RecordReader = std::function<bool(const QSqlDatabase &db, int limit,
                                            std::vector<CardRecord> *records, DbError *error)>;

    struct Run
    {
        QDate currentDate; ///< the main window's current date (head's _TV_TODAY_)
        /** A query whose rows are the page's programmes in their order. */
        QueryOpener openQuery;
        /** Or the programmes read and ordered by code; used when set. */
        RecordReader readRecords;
        /** The head's title when the query finds nothing (the first programme names it). */
        QString titleWithoutRecords;
        /** The day card's logo file from the first programme; may report its own failure. */
        std::function<QString(const CardRecord &first)> logo;
    };

    struct Result
    {
        bool skipped = false; ///< the same page was still being written: nothing done
        int records = 0;      ///< programmes the query gave, up to the cap
        bool capReached = false;
        bool queryFailed = false;
        bool written = false; ///< the page file holds this page
        QString pagePath;
        QString html; ///< the page's text, to show it when the file is not written
    };

    /** `progress` shows the writer's caption and counts (Progress::report() for the search and
     *  the report); nullptr writes without showing anything and without yielding. */
    explicit PageWriter(WriterParams params, ProgressReport *progress = nullptr);

    /**
     * The start of every run: an empty template name shows "Non e' stata selezionata nessuna
     * Scheda HTML!" and returns false, changing nothing. Otherwise (day card) panel 1 is
     * emptied, the name is kept in the configuration field, and the run may go on.
     */
    bool start(const QString &templateName);
    /** The rest of the run, for the name given to start(). */
    Result write(const Run &run);

    /** A page of the cards' look that says one thing, with a line of advice under it. */
    static QString noticePage(const QString &heading, const QString &advice);

    const WriterParams &params() const { return m_params; }

private:
    void fail(const QString &where, const QString &text);

    WriterParams m_params;
    ProgressReport *m_progress;
    QString m_templateName;
};
