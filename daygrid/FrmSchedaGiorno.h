#pragma once

#include "app/ListingsChanges.h"
#include "app/ui/FormWindow.h"
#include "daygrid/GridModel.h"

#include <QPointer>

#include <memory>

class CalendarFollower;
class DayGridArea;
class EmptyListingsNotice;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTimer;
class QToolBar;

/**
 * The day grid window: one row per chosen channel, the programmes of GiorniGriglia + 1 days from
 * the day before the current date as cells on a half-hour axis. A child window of the main
 * window's area when the main window exists, a window of its own otherwise (then the current
 * date is today). It follows the listings: its stars are the programmes' own marks, and new or
 * deleted programmes build it anew.
 */
class FrmSchedaGiorno : public FormWindow
{
    Q_OBJECT

public:
    FrmSchedaGiorno();
    ~FrmSchedaGiorno() override;

    /** Whether a build is running (a second one is not entered meanwhile). */
    static bool isBuilding();
    /** Logs that a request that needs the grid built at once came while a build runs, and so
     *  was refused. */
    static void logRefusedBuild();
    /** A build asked for while one runs: kept, and made once the running one has ended, for the
     *  calendar's date then; several requests make one build. */
    static void keepBuildRequest();
    /** Whether a build is kept for when the running one ends. */
    static bool buildRequestKept();
    /** Makes the build kept: the open grid built anew and at now; a grid closed since comes
     *  back, built for the calendar's date. */
    static void makeKeptBuild();

    /** Opening: view mode 3, build, jump to now. */
    void formLoad() override;
    /** Activation: view mode 3 and the language texts. */
    void formActivate() override;

    /** Builds the grid anew for the main window's current date. */
    void CARICA_TV();
    /** Jumps to (h - 1):30 of the current date at clock hour h and places the current-time
     *  line. */
    void METTI_SEGNALIBRO();
    /** Shows the programme of `key`, which airs on `day` at `ora`: the time axis at (h - 1):30
     *  of that day, its row in view. Where its cell stands on the screen (global pixels, the
     *  part in view); nullopt when no cell of the grid is that programme. */
    std::optional<QRect> METTI_SEGNALIBRO_POPUP(const ProgrammeKey &key, const QDate &day,
                                                const QString &ora);
    /** Where the cell of a programme stands on the screen (global pixels), the part in view;
     *  nullopt when no cell is that programme or it is out of view. */
    std::optional<QRect> cellOnScreen(const ProgrammeKey &key) const;
    /** Builds anew and jumps to now, the old picture staying on screen meanwhile. */
    void RICARICA_GRIGLIA();
    /** Places the current-time line for the clock. */
    void AGGIORNA_LINEA_ADESSO();

    /** A click on a programme cell: the programme card for its key; an index outside the build
     *  opens nothing. */
    void LabPROG_Click(int index);
    /** The pointer over a programme cell, `inCell` in twips: starts the hover delay on a cell
     *  entered anew, closes a hover card on any movement. */
    void LabPROG_MouseMove(int index, const QPoint &inCell);
    /** The hover delay ran out: the hover card for a cell. */
    void LabPROG_Click_2(int index);
    /** A click on a channel logo: that channel's day card for the day in view. */
    void ImgTV_Click(int row);
    /** The toolbar's print button: an image of the window to the default printer. */
    void printGrid();
    /** The toolbar's help button: the grid's help topic. */
    void showHelp();

    const GridModel &model() const { return *m_model; }
    DayGridArea *grid() const { return m_area; }
    /** In the grid's area while the listings hold no programme at all. */
    EmptyListingsNotice *emptyNotice() const { return m_emptyNotice; }
    /** Builds this window has finished. */
    int builds() const { return m_builds; }
    /** The cell last clicked, -1 before any click. */
    int IndiceLabProg() const { return m_indiceLabProg; }
    /** The cell the pointer last entered; -1 when none since the last build. */
    int hoverCell() const { return m_cellaHover; }
    /** The day shown at the left edge. */
    QDate dayInView() const;
    /** The calendar's date the grid was built for, or is being built for; invalid before its
     *  first build. */
    QDate calendarDate() const { return m_calendarDate; }

    /** Prints an image of a window, scaled to the page; false when the printer refused. */
    static bool printWindowImage(QWidget *window, QPrinter *printer);

    QLabel *LabInizio = nullptr;
    QLabel *LabTitoloBar = nullptr;
    QPushButton *CmdClose = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void formUnload() override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /** The grid is the active view of the main window (3). */
    void becomeActiveView();

    enum class AfterBuild {
        JumpToNow,
        KeepView, ///< the same day, half hour and first row as before, else the jump to now
    };

    /** What the grid shows right after a build: its start, the jump to now, or the day and
     *  half hour of the view before (else now). The build reads those days first. */
    enum class FirstView {
        Start,
        Now,
        Kept,
    };
    /** Builds the grid anew; for FirstView::Kept, `keptScroll` in a grid from `keptFirstDay`. */
    void build(FirstView view, const QDate &keptFirstDay = {}, int keptScroll = 0);
    /** Names a step of the build on the wait window and lets it paint; nothing when quiet. */
    void showStep(const QString &text);
    /** Builds anew, the old picture staying on screen meanwhile. */
    void rebuild(AfterBuild after);
    void jumpToNow();
    /** Catches up with the listings; false while a build runs. */
    bool followListings(ListingsFollower::Changes changes);
    void HScroll1_Change();
    void stopHoverDelay(bool closeHoverCard);
    void updateDayText();
    /** Captions beside the icons where the whole toolbar fits with them, else icons alone, and
     *  at the narrowest a smaller day display. */
    void fitToolbar();

    std::unique_ptr<GridModel> m_model;
    QDate m_calendarDate; ///< the current date of the last build started
    CalendarFollower *m_calendarFollower = nullptr;
    DayGridArea *m_area = nullptr;
    EmptyListingsNotice *m_emptyNotice = nullptr;
    int m_indiceLabProg = -1;
    int m_cellaHover = -1; ///< CellaHover: the cell the pointer last entered
    int m_builds = 0;
    /** A catch-up with changed listings builds: no wait window and no yield, since it runs from
     *  the window thread's own loop, often while a download goes on. */
    bool m_quiet = false;
    QPoint m_hover; ///< HoverX, HoverY: last pointer position in the hovered cell
};
