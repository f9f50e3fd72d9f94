#pragma once

#include "app/ProgrammeKey.h"

#include <QDate>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QMdiArea;
class QWidget;

/**
 * What the windows of one subsystem use of the windows of another, each a small interface. Each
 * subsystem's library implements its own and the executable registers the implementations at
 * start, so the libraries depend on app/ only and never on each other; tests register fakes.
 *
 * A getter returns nullptr when nothing is registered (the main window in the unattended
 * download, or a test that does not need it): callers then skip the step.
 *
 * These are calls that one window makes on another because the user asked for it. That the
 * listings or their marks changed reaches the windows through ListingsChanges, never through a
 * call into a window.
 */

/** The program's current date (the main window's calendar MonthView1) and the view showing it. */
class DateView
{
public:
    virtual ~DateView() = default;

    virtual QDate currentDate() const = 0;
    /** Moves the calendar from another window, and its date labels with it; no dispatch. */
    virtual void setCurrentDate(const QDate &date) = 0;
    /** A view window says that it became the active view (at its load and activation). */
    virtual void setActiveView(int view) = 0;
    /** The active view (VistaAttiva): 1 day card, 2 report, 3 grid, 4 MyTV, 0 none chosen yet. */
    virtual int activeView() const = 0;
    /** Redraws the active view for the current date. */
    virtual void SMISTAMENTO_VISUALIZZAZIONI() = 0;
};

/** The side panel with the channel tree (the main window's Picture3). */
class ChannelPanelView
{
public:
    virtual ~ChannelPanelView() = default;

    /** Selects the node whose text is `channel` (letter case counts); no node, no change. */
    virtual void SEARCH_TV_TREE(const QString &channel) = 0;
    virtual void showChannelPanel() = 0;
    /** Hides the panel, as opening the grid does. */
    virtual void hideChannelPanel() = 0;
};

/** The hover-card delay of the main window (Timer_POP2). */
class HoverDelayView
{
public:
    virtual ~HoverDelayView() = default;

    /** Starts or stops the delay after which the hover card opens. */
    virtual void setHoverTimerEnabled(bool enabled) = 0;
    /** The pointer entered another cell of the grid: the delay counts anew from zero. When it
     *  runs out, the grid shows the hover card of the cell it names (DayGridView::hoverCell). */
    virtual void startHoverDelay() = 0;
};

/** The blinking watch-list notice in the main window's status bar (Timer2). */
class NoticeView
{
public:
    virtual ~NoticeView() = default;

    /** Stops the notice: Timer2 off, panel 2's picture and text cleared. */
    virtual void acknowledgeNotice() = 0;
};

/** Where the child windows open: the main window and its area. */
class WindowAreaView
{
public:
    virtual ~WindowAreaView() = default;

    virtual QWidget *window() = 0;
    /** The child-window area; nullptr when the windows open on their own. */
    virtual QMdiArea *mdiArea() = 0;
};

/** The day grid FrmSchedaGiorno. */
class DayGridView
{
public:
    virtual ~DayGridView() = default;

    /** Loads the grid when needed (its load builds it and sets view mode 3), shows it. */
    virtual void show() = 0;
    /** ZOrder 0: in front of the other child windows. */
    virtual void bringToFront() = 0;
    /** Builds the grid anew for the current date and jumps to now, loading it first when it is
     *  closed (its opening builds it, once). Asked while a build runs, it is made once that build
     *  has ended, for the current date then. */
    virtual void RICARICA_GRIGLIA() = 0;
    /** Shows the hover card for a grid cell (the delay timer ran out). */
    virtual void showHoverCard(int cell) = 0;
    /** The cell the pointer last entered (CellaHover); -1 when none, or when the grid was built
     *  anew since. */
    virtual int hoverCell() const = 0;
    /**
     * Shows the programme of `key`, which airs on `day` at `time` ("hh:mm"): the grid, built
     * anew, opens at that day (the current date moves to it when the grid of the current date
     * does not hold it), scrolled to its time, with the programme's row in view. Returns where
     * the programme's cell stands on the screen (global pixels); nullopt when the grid does not
     * show it.
     */
    virtual std::optional<QRect> locate(const ProgrammeKey &key, const QDate &day,
                                        const QString &time)
        = 0;
};

/** The programme card FrmPopUp and the hover card FrmPopUpGhost. */
class ProgrammeCardView
{
public:
    virtual ~ProgrammeCardView() = default;

    /** Shows the card in front, filled with the programme of `key`. */
    virtual void showCard(const ProgrammeKey &key) = 0;
    /** Fills the hover card with the programme of `key` and shows it at a position in screen
     *  pixels. */
    virtual void showHoverCard(const ProgrammeKey &key, const QPoint &screenPos) = 0;
    /** The hover card's size in pixels, as it will be shown (its placement needs its height). */
    virtual QSize hoverCardSize() = 0;
    /** Unloads the hover card (nothing when it is not open). */
    virtual void unloadHoverCard() = 0;
};

