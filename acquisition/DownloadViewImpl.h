#pragma once

#include "app/Views.h"

#include <QList>
#include <QObject>

#include <memory>

/**
 * The download window as the other subsystems reach it: each command shows the download window
 * and starts a request of the download service. A download asked for while one runs starts
 * nothing: the window only comes to the front.
 *
 * It also carries what the other windows do when the service reports: the processing window
 * comes and goes, the highlights window shows the arrival and the end of new pages, the main
 * window's status bar says that a download runs and tells how the walk ended, and the download
 * window goes once the highlights are there.
 */
class DownloadViewImpl : public DownloadView
{
public:
    DownloadViewImpl();
    ~DownloadViewImpl() override;

    void downloadSchedules() override;
    void downloadHighlights() override;
    void downloadChannelFiles() override;
    bool isRunning() const override;
    /** The schedules, then the highlights, as one request. */
    bool download() override;

private:
    std::unique_ptr<QObject> m_followers;
};

namespace Acquisition {

/** Registers the download window with Views (once, for the whole run). */
void registerViews();

/** The unattended download: the download window, the walk and the post-import processing,
 *  without the main window. Runs the window thread's event loop and returns when it is all
 *  over: 0 when the download is complete ("Importazione Completata."), 1 otherwise (stopped,
 *  failed, or days that did not come). */
int runUnattended();

} // namespace Acquisition
