#include "acquisition/DownloadViewImpl.h"

#include "acquisition/FrmDownload.h"
#include "platform/ui/WindowRegistry.h"

#include <QPointer>

namespace {

/** The download window in front; null when it cannot be made or while it runs a download (a
 *  second one asked for meanwhile starts nothing). */
QPointer<FrmDownload> idleWindowInFront()
{
    QPointer<FrmDownload> window = WindowRegistry::get<FrmDownload>();
    if (!window)
        return nullptr;
    window->showInFront();
    return window->isRunning() ? nullptr : window;
}

} // namespace

void DownloadViewImpl::downloadSchedules()
{
    if (QPointer<FrmDownload> window = idleWindowInFront())
        window->CICLO_TELEVISIONI();
}

void DownloadViewImpl::downloadHighlights()
{
    QPointer<FrmDownload> window = idleWindowInFront();
    // A walk that ended leaves nothing to read in the download window: it goes. A failure
    // stays on screen with its label.
    if (window && window->SCARICA_HIGH() == FileListSync::Outcome::Completed && window)
        WindowRegistry::unload<FrmDownload>();
}

void DownloadViewImpl::downloadChannelFiles()
{
    if (QPointer<FrmDownload> window = idleWindowInFront())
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
}

void runUnattended()
{
    DownloadViewImpl().downloadSchedules();
}

} // namespace Acquisition
