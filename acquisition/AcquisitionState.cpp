/*
 * Answers settings queries from the calling thread's own copy while a SettingsScope lives there,
 * and from Global otherwise. One thread-local pointer makes the choice; the scope sets and
 * restores it. The shared transfer state is separate from it.
 */
#include "acquisition/AcquisitionState.h"

#include "app/Global.h"

namespace Acquisition {

namespace {

thread_local DownloadSettings *t_settings = nullptr;

} // namespace

void reset()
{
    // Assigned member by member: the atomics make State non-assignable.
    State &s = state;
    s.InterrompiTesto = false;
    s.InterrompiCiclo = false;
    s.Closing = false;
    s.BytesFile = 0;
    s.BytesTotali = 0;
    s.InizioDownload = QDateTime();
    s.TransferTimeoutMs = DefaultTransferTimeoutMs;
    s.TransferDeadlineMs = DefaultTransferDeadlineMs;
    s.FileLimitBytes = DefaultFileLimitBytes;
    s.PageLimitBytes = DefaultPageLimitBytes;
    s.MemoryFileBytes = DefaultMemoryFileBytes;
}

DownloadSettings DownloadSettings::program()
{
    return {Global::Config, Global::LANG, Global::Versione, Global::AggiornamentoVerificato};
}

const ConfigRecord &settings()
{
    return t_settings ? t_settings->config : Global::Config;
}

const QString &lang(LangEntry entry)
{
    return t_settings ? t_settings->LANG[size_t(entry)] : Global::lang(entry);
}

float versione()
{
    return t_settings ? t_settings->Versione : Global::Versione;
}

bool versionChecked()
{
    return t_settings ? t_settings->AggiornamentoVerificato : Global::AggiornamentoVerificato;
}

// Within a scope this marks only the copy; Global stays unchanged until the flag is carried back.
void setVersionChecked()
{
    (t_settings ? t_settings->AggiornamentoVerificato : Global::AggiornamentoVerificato) = true;
}

SettingsScope::SettingsScope(const DownloadSettings &settings)
    : m_settings(settings)
    , m_previous(t_settings)
{
    t_settings = &m_settings;
}

SettingsScope::~SettingsScope()
{
    // Nested scopes must end in reverse order, on the thread that made them, or the pointer
    // outlives its copy.
    t_settings = m_previous;
}

} // namespace Acquisition
