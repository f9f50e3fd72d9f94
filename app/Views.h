#pragma once

#include <QDate>
#include <QPoint>
#include <QSize>
#include <QString>

class QMdiArea;
class QWidget;

/**
 * What the windows of one subsystem use of the windows of another. Each subsystem's library
 * implements its own interface and the executable registers the implementations at start, so the
 * libraries depend on app/ only and never on each other; tests register fakes.
 *
 * A getter returns nullptr when nothing is registered (the main window in the unattended
 * download, or a test that does not need it): callers then skip the step.
 */

/** The programme key: day key, channel name, 1-based position within that channel's day. */
struct ProgrammeKey
{
    QString data;        ///< yyyymmdd
    QString palinsesto;  ///< channel name
    QString numerazione; ///< position, decimal text

    bool operator==(const ProgrammeKey &) const = default;
};

/** The main window FrmMain, as the other windows use it. */
class MainWindowView
{
public:
    virtual ~MainWindowView() = default;

    virtual QWidget *window() = 0;
    virtual QMdiArea *mdiArea() = 0;

    /** MonthView1's value: the program's current date. */
    virtual QDate currentDate() const = 0;
    /** Moves MonthView1 from another window: no label refresh, no dispatch. */
    virtual void setCurrentDate(const QDate &date) = 0;
    /** Redraws the active view named by Global::VistaAttiva. */
    virtual void SMISTAMENTO_VISUALIZZAZIONI() = 0;
    /** Selects Global::TVDaSelezionare in the channel tree. */
    virtual void SEARCH_TV_TREE() = 0;
    /** Rebuilds the channel tree. */
    virtual void LOAD_TV() = 0;
    /** Key of the channel tree's selected node; empty when none. */
    virtual QString selectedChannel() const = 0;
    /** Makes the side panel with the channel tree (Picture3) visible. */
    virtual void showChannelPanel() = 0;
    /** Hides that panel, as opening the grid does. */
    virtual void hideChannelPanel() = 0;
    /** The day card of the selected channel and the current date. */
    virtual void VISUALIZZA_PALINSESTO_HTML() = 0;

    /** Timer_POP2, the hover-card delay. */
    virtual void setHoverTimerEnabled(bool enabled) = 0;
    virtual bool hoverTimerEnabled() const = 0;
    /** The hover-card button of the third toolbar (mirrored in Config.PopUp). */
    virtual bool hoverButtonDown() const = 0;

    /** Timer2, the watch-list notice blink. */
    virtual bool noticeTimerEnabled() const = 0;
    /** Stops the notice: Timer2 off, panel 2's picture and text cleared. */
    virtual void acknowledgeNotice() = 0;
};

/** The day grid FrmSchedaGiorno. */
class DayGridView
{
public:
    virtual ~DayGridView() = default;

    /** Loads the grid when needed (its load builds it and sets view mode 3), shows it. */
    virtual void show() = 0;
    virtual bool isLoaded() const = 0;
    /** ZOrder 0: in front of the other child windows. */
    virtual void bringToFront() = 0;
    /** Rebuilds for the main window's current date, loading the grid first when needed. */
    virtual void RICARICA_GRIGLIA() = 0;
    /** Hides, rebuilds (CARICA_TV, METTI_SEGNALIBRO) and shows again: after a download or a
     *  change of the chosen channels, while the grid is the active view. */
    virtual void rebuild() = 0;
    /** Shows the hover card for the hovered cell Global::CellaHover (the delay timer ran out). */
    virtual void showHoverCard(int cell) = 0;
    /** Rebuilds and scrolls to a programme of `day` starting at `time` ("hh:mm"). */
    virtual void locate(const QDate &day, const QString &time) = 0;
    /** Places or hides the favourite star of the programme's cell. */
    virtual void setStar(const ProgrammeKey &key, bool on) = 0;
    /** Places or hides the stars of every cell whose caption, with "'" and blanks made "_",
     *  equals `storedTitle` (case counts). */
    virtual void setStarsForTitle(const QString &storedTitle, bool on) = 0;
};

/** The programme card FrmPopUp and the hover card FrmPopUpGhost. */
class ProgrammeCardView
{
public:
    virtual ~ProgrammeCardView() = default;

    /** Shows the card for Global::PopData / PopPalinsesto / PopNumerazione. */
    virtual void showCard() = 0;
    /** Fills and shows the hover card for Global::GhostData / GhostPalinsesto /
     *  GhostNumerazione at a position in screen pixels. */
    virtual void showHoverCard(const QPoint &screenPos) = 0;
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
    virtual bool dayCardWindowLoaded() const = 0;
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
};

namespace Views {

MainWindowView *mainWindow();
DayGridView *dayGrid();
ProgrammeCardView *programmeCard();
CardsView *cards();
DownloadView *download();
HelpView *help();

void setMainWindow(MainWindowView *view);
void setDayGrid(DayGridView *view);
void setProgrammeCard(ProgrammeCardView *view);
void setCards(CardsView *view);
void setDownload(DownloadView *view);
void setHelp(HelpView *view);

} // namespace Views
