/*
 * Runs each subsystem's registration in one call, which main() makes before the start procedure
 * can ask for a view.
 */
#include "orvanel/ProgramWindows.h"

#include "acquisition/DownloadViewImpl.h"
#include "app/ui/HelpWindow.h"
#include "cards/CardsViewImpl.h"
#include "daygrid/DayGrid.h"
#include "programmecard/ProgrammeCard.h"
#include "programmecard/WatchLists.h"

void registerProgramWindows()
{
    Cards::registerViews();
    registerDayGrid();
    registerProgrammeCard();
    registerWatchLists();
    Acquisition::registerViews();
    HelpWindow::registerViewer();
}
