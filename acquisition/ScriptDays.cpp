/*
 * Runs the page script of one channel and day and hands the outcome back through the pointers in
 * ScriptDay. runScriptDay builds the host the script works against: fetchers over the download's
 * URL fetch, a record, a cover loader and a row writer. DownloadFetchers adds a second try to page
 * fetches and keeps the count of failed posters in a PosterBudget that belongs to the caller, so
 * it can carry over from one run to the next.
 */
#include "acquisition/ScriptDays.h"

#include "acquisition/PageSplit.h"
#include "acquisition/ScriptHost.h"
#include "acquisition/ScriptRunner.h"
#include "acquisition/ScriptsTV.h"
#include "acquisition/UrlFetch.h"
#include "platform/Logging.h"

#include <QFile>

namespace Acquisition {

namespace {

/** The page and text fetchers of the engine over the download's URL fetch. */
class DownloadFetchers : public ScriptFetchers
{
public:
    DownloadFetchers(UrlFetch *fetch, const std::atomic<bool> *stop, PosterBudget *posters)
        : m_fetch(fetch)
        , m_stop(stop)
        , m_posters(posters)
    {}
    bool SCARICA_PAGINA_WEB(const QString &url, const QString &fileName) override
    {
        // Without a URL fetch every page counts as failed, and a poster fetch that gets this far
        // fails with it.
        if (!m_fetch)
            return false;
        if (m_fetch->SCARICA_PAGINA_WEB(url, fileName))
            return true;
        // Once more at once, unless the stop button was pressed meanwhile.
        return !(m_stop && *m_stop) && m_fetch->SCARICA_PAGINA_WEB(url, fileName);
    }
    bool fetchPoster(const QString &url, const QString &fileName) override
    {
        if (m_posters && m_posters->exhausted()) {
            // The old picture must not pass for this programme's.
            QFile::remove(fileName);
            return false;
        }
        // A poster costs one failure only after both tries failed. The count is compared for
        // equality, so the warning is logged once, when it reaches MaxFailures.
        if (SCARICA_PAGINA_WEB(url, fileName))
            return true;
        // A stop left out the second try: that failure says nothing about the server.
        if (m_posters && !(m_stop && *m_stop) && ++m_posters->failures == PosterBudget::MaxFailures)
            qCWarning(lcAcquisition).noquote()
                << QStringLiteral("locandine: %1 non sono arrivate (l'ultima: %2), le altre del "
                                  "download non vengono richieste")
                       .arg(PosterBudget::MaxFailures)
                       .arg(Logging::printable(url));
        return false;
    }
    QString SCARICA_TESTO_WEB(const QString &url) override
    {
        if (!m_fetch)
            return {};
        // The call leaves its text in TestoWeb, which is returned whatever the outcome of the
        // fetch.
        m_fetch->SCARICA_TESTO_WEB(url);
        return m_fetch->TestoWeb;
    }
    void SPEZZA_RIGHE_PAGINA() override { PageSplit::SPEZZA_RIGHE_PAGINA(); }
    void SPEZZA_RIGHE_PAGINA_WEB() override { PageSplit::SPEZZA_RIGHE_PAGINA_WEB(); }

private:
    UrlFetch *m_fetch;
    const std::atomic<bool> *m_stop;
    PosterBudget *m_posters;
};

} // namespace

void runScriptDay(const ScriptDay &day)
{
    // The host keeps pointers to these local objects, so they must stay alive until runDay
    // returns. When the caller passes no record, the run uses a local one that is dropped
    // afterwards.
    DownloadFetchers fetchers(day.fetch, day.stop, day.posters);
    HeadlessScriptRecord ownRecord;
    HeadlessCoverLoader covers;
    ProgrammiWriter rows;
    const ScriptHost host{&fetchers, day.record ? day.record : &ownRecord, &rows, &covers, {}};
    const ScriptRun run{.FileScript = day.fileScript,
                        .GiornoImport = day.day,
                        .PalinsestoImport = day.channel,
                        .host = host};
    const ScriptRunner::Result result = ScriptRunner().runDay(run);
    // Written only on an error, so a caller that reuses one DbError over several days keeps an
    // earlier failure; failed and scriptFault are overwritten by each run.
    if (day.storeError && rows.storeError().isError())
        *day.storeError = rows.storeError();
    if (day.failed)
        *day.failed = result.outcome != ScriptRunner::Outcome::Completed;
    if (day.scriptFault)
        *day.scriptFault = result.scriptFault;
}

} // namespace Acquisition
