#pragma once

#include "app/Views.h"

/**
 * The download window as the other subsystems reach it. A download asked for while one runs
 * starts nothing: the window only comes to the front.
 */
class DownloadViewImpl : public DownloadView
{
public:
    void downloadSchedules() override;
    void downloadHighlights() override;
    void downloadChannelFiles() override;
    bool isRunning() const override;
};

namespace Acquisition {

/** Registers the download window with Views (once, for the whole run). */
void registerViews();

/** The unattended download: the download window, the walk and the post-import processing,
 *  without the main window. Returns when it is all over. */
void runUnattended();

} // namespace Acquisition
