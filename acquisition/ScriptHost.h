#pragma once

#include "app/Database.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

/**
 * What the page-script interpreter needs of the program around it. The download window and the
 * transfer layer implement these; tests, the benchmark and the fuzzer use the small
 * implementations below, so the interpreter runs without a window or a network.
 */

/** The fetchers of the page-script engine and the page splitter. */
class ScriptFetchers
{
public:
    virtual ~ScriptFetchers() = default;

    /** Deletes `fileName` and copies the resource at `url` into it; false when the fetch failed.
     *  Yields to the window system while it runs. */
    virtual bool SCARICA_PAGINA_WEB(const QString &url, const QString &fileName) = 0;
    /** A poster ("#TAKEPOSTER#"): as SCARICA_PAGINA_WEB, unless the download asks for no more
     *  posters. */
    virtual bool fetchPoster(const QString &url, const QString &fileName)
    {
        return SCARICA_PAGINA_WEB(url, fileName);
    }
    /** The text of a short resource; empty when nothing arrived. */
    virtual QString SCARICA_TESTO_WEB(const QString &url) = 0;
    /** Rewrites TempDir/html.txt into TempDir/html1.txt, one line per line-feed piece. */
    virtual void SPEZZA_RIGHE_PAGINA() = 0;
    /** The same from TempDir/FileWebB.txt into TempDir/FileWeb.txt. */
    virtual void SPEZZA_RIGHE_PAGINA_WEB() = 0;
};

/** The fields of the programme being assembled, with the check box of each (Check1 index). */
enum class RecordField {
    Code = 0,
    Hour = 1,
    Title = 2,
    Link = 3,
    Type = 4,
    UserComments = 5,
    Cover = 13
};

/** The programme record: the download window's fields TxtCode ... TxtCover and Check1. */
class ScriptRecord
{
public:
    virtual ~ScriptRecord() = default;

    virtual QString text(RecordField field) const = 0;
    virtual void setText(RecordField field, const QString &text) = 0;
    /** Taken: the check box ticked with a green caption; not taken: unticked and black. */
    virtual bool isTaken(RecordField field) const = 0;
    virtual void setTaken(RecordField field, bool taken) = 0;

    static constexpr RecordField allFields[]
        = {RecordField::Code, RecordField::Hour,         RecordField::Title, RecordField::Link,
           RecordField::Type, RecordField::UserComments, RecordField::Cover};
};

/** Shows a fetched poster (the download window's ImgCover). */
class CoverLoader
{
public:
    virtual ~CoverLoader() = default;
    /** Loads the picture file and shows it; false (the old picture stays) when it is not one. */
    virtual bool loadCover(const QString &path) = 0;
};

/** One Programmi row as "#SAVEDATA#" assembles it. */
struct ScriptRow
{
    QString Titolo;
    QString ORA;
    QString link;
    QString Type;
    QString Descrizione;
    QString Immagine;
    QString Data; ///< the day key yyyymmdd as text; the column makes it a number
    qint16 Numerazione = 0;
    QString Palinsesto; ///< trimmed channel name

    bool operator==(const ScriptRow &) const = default;
};

/** Receives the rows of one script run. */
class ScriptRowSink
{
public:
    virtual ~ScriptRowSink() = default;
    virtual void beginRun() {}
    virtual void addRow(const ScriptRow &row) = 0;
    /** The run is over (completed, cancelled or ended by a limit): keep what it saved. */
    virtual void endRun() {}
};

/** The programme-type words of Importa, read at most once per run. */
using ImportaWordsFn = std::function<bool(QStringList *words, DbError *error)>;

struct ScriptHost
{
    ScriptFetchers *fetchers = nullptr;
    ScriptRecord *record = nullptr;
    ScriptRowSink *rows = nullptr;
    CoverLoader *covers = nullptr;
    ImportaWordsFn importaWords; ///< empty: ImportaTable::words
};

/** The record's fields as plain values, for the unattended runs, tests and the fuzzer. */
class HeadlessScriptRecord : public ScriptRecord
{
public:
    QString text(RecordField field) const override;
    void setText(RecordField field, const QString &text) override;
    bool isTaken(RecordField field) const override;
    void setTaken(RecordField field, bool taken) override;

private:
    static int index(RecordField field);

    QString m_texts[7];
    bool m_taken[7] = {};
};

/** Keeps the last picture loaded, as ImgCover does. */
class HeadlessCoverLoader : public CoverLoader
{
public:
    bool loadCover(const QString &path) override;
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};

/**
 * Writes the rows of one run into Programmi: kept in memory while the run goes, then written in
 * one transaction through one prepared statement when it ends, so a run never holds the
 * database open across the page fetches of its commands. A failure puts "number description"
 * into panel 3 of the main window's status bar; rows that could not be written are lost, the
 * others stay.
 */
class ProgrammiWriter : public ScriptRowSink
{
public:
    void beginRun() override { m_rows.clear(); }
    void addRow(const ScriptRow &row) override { m_rows.push_back(row); }
    void endRun() override;

    /** Rows written by the last endRun(). */
    int written() const { return m_written; }
    /** The first failure of the listings file itself in this writer's runs (a full disk, a
     *  damaged file); a refused row is not one. */
    const DbError &storeError() const { return m_storeError; }

private:
    std::vector<ScriptRow> m_rows;
    int m_written = 0;
    DbError m_storeError;
};
