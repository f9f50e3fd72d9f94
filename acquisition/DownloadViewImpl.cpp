#include "acquisition/DownloadViewImpl.h"

#include "acquisition/FrmDownload.h"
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

void DownloadViewImpl::downloadHighlights() {}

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
