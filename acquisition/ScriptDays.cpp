#include "acquisition/ScriptDays.h"

#include "acquisition/PageSplit.h"
#include "acquisition/ScriptHost.h"
#include "acquisition/ScriptRunner.h"
#include "acquisition/ScriptsTV.h"
#include "acquisition/UrlFetch.h"

namespace Acquisition {

namespace {

/** The page and text fetchers of the engine over the download's URL fetch. */
class DownloadFetchers : public ScriptFetchers
{
public:
    DownloadFetchers(UrlFetch *fetch, const std::atomic<bool> *stop)
        : m_fetch(fetch)
        , m_stop(stop)
    {}
    bool SCARICA_PAGINA_WEB(const QString &url, const QString &fileName) override
    {
        if (!m_fetch)
            return false;
        if (m_fetch->SCARICA_PAGINA_WEB(url, fileName))
            return true;
        // Once more at once, unless the stop button was pressed meanwhile.
        return !(m_stop && *m_stop) && m_fetch->SCARICA_PAGINA_WEB(url, fileName);
    }
    QString SCARICA_TESTO_WEB(const QString &url) override
    {
        if (!m_fetch)
            return {};
        m_fetch->SCARICA_TESTO_WEB(url);
        return m_fetch->TestoWeb;
    }
    void SPEZZA_RIGHE_PAGINA() override { PageSplit::SPEZZA_RIGHE_PAGINA(); }
    void SPEZZA_RIGHE_PAGINA_WEB() override { PageSplit::SPEZZA_RIGHE_PAGINA_WEB(); }

private:
    UrlFetch *m_fetch;
    const std::atomic<bool> *m_stop;
};

} // namespace

void runScriptDay(const ScriptDay &day)
{
    DownloadFetchers fetchers(day.fetch, day.stop);
    HeadlessScriptRecord ownRecord;
    HeadlessCoverLoader covers;
    ProgrammiWriter rows;
    const ScriptHost host{&fetchers, day.record ? day.record : &ownRecord, &rows, &covers, {}};
    const ScriptRun run{.FileScript = day.fileScript,
                        .GiornoImport = day.day,
                        .PalinsestoImport = day.channel,
                        .host = host};
    const ScriptRunner::Result result = ScriptRunner().runDay(run);
    if (day.storeError && rows.storeError().isError())
        *day.storeError = rows.storeError();
    if (day.failed)
        *day.failed = result.outcome != ScriptRunner::Outcome::Completed;
    if (day.scriptFault)
        *day.scriptFault = result.scriptFault;
}

} // namespace Acquisition