/** The HTML card windows (day card, report, search, MyTV, highlights). */
class CardsView
{
public:
    virtual ~CardsView() = default;

    /** FrmSchedaHtml: shows the day-card window (start page until a channel or date). */
    virtual void showDayCardWindow() = 0;
    /** Writes and shows the day card of `channel` on `day` (the main window's writer). */
    virtual void showDayCard(const QString &channel, const QDate &day) = 0;
    /** FrmReport.VISUALIZZA_RICERCA_HTML_REPORT (loads the report window when needed). */
    virtual void showReport() = 0;
    /** Opens the report window (start page until a report is written), focus on its kind. */
    virtual void showReportWindow() = 0;
    /** Opens the search window FrmRicerche, focus in its search field. */
    virtual void showSearch() = 0;
    /** Opens the MyTV window FrmMyTV. */
    virtual void showMyTv() = 0;
    /** Opens the highlights window FrmHigh. */
    virtual void showHighlights() = 0;
    /** A highlight page arrived: FrmHigh in front, showing our page about the maker's movie
     *  catalogue. */
    virtual void showHighlightNews() = 0;
    /** The highlight download ended (completed, or stopped by a failure): a highlights window
     *  that still says new pages are arriving says how it ended. */
    virtual void highlightDownloadEnded(bool completed) = 0;
    /** FrmHigh.CARICA_HIGHLIGHTS: reloads its list, loading the window hidden when needed. */
    virtual void CARICA_HIGHLIGHTS() = 0;
};

/** The help object Aiuto: the help file at a topic. */
class HelpView
{
public:
    virtual ~HelpView() = default;

    /** Opens the help at the topic with context number `topic`; never fails to its caller. */
    virtual void HelpContext(int topic) = 0;
};

/** The download window FrmDownload. */
class DownloadView
{
public:
    virtual ~DownloadView() = default;

    /** Shows the download window and runs the download of all active channels
     *  (CICLO_TELEVISIONI); a second call while one runs only brings the window to the front. */
    virtual void downloadSchedules() = 0;
    /** Shows the download window and fetches the highlight pages it lacks (SCARICA_HIGH); the
     *  window closes when they are all there. */
    virtual void downloadHighlights() = 0;
    /** Shows the download window and fetches the channel files it lacks with their logos
     *  (SCARICA_PALINSESTI); the window stays open. */
    virtual void downloadChannelFiles() = 0;
    virtual bool isRunning() const = 0;

    /** The download command of every window: the schedules, then the highlights. While a
     *  download runs it starts nothing and only brings the download window to the front; false
     *  then. */
    virtual bool download();
};

/** The watch-list window FrmMonitor and the favourites window FrmPreferiti. */
class WatchListsView
{
public:
    virtual ~WatchListsView() = default;

    /** Loads the watch-list window without showing it and runs its search from the current
     *  date (the start-up's search); true when it found programmes. */
    virtual bool searchWatchList() = 0;
    /** Shows the watch-list window in front, loading it first, with its last search's results. */
    virtual void showWatchList() = 0;
    /** Shows the favourites window in front, loading it first. */
    virtual void showFavourites() = 0;
};

namespace Views {

DateView *date();
ChannelPanelView *channelPanel();
HoverDelayView *hoverDelay();
NoticeView *notice();
WindowAreaView *windowArea();
DayGridView *dayGrid();
ProgrammeCardView *programmeCard();
CardsView *cards();
DownloadView *download();
HelpView *help();
WatchListsView *watchLists();

// Each setter registers a view; nullptr unregisters. release() unregisters a view only when it is
// the one registered, so that a view going away never takes another's place with it.
void setDate(DateView *view);
void setChannelPanel(ChannelPanelView *view);
void setHoverDelay(HoverDelayView *view);
void setNotice(NoticeView *view);
void setWindowArea(WindowAreaView *view);
void setDayGrid(DayGridView *view);
void setProgrammeCard(ProgrammeCardView *view);
void setCards(CardsView *view);
void setDownload(DownloadView *view);
void setHelp(HelpView *view);
void setWatchLists(WatchListsView *view);

void release(DateView *view);
void release(ChannelPanelView *view);
void release(HoverDelayView *view);
void release(NoticeView *view);
void release(WindowAreaView *view);
void release(DayGridView *view);
void release(ProgrammeCardView *view);
void release(CardsView *view);
void release(DownloadView *view);
void release(HelpView *view);
void release(WatchListsView *view);

} // namespace Views
