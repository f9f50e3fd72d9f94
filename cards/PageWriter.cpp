/*
 * Writes the day card, search and report pages with one shared run, steered by a WriterParams
 * preset. start() must succeed first: it stores the template name that write() turns into a path.
 * write() loads the template, reads the programmes, then fills the head, the rows and the
 * descriptions before saving. Failures along the way are reported and the run goes on with what it
 * has, so a page is still produced. The busy flags belong to page files, not to writer objects.
 */
#include "cards/PageWriter.h"

#include "app/Database.h"
#include "app/DayKey.h"
#include "app/Global.h"
#include "cards/CardPage.h"
#include "cards/CardTemplate.h"
#include "cards/HtmlText.h"
#include "platform/AppPaths.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/Yield.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <map>
#include <vector>

namespace {

const QString kReportCapMessage = QStringLiteral(
    "Limite di informazioni (500) in una pagina raggiunto, diminuire il tempo tra inizio e fine "
    "report");
// A search has no hours to narrow: its words do.
const QString kSearchCapMessage = QStringLiteral(
    "Limite di informazioni (500) in una pagina raggiunto, usa parole piu' precise per "
    "restringere la ricerca");

/** Whether each page file is being written: a writer that yields must not be entered again for
 *  its page. */
bool &pageBusy(const QString &pageFile)
{
    // A first lookup adds the entry as false. Map entries do not move when others are added, so
    // the returned reference stays valid while another page starts. Two writers of the same page
    // file exclude each other; writers of different pages do not.
    static std::map<QString, bool> busy;
    return busy[pageFile];
}

/** The rows of a query whose rows are the page's programmes, at most `limit`. */
bool readQuery(const PageWriter::QueryOpener &open, const QSqlDatabase &db, int limit,
               std::vector<CardRecord> *records, DbError *error)
{
    QSqlQuery query;
    if (!open || !open(db, &query, error))
        return false;
    // The size is tested before next(), so no row is fetched beyond the limit.
    while (int(records->size()) < limit && query.next())
        records->push_back(CardRecord::fromQuery(query));
    // Frees the result set, and any lock the driver holds for it, before the page is built.
    query.finish();
    return true;
}

} // namespace

// The only preset with a marker, so only here does fail() reach the status bar. It has no cap
// message either: a day with more than 200 programmes is cut without a word.
WriterParams WriterParams::dayCard()
{
    WriterParams p;
    p.templateFolder = QStringLiteral("\\htmlcards\\");
    // A pointer to a member, not a value: start() applies it to Global::Config to store the
    // template name in this preset's own field.
    p.configField = &ConfigRecord::CARD;
    p.logoInHead = true;
    p.cap = 200;
    p.clearPanelAtStart = true;
    p.marker = QStringLiteral("N");
    p.pageFile = QStringLiteral("\\temp.htm");
    return p;
}

WriterParams WriterParams::search()
{
    WriterParams p;
    p.templateFolder = QStringLiteral("\\htmlricerche\\");
    p.configField = &ConfigRecord::HTMLRicerche;
    p.cap = 500;
    p.capMessage = kSearchCapMessage;
    p.waitCaption = QStringLiteral("Ricerca - Attendere...");
    p.pass1Text = QStringLiteral("Programmi Trovati : ");
    p.pageFile = QStringLiteral("\\tempricerche.htm");
    return p;
}

WriterParams WriterParams::report()
{
    WriterParams p;
    p.templateFolder = QStringLiteral("\\htmlreport\\");
    p.configField = &ConfigRecord::HTMLReport;
    p.prTvInDescription = true;
    p.cap = 500;
    p.capMessage = kReportCapMessage;
    p.waitCaption = QStringLiteral("Creazione Report - Attendere...");
    p.pass1Text = QStringLiteral("Programmi nel report : ");
    p.pageFile = QStringLiteral("\\tempreport.htm");
    return p;
}

// Works on a copy, so the original keeps its messages. The cap still applies, and capReached is
// still reported in the result.
WriterParams WriterParams::quiet() const
{
    WriterParams p = *this;
    p.capMessage.clear();
    p.clearPanelAtStart = false;
    p.markNoProgrammes = false;
    return p;
}

PageWriter::PageWriter(WriterParams params, ProgressReport *progress)
    : m_params(std::move(params))
    , m_progress(progress)
{}

bool PageWriter::start(const QString &templateName)
{
    if (templateName.isEmpty()) {
        msgBox(QStringLiteral("Non e' stata selezionata nessuna Scheda HTML!"));
        return false;
    }
    if (m_params.clearPanelAtStart)
        Status::setPanel(1, QString());
    // Without a configuration field the name is kept only in this writer.
    if (m_params.configField)
        Global::Config.*m_params.configField = templateName;
    m_templateName = templateName;
    return true;
}

void PageWriter::fail(const QString &where, const QString &text)
{
    qCWarning(lcCards).noquote()
        << QStringLiteral("%1 (%2): %3").arg(where, m_params.pageFile, text);
    if (!m_params.marker.isEmpty())
        Status::error(1, m_params.marker, where);
}

