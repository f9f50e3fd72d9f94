#include "acquisition/AcquisitionState.h"

#include "app/Global.h"

namespace Acquisition {

namespace {

thread_local const ConfigRecord *t_settings = nullptr;

} // namespace

void reset()
{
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

const ConfigRecord &settings()
{
    return t_settings ? *t_settings : Global::Config;
}

SettingsScope::SettingsScope(const ConfigRecord &settings)
    : m_settings(settings)
    , m_previous(t_settings)
{
    t_settings = &m_settings;
}

SettingsScope::~SettingsScope()
{
    t_settings = m_previous;
}

} // namespace Acquisition
