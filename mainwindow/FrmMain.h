#pragma once

#include "app/ReminderLoop.h"
#include "app/Views.h"
#include "app/cHtmlHelp.h"

#include <QMainWindow>
#include <QPixmap>

#include <array>
#include <functional>
#include <memory>

struct DbError;
class ClickableLabel;
class MainStatusBar;
class QAction;
class QCalendarWidget;
class QDateEdit;
class QLabel;
class QListWidget;
class QMdiArea;
class QMenu;
class QScrollArea;
class QScrollBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

/**
 * The program's main window: menus, two toolbars, the navigation bar with the calendar (the
 * program's current date) and the icon bar, the channel tree panel, the bottom bar, the status
 * bar every window reports into, and the child-window area where the views open. Its load
 * finishes the start-up; closing it stores its geometry and the configuration and ends the
 * process at once.
 */
class FrmMain : public QMainWindow,
                public DateView,
                public ChannelPanelView,
                public HoverDelayView,
                public NoticeView,
                public WindowAreaView
{
    Q_OBJECT

public:
    /** What the load and the close call in windows that live elsewhere. An unset hook is skipped.
     */
    struct Hooks
    {
        /** Loads the watch-list window hidden and runs its search; true when it found
         *  programmes (the notice then blinks). */
        std::function<bool()> watchListSearch;
        /** Shows the tip of the day as opened by the start-up (the tip window decides from its
         *  own setting whether it stays). */
        std::function<void()> showTipAtStartup;
        /** Writes the configuration back; Global::SALVA_CONFIGURAZIONE when unset. */
        std::function<bool(QString *error)> saveConfiguration;
        /** Shows the watch-list window (FrmMonitor) with what the start-up search found, after
         *  a click on the blinking notice. */
        std::function<void()> showWatchList;
        /** Shows the post-import processing window and runs it on the stored listings. */
        std::function<void()> reprocessListings;
        /** The start's clean-up: deletes the listings of the days before the day before `today`,
         *  on a thread of its own; ListingsCleanup::deleteOld when unset. */
        std::function<bool(const QDate &today, DbError *error)> deleteOldListings;
    };

    explicit FrmMain(Hooks hooks = {});
    ~FrmMain() override;

    /** Creates the main window, registers it as the views it implements (date, channel panel,
     *  hover delay, notice, window area), runs its load and shows it. */
    static FrmMain *showMainWindow(Hooks hooks = {});

    /** The load: current date, geometry, texts, tree, watch list, tip, clean-up, first view. */
    void MDIForm_Load();

    // DateView
    QDate currentDate() const override;
    void setCurrentDate(const QDate &date) override;
    void setActiveView(int view) override { m_vistaAttiva = view; }
    /** The active view (VistaAttiva), which a new date or channel redraws: 1 day card, 2 report,
     *  3 grid, 4 MyTV, 0 none chosen yet. */
    int activeView() const override { return m_vistaAttiva; }
    void SMISTAMENTO_VISUALIZZAZIONI() override;
    // ChannelPanelView
    void SEARCH_TV_TREE(const QString &channel) override;
    void showChannelPanel() override;
    void hideChannelPanel() override;
    // HoverDelayView
    void setHoverTimerEnabled(bool enabled) override;
    void startHoverDelay() override;
    // NoticeView
    void acknowledgeNotice() override;
    // WindowAreaView
    QWidget *window() override { return this; }
    QMdiArea *mdiArea() override { return MDIArea; }

    /** The watch-list notice (StatoAvviso): 1 once the start-up's search found programmes. */
    int noticeState() const { return m_statoAvviso; }
    /** The channel category the tree shows (FiltroTV): 0 all, 1 to 7 one category. */
    int channelCategory() const { return m_filtroTV; }

    /** Rebuilds the channel tree from the channel table and the category filter. */
    void LOAD_TV();

    /** The channel of the channel tree's selected node; empty when none is, or the root. */
    QString selectedChannel() const;
    /** The day card of the selected channel and the current date. */
    void VISUALIZZA_PALINSESTO_HTML();
    bool hoverTimerEnabled() const;
    /** The hover-card button of the third toolbar (mirrored in Config.PopUp). */
    bool hoverButtonDown() const;

    /** Puts the language texts into the menus, toolbars, icon bar and panel titles. */
    void APPLICA_LINGUA();

    // Handlers, public so that other windows and tests can run them as the user would.
    void MonthView1_DateClick();
    void CmdGiornoDx_Click();
    void CmdGiornoSx_Click();
    void TreeView1_NodeClick();
    void ImgFrecce_Click();
    void m_menuv_Click(int index);
    void m_puliscidb_Click();
    void m_vecchi_Click();
    void CmdClose_Click(int index);
    void Timer_POP2_Timer();
    /** The notice blink, every 500 ms. */
    void Timer2_Timer();
    /** Hides the hover boxes of the category arrow and the icon bar, every 5 s. */
    void Timer1_Timer();
    /** A click on any panel: acknowledges a blinking notice and shows the watch list. */
    void StatusBar1_PanelClick(int panel);
    /** The reminder check, just after each clock minute begins: the programmes marked to
     *  watch, to record or as favourite that air 15 minutes from now get their card and a
     *  message. */
    void VERIFICA_PROMEMORIA();

    // The commands of the menus, toolbars and icon bar. Each returns false when the window it
    // brings up is not there (the action that ran it marks the status bar).
    bool showDayCardWindow();
    bool showDayGrid();
    bool showSearch();
    bool showReportWindow();
    bool showMyTv();
    bool showHighlights();
    bool showWatchList();
    bool showFavourites();
    bool showChannelSelection();
    bool showPreferences();
    /** Downloads; a download already running only comes to the front. */
    bool download();
    /** The second toolbar's download: the channel panel makes room when the grid is active. */
    bool toolbarDownload();
    bool downloadChannelFiles();
    bool reprocessListings();
    bool showHelpContents();
    bool showQuestions();
    bool showTipOfTheDay();
    bool openProductPage();
    bool openForumPage();
    bool showAbout();
    /** A new mail to the support mailbox about `topic`. */
    bool mailSupport(const QString &topic);
    /** Ends the program as the title bar's close does: geometry and configuration saved once. */
    bool exitProgram();
    /** Starts one more tray program. */
    bool startTrayProgram();
    /** The "Configura" menu as a pop-up at the pointer. */
    bool popUpConfigureMenu();
    /** The hover-card button's state into Config.PopUp. */
    bool keepHoverChoice();
    bool toggleNavigationBar();
    bool toggleChannelPanel();

    /** The help object, made by the load: the help menu and the help buttons of the toolbars
     *  open the contents with Aiuto->DisplayTOC(), the questions with Aiuto->HelpContext(1000,
     *  {}). Null before the load. */
    std::unique_ptr<cHtmlHelp> Aiuto;

    // Controls, named as the rest of the program knows them.
    QMdiArea *MDIArea = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QToolBar *Toolbar2 = nullptr;
    QToolBar *Toolbar3 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QWidget *Picture1 = nullptr; ///< bottom bar
    QWidget *Picture2 = nullptr; ///< navigation bar
    /** The navigation bar's frame: it scrolls the bar in a window too short for all of it, and
     *  shows and hides with it. */
    QScrollArea *NavScroll = nullptr;
    QWidget *Picture3 = nullptr; ///< channel tree panel
    QWidget *Picture4 = nullptr; ///< channel logo panel, never shown
    QCalendarWidget *MonthView1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    MainStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 3> LabDATA{};
    std::array<QLabel *, 6> LabInizio{};
    std::array<QLabel *, 7> LabTitoloBar{};
    std::array<ClickableLabel *, 9> ImgIcone{};
    std::array<QLabel *, 9> LabIcone{};
    std::array<QToolButton *, 3> CmdClose{};
    std::array<QToolButton *, 4> CmdGiornoSx{}; ///< members 0 and 3 exist
    std::array<QToolButton *, 3> CmdGiornoDx{}; ///< members 1 and 2 exist
    ClickableLabel *ImgFrecce = nullptr;
    QLabel *HighLabel1 = nullptr;   ///< HighLabel1(0): hover box of the category arrow
    QLabel *lblHighlight = nullptr; ///< hover box of the icon bar
    QLabel *LabSfondo = nullptr;
    QLabel *ImgTV = nullptr; ///< ImgTV(0)
    QScrollBar *VScrollTV = nullptr;
    QListWidget *File1 = nullptr;
    QMenu *menu1 = nullptr; ///< the channel categories, a pop-up only
    QMenu *m_Windows = nullptr;
    QTimer *TimerProg = nullptr; ///< the reminder loop's timer
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer_POP2 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolbars();
    /** Connects every command action to its command, once. */
    void connectCommands();
    QWidget *buildNavigationBar();
    QWidget *buildTreePanel();
    QWidget *buildLogoPanel();
    QWidget *buildBottomBar();
    QLabel *headerBar(QWidget *parent, int inizio, int titolo, const QString &title);

    /** A step of the load, on the splash while the start-up runs. */
    void setSplashText(const QString &text);
    /** Makes the help object on the program's help and registers it for the other windows. */
    void createHelp();
    void refreshDateLabels();
    /** A key in the calendar's days: the calendar handles it, then a date it moved to, or Enter
     *  on the date it shows, is handled as a click on that date. */
    void calendarKeyPressed(QEvent *event);
    void setDateLabel(int index, const QString &text);
    void stepDate(int days);
    void MDIForm_QueryUnload();
    void applyStoredGeometry();
    void storeGeometry();
    void fillWindowList();

    void Picture3_Resize();
    void Picture4_Resize();
    void Picture2_MouseMove();
    void ImgIcone_MouseMove(int index);
    void ImgFrecce_MouseMove();
    /** Puts the raised icon (if any) back and hides its highlight. */
    void lowerRaisedIcon(const QString &where);
    /** The mouse-move family: stops the hover-card delay, and hides the category hover box. */
    void pointerLeftGrid(bool hideCategoryBox);
    /** A reminder: the programme's card, then its message; false when the window went away
     *  meanwhile. */
    bool announceReminder(const DueReminder &due);

    Hooks m_hooks;
    /** The active view (VistaAttiva): set by the tree click, the grid start and the view windows
     *  through DateView; only overwritten, never reset. */
    int m_vistaAttiva = 0;
    /** StatoAvviso: 1 when the load's watch-list search found programmes; never set back. */
    int m_statoAvviso = 0;
    /** FiltroTV: the category menu's choice; it lasts for the run. */
    qint16 m_filtroTV = 0;
    int m_contaHover = 0; ///< ContaHover: ticks of the hover delay
    QWidget *m_calendarDays = nullptr; ///< the calendar's table of days, which takes its keys
    bool m_calendarKey = false;        ///< a key is on its way to the calendar's days
    ReminderLoop *m_reminders = nullptr;
    bool m_noticeShown = false; ///< the blink's current half: picture and text shown
    QPixmap m_noticePicture;
    bool m_closing = false;
    int m_iconaEvidenziata = 99; ///< raised icon of the icon bar, 99 = none
    std::array<QAction *, 8> m_menuv{};

    // The commands: an action for each menu item, toolbar button and icon, made with the layout
    // and connected once to its command by connectCommands(). Menu items keep their control
    // names; an array has a member for each index the menu uses.
    QAction *m_vecchi = nullptr;
    QAction *m_puliscidb = nullptr;
    QAction *m_elaboradati = nullptr;
    QAction *m_exit = nullptr;
    std::array<QAction *, 2> m_menu_visu{}; ///< 0 navigation bar, 1 channel panel ("Lista TV")
    std::array<QAction *, 3> m_menu1{};
    QAction *m_schedahighlights = nullptr;
    QAction *m_report = nullptr;
    QAction *m_mytv = nullptr;
    QMenu *m_config1 = nullptr; ///< "Configura", also the pop-up of icon 1
    std::array<QAction *, 3> m_config2{};
    std::array<QAction *, 14> m_help1{}; ///< 3 is a separator and 7 the "Contattaci" menu
    std::array<QAction *, 5> m_contact{};
    /** The toolbar buttons by key (the spacers and separators have none). */
    struct ToolButtons
    {
        QAction *manager = nullptr; ///< Toolbar1
        QAction *stampa = nullptr;  ///< Toolbar2 from here
        QAction *lista = nullptr;
        QAction *griglia = nullptr;
        QAction *high = nullptr;
        QAction *scarica = nullptr;
        QAction *mytv = nullptr;
        QAction *help = nullptr;
        QAction *exit = nullptr;
        QAction *popup = nullptr; ///< Toolbar3 from here; checkable
        QAction *cerca = nullptr;
        QAction *monitor = nullptr;
        QAction *report = nullptr;
        QAction *traytv = nullptr;
    };
    ToolButtons m_tool;
    /** The command of each icon of the icon bar ("icona0" .. "icona8"), run by a click on it. */
    std::array<QAction *, 9> m_icona{};
};