PageWriter::Result PageWriter::write(const Run &run)
{
    Result result;
    result.pagePath = AppPaths::path(m_params.pageFile);
    const ReentryGuard guard(pageBusy(m_params.pageFile));
    if (!guard.entered()) {
        result.skipped = true;
        return result;
    }

    CardTemplate parts;
    const QString templatePath = AppPaths::path(m_params.templateFolder + m_templateName);
    // A missing template is only logged, while one that cannot be read goes through fail(); in
    // both cases the run continues.
    if (QFileInfo(templatePath).isFile()) {
        QString error;
        if (!CardTemplate::readFile(templatePath, &parts, &error))
            fail(QStringLiteral("lettura della scheda"), error);
    } else {
        qCWarning(lcCards).noquote()
            << QStringLiteral("scheda %1 assente: pagina vuota").arg(templatePath);
    }
    CardPage page(parts, {m_params.logoInHead, m_params.prTvInDescription});
    const QString today = DayKey::display(DayKey::text(run.currentDate));

    DbError error;
    const auto db = Database::open(DbFile::Programmi, &error);
    if (!db) {
        fail(QStringLiteral("apertura dei programmi"), error.text());
        result.queryFailed = true;
    }
    if (m_progress)
        m_progress->begin(m_params.waitCaption);

    // One more than the cap tells that the page is full.
    std::vector<CardRecord> records;
    if (db) {
        // With a cap of 500, up to 501 programmes are asked for. The last is never shown; its
        // presence alone proves that there were more.
        const int limit = m_params.cap + 1;
        const bool read = run.readRecords ? run.readRecords(*db, limit, &records, &error)
                                          : readQuery(run.openQuery, *db, limit, &records, &error);
        if (!read) {
            fail(QStringLiteral("ricerca dei programmi"), error.text());
            result.queryFailed = true;
            // A read that fails halfway may have left rows behind; without this they would be
            // listed and the first would name the head.
            records.clear();
        }
    }

    // Head: its channel and (day card) its logo come from the first programme.
    if (!records.empty()) {
        const CardRecord &first = records.front();
        const QString logo = m_params.logoInHead && run.logo ? run.logo(first) : QString();
        page.fillHead(first.palinsesto, today, logo);
    } else {
        // A failed query is not "no programmes": the test keeps this "*" from covering the marker
        // that fail() may have just set.
        if (!result.queryFailed && m_params.markNoProgrammes)
            Status::error(1, QStringLiteral("*"), QStringLiteral("nessun programma"));
        page.fillHead(run.titleWithoutRecords, today);
    }

    // Pass 1, the rows: at most the cap; programmes without a day count but show nothing.
    for (const CardRecord &record : records) {
        // Tested before the record is used, so exactly 500 programmes under a cap of 500 give no
        // message, and the 501st sets capReached and ends the loop.
        if (result.records == m_params.cap) {
            result.capReached = true;
            if (!m_params.capMessage.isEmpty())
                msgBox(m_params.capMessage);
            break;
        }
        if (record.hasData)
            page.appendRow(record);
        // Counted even without a day, so such a programme uses up a place under the cap.
        ++result.records;
        if (m_progress)
            m_progress->count(m_params.pass1Text + QString::number(result.records));
    }
    // Drops the extra programme read to detect a full page; otherwise pass 2 would add a
    // description that has no row.
    records.resize(size_t(result.records));

    // Pass 2, the descriptions of the same programmes.
    const QString total = QString::number(result.records);
    int i = 0;
    for (const CardRecord &record : records) {
        if (record.hasData && !record.descrizione.isEmpty()) {
            if (m_progress)
                m_progress->count(QStringLiteral("Creazione Link : ") + QString::number(i) + u'/'
                                  + total);
            page.appendDescription(record);
        }
        // Moves on for programmes without a description too, so the text shows the place in the
        // list, counted from 0: of three programmes where the second has none, it shows 0/3 and
        // 2/3.
        ++i;
    }

    // A page of the moment, rewritten at every run: no need to wait for the disk.
    QFile file(result.pagePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QByteArray bytes = page.bytes();
        // Both must hold: all bytes accepted and the buffer flushed. A short write counts as a
        // failure, and the caller then gets the text in `html`.
        result.written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
    }
    if (!result.written) {
        fail(QStringLiteral("scrittura della pagina"), file.errorString());
        result.html = page.text();
    }

    // Reached by every run that called begin(), as nothing after that returns early; a new early
    // return would leave the progress report open.
    if (m_progress)
        m_progress->end();
    return result;
}

// Both texts go into one arg() call, which replaces the markers in a single pass: a "%2" inside
// the heading stays plain text. The heading appears twice, as title and as banner.
QString PageWriter::noticePage(const QString &heading, const QString &advice)
{
    return QStringLiteral(
               "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=windows-1252\"><title>%1</title></head>"
               "<body style=\"font-family: 'DejaVu Sans', Tahoma, sans-serif; font-size: 10pt\">"
               "<table width=\"100%\" cellpadding=\"10\" bgcolor=\"#0b3d91\"><tr><td>"
               "<span style=\"color: #ffffff; font-size: 15pt; font-weight: bold\">"
               "%1</span></td></tr></table>"
               "<p>%2</p></body></html>")
        .arg(HtmlText::escape(heading), HtmlText::escape(advice));
}
