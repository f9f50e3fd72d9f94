#include "app/Views.h"

namespace Views {

namespace {

MainWindowView *s_mainWindow = nullptr;
DayGridView *s_dayGrid = nullptr;
ProgrammeCardView *s_programmeCard = nullptr;
CardsView *s_cards = nullptr;
DownloadView *s_download = nullptr;
HelpView *s_help = nullptr;
WatchListsView *s_watchLists = nullptr;

} // namespace

MainWindowView *mainWindow()
{
    return s_mainWindow;
}

DayGridView *dayGrid()
{
    return s_dayGrid;
}

ProgrammeCardView *programmeCard()
{
    return s_programmeCard;
}

CardsView *cards()
{
    return s_cards;
}

DownloadView *download()
{
    return s_download;
}

HelpView *help()
{
    return s_help;
}

WatchListsView *watchLists()
{
    return s_watchLists;
}

void setMainWindow(MainWindowView *view)
{
    s_mainWindow = view;
}

void setDayGrid(DayGridView *view)
{
    s_dayGrid = view;
}

void setProgrammeCard(ProgrammeCardView *view)
{
    s_programmeCard = view;
}

void setCards(CardsView *view)
{
    s_cards = view;
}

void setDownload(DownloadView *view)
{
    s_download = view;
}

void setHelp(HelpView *view)
{
    s_help = view;
}

void setWatchLists(WatchListsView *view)
{
    s_watchLists = view;
}

} // namespace Views
