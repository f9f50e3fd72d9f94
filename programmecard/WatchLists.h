#pragma once

#include "app/Views.h"

/**
 * The watch-list and favourites windows as the other windows reach them
 * (Views::watchLists()).
 */
class WatchListsService : public WatchListsView
{
public:
    bool searchWatchList() override;
    void showWatchList() override;
    void showFavourites() override;
};

/** Registers the service as Views::watchLists(). The executable calls it once at start. */
void registerWatchLists();
/** Undoes registerWatchLists() (tests). */
void unregisterWatchLists();
