/*
 * Holds one plain pointer per view interface, through which windows of different subsystems reach
 * each other. The setters write a slot, the getters read it, and the release overloads empty it.
 * The slots own nothing, so a view must be released or replaced before it is destroyed. The
 * default download command is built only on the interface's own virtual calls.
 */
#include "app/Views.h"

bool DownloadView::download()
{
    // Read before downloadSchedules(): asked afterwards, it could report the run just started, and
    // the highlights would be skipped.
    const bool running = isRunning();
    downloadSchedules();
    if (running)
        return false;
    downloadHighlights();
    return true;
}

namespace Views {

namespace {

/** The registered view of each interface. */
template<typename View> View *&slot()
{
    // Each interface type instantiates its own static, null until a setter runs. The reference
    // returned serves both reading and assigning.
    static View *view = nullptr;
    return view;
}

template<typename View> void releaseIfRegistered(View *view)
{
    // If A is registered, then B, a late release of A finds B in the slot and leaves it there.
    if (slot<View>() == view)
        slot<View>() = nullptr;
}

} // namespace

DateView *date()
{
    return slot<DateView>();
}

ChannelPanelView *channelPanel()
{
    return slot<ChannelPanelView>();
}

HoverDelayView *hoverDelay()
{
    return slot<HoverDelayView>();
}

NoticeView *notice()
{
    return slot<NoticeView>();
}

WindowAreaView *windowArea()
{
    return slot<WindowAreaView>();
}

DayGridView *dayGrid()
{
    return slot<DayGridView>();
}

ProgrammeCardView *programmeCard()
{
    return slot<ProgrammeCardView>();
}

CardsView *cards()
{
    return slot<CardsView>();
}

DownloadView *download()
{
    return slot<DownloadView>();
}

HelpView *help()
{
    return slot<HelpView>();
}

WatchListsView *watchLists()
{
    return slot<WatchListsView>();
}

void setDate(DateView *view)
{
    slot<DateView>() = view;
}

void setChannelPanel(ChannelPanelView *view)
{
    slot<ChannelPanelView>() = view;
}

void setHoverDelay(HoverDelayView *view)
{
    slot<HoverDelayView>() = view;
}

void setNotice(NoticeView *view)
{
    slot<NoticeView>() = view;
}

void setWindowArea(WindowAreaView *view)
{
    slot<WindowAreaView>() = view;
}

void setDayGrid(DayGridView *view)
{
    slot<DayGridView>() = view;
}

void setProgrammeCard(ProgrammeCardView *view)
{
    slot<ProgrammeCardView>() = view;
}

void setCards(CardsView *view)
{
    slot<CardsView>() = view;
}

void setDownload(DownloadView *view)
{
    slot<DownloadView>() = view;
}

void setHelp(HelpView *view)
{
    slot<HelpView>() = view;
}

// The pointer's static type picks the slot, so an object that implements two interfaces releases
// each one through a pointer of that interface.
void release(DateView *view)
{
    releaseIfRegistered(view);
}

void release(ChannelPanelView *view)
{
    releaseIfRegistered(view);
}

void release(HoverDelayView *view)
{
    releaseIfRegistered(view);
}

void release(NoticeView *view)
{
    releaseIfRegistered(view);
}

void release(WindowAreaView *view)
{
    releaseIfRegistered(view);
}

void release(DayGridView *view)
{
    releaseIfRegistered(view);
}

void release(ProgrammeCardView *view)
{
    releaseIfRegistered(view);
}

void release(CardsView *view)
{
    releaseIfRegistered(view);
}

void release(DownloadView *view)
{
    releaseIfRegistered(view);
}

void release(HelpView *view)
{
    releaseIfRegistered(view);
}

void setWatchLists(WatchListsView *view)
{
    slot<WatchListsView>() = view;
}

void release(WatchListsView *view)
{
    releaseIfRegistered(view);
}

} // namespace Views
