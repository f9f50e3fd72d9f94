/*
 * Passes requests for the watch-list and favourites windows on to the windows themselves, looked
 * up in WindowRegistry at each call. Views holds one service object for them between
 * registerWatchLists() and unregisterWatchLists().
 */
#include "programmecard/WatchLists.h"

#include "platform/ui/WindowRegistry.h"
#include "programmecard/FrmMonitor.h"
#include "programmecard/FrmPreferiti.h"

namespace {

WatchListsService &service()
{
    static WatchListsService s;
    return s;
}

} // namespace

bool WatchListsService::searchWatchList()
{
    // Loaded without being shown: the load reads the list, no activation runs.
    FrmMonitor *monitor = WindowRegistry::get<FrmMonitor>();
    // Without a window the answer is false, the same as when search() returns false.
    return monitor && monitor->search();
}

void WatchListsService::showWatchList()
{
    if (FrmMonitor *monitor = WindowRegistry::get<FrmMonitor>())
        monitor->showInFront();
}

void WatchListsService::showFavourites()
{
    if (FrmPreferiti *favourites = WindowRegistry::get<FrmPreferiti>())
        favourites->showInFront();
}

void registerWatchLists()
{
    Views::setWatchLists(&service());
}

void unregisterWatchLists()
{
    Views::release(&service());
}
