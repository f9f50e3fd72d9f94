#include "acquisition/DownloadViewImpl.h"

#include "acquisition/FrmDownload.h"
#include "acquisition/ScriptDays.h"
#include "platform/ui/WindowRegistry.h"

#include <QPointer>

void DownloadViewImpl::downloadSchedules()
{
    QPointer<FrmDownload> window = WindowRegistry::get<FrmDownload>();
    if (!window)
        return;
    window->showInFront();
    if (!window->isRunning())
        window->CICLO_TELEVISIONI();
}

void DownloadViewImpl::downloadHighlights()
{
    QPointer<FrmDownload> window = WindowRegistry::get<FrmDownload>();
    if (!window)
        return;
    window->showInFront();
    if (window->isRunning())
        return;
    // A walk that ended leaves nothing to read in the download window: it goes. A failure
    // stays on screen with its label.
    if (window->SCARICA_HIGH() == FileListSync::Outcome::Completed && window)
        WindowRegistry::unload<FrmDownload>();
}

void DownloadViewImpl::downloadChannelFiles()
{
    QPointer<FrmDownload> window = WindowRegistry::get<FrmDownload>();
    if (!window)
        return;
    window->showInFront();
    if (!window->isRunning())
        window->SCARICA_PALINSESTI();
}

bool DownloadViewImpl::isRunning() const
{
    const FrmDownload *window = WindowRegistry::ifLoaded<FrmDownload>();
    return window && window->isRunning();
}

namespace Acquisition {

void registerViews()
{
    static DownloadViewImpl view;
    Views::setDownload(&view);
    installScriptRunner();
}

void runUnattended()
{
    installScriptRunner();
    DownloadViewImpl().downloadSchedules();
}

} // namespace Acquisition
