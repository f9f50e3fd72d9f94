/*
 * Builds the main window and routes its events to the views. Date steps, calendar clicks and tree
 * clicks all end in SMISTAMENTO_VISUALIZZAZIONI, which refreshes the view that m_vistaAttiva
 * names; the day card gets the calendar's date and the tree's channel. Other windows reach this
 * one through the interfaces registered in showMainWindow and withdrawn in the destructor, so the
 * two lists must match. Construction, registration, loading and showing happen in that order.
 * Closing stores the geometry, saves the configuration and ends the process.
 */
#include "mainwindow/FrmMain.h"

#include "app/ConfigStore.h"
#include "app/DatabaseCheck.h"
#include "app/Global.h"
#include "app/ListingsChanges.h"
#include "app/Progress.h"
#include "app/ui/LanguageTexts.h"
#include "app/ui/SplashWindows.h"
#include "app/Version.h"
#include "mainwindow/ChannelTree.h"
#include "mainwindow/FrmMainParts.h"
#include "mainwindow/ListingsCleanup.h"
#include "mainwindow/MainIcons.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/Notice.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/ProcessEnd.h"
#include "platform/StatusSink.h"
#include "platform/Twips.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/Yield.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using FrmMainParts::guarded;
using FrmMainParts::indexed;
using FrmMainParts::quietly;

namespace {

// Minimum size of the window and the size below which a closing window counts as minimised.
constexpr int kMinHeightTwips = 8320;
constexpr int kMinWidthTwips = 11355;
// Either side alone counts: a height of 4999 twips is collapsed even when the width is 11355. It
// must stay below both minimums, or a window at its smallest would be stored as a maximised one.
constexpr int kCollapsedTwips = 5000;

// Stands for "no icon is raised". It must lie outside the indexes of ImgIcone, because
// lowerRaisedIcon uses the stored number as an index once it passes the range check.
constexpr int kNoIcon = 99;

// The marks a failure leaves in a status panel: the dash for the load and the clean-up of the
// listings, the star for dates, views, the tree and the other commands.
const QString kMarkerLoad = QStringLiteral("-");
const QString kMarkerStar = QStringLiteral("*");

/** The weekday's name in the interface's language, with a capital as a label starts. */
QString weekdayName(const QDate &date)
{
    QString name = QLocale().dayName(date.dayOfWeek(), QLocale::LongFormat);
    // An invalid date has weekday 0, for which QLocale returns an empty name, and name[0] needs a
    // first character.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

/** The old calendar's weekday number: 1 = Sunday .. 7 = Saturday. */
int weekdayNumber(const QDate &date)
{
    // QDate counts 1 = Monday to 7 = Sunday, so Sunday gives 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2
    // and Saturday 6 % 7 + 1 = 7.
    return date.dayOfWeek() % 7 + 1;
}

using LP = LanguageTexts::Property;

/** The main window's texts from the language table. */
constexpr LanguageTexts::Row kMainWindowTexts[] = {
    {"m_menuv(0)", LP::Caption, LangEntry::CategoryAll},
    {"m_menuv(1)", LP::Caption, LangEntry::CategorySatellite},
    {"m_menuv(2)", LP::Caption, LangEntry::CategoryTelevision},
    {"m_menuv(3)", LP::Caption, LangEntry::CategoryCinema},
    {"m_menuv(4)", LP::Caption, LangEntry::CategorySport},
    {"m_menuv(5)", LP::Caption, LangEntry::CategoryKids},
    {"m_menuv(6)", LP::Caption, LangEntry::CategoryLocal},
    {"m_menuv(7)", LP::Caption, LangEntry::CategoryRadio},
    {"ImgIcone(0)", LP::ToolTip, LangEntry::IconDayCardTip},
    {"ImgIcone(2)", LP::ToolTip, LangEntry::IconDownloadTip},
    {"ImgIcone(3)", LP::ToolTip, LangEntry::IconMonitorTip},
    {"ImgIcone(1)", LP::ToolTip, LangEntry::IconConfigureTip},
    {"ImgIcone(4)", LP::ToolTip, LangEntry::IconHelpTip},
    {"LabIcone(0)", LP::ToolTip, LangEntry::IconDayCardTip},
    {"LabIcone(2)", LP::ToolTip, LangEntry::IconDownloadTip},
    {"LabIcone(3)", LP::ToolTip, LangEntry::IconMonitorTip},
    {"LabIcone(1)", LP::ToolTip, LangEntry::IconConfigureTip},
    {"LabIcone(4)", LP::ToolTip, LangEntry::IconHelpTip},
    {"LabTitoloBar(3)", LP::Caption, LangEntry::CategoryAll},
    {"LabTitoloBar(1)", LP::Caption, LangEntry::TreeTitle},
    {"LabTitoloBar(2)", LP::Caption, LangEntry::ChannelList},
    {"Toolbar1", LP::Caption, LangEntry::FavouriteChannels, 1},
    {"Toolbar2", LP::Caption, LangEntry::PrintItem, 1},
    {"Toolbar2", LP::ToolTip, LangEntry::PrintNotHereTip, 1},
    {"Toolbar2", LP::Caption, LangEntry::ToolList, 3},
    {"Toolbar2", LP::Caption, LangEntry::ToolGrid, 4},
    {"Toolbar2", LP::Caption, LangEntry::ToolHighlights, 5},
    {"Toolbar2", LP::Caption, LangEntry::ToolDownload, 7},
    {"Toolbar2", LP::Caption, LangEntry::Help, 11},
    {"Toolbar2", LP::ToolTip, LangEntry::ToolListTip, 3},
    {"Toolbar2", LP::ToolTip, LangEntry::ToolGridTip, 4},
    {"Toolbar2", LP::ToolTip, LangEntry::ToolHighlightsTip, 5},
    {"Toolbar2", LP::ToolTip, LangEntry::ToolDownloadTip, 7},
    {"Toolbar2", LP::ToolTip, LangEntry::ToolHelpTip, 11},
    {"Toolbar3", LP::Caption, LangEntry::ToolPopUp, 4},
    {"Toolbar3", LP::Caption, LangEntry::ToolSearch, 6},
    {"Toolbar3", LP::Caption, LangEntry::ToolMonitor, 7},
    {"Toolbar3", LP::Caption, LangEntry::ToolReport, 9},
    {"Toolbar3", LP::ToolTip, LangEntry::ToolPopUpTip, 4},
    {"Toolbar3", LP::ToolTip, LangEntry::ToolSearchTip, 6},
    {"Toolbar3", LP::ToolTip, LangEntry::ToolMonitorTip, 7},
    {"Toolbar3", LP::ToolTip, LangEntry::ToolReportTip, 9},
    {"m_File", LP::Caption, LangEntry::MenuDatabase},
    {"m_Visualizza", LP::Caption, LangEntry::MenuView},
    {"m_Schede", LP::Caption, LangEntry::MenuCards},
    {"m_config1", LP::Caption, LangEntry::MenuConfigure},
    {"m_help", LP::Caption, LangEntry::MenuHelp},
    {"m_vecchi", LP::Caption, LangEntry::MenuDeleteOld},
    {"m_puliscidb", LP::Caption, LangEntry::MenuDeleteAll},
    {"m_elaboradati", LP::Caption, LangEntry::MenuReprocess},
    {"m_exit", LP::Caption, LangEntry::MenuExit},
    {"m_menu_visu(0)", LP::Caption, LangEntry::NavBar},
    {"m_menu_visu(1)", LP::Caption, LangEntry::ChannelList},
    {"m_menu1(0)", LP::Caption, LangEntry::DayCardTitle},
    {"m_menu1(1)", LP::Caption, LangEntry::DayGridTitle},
    {"m_menu1(2)", LP::Caption, LangEntry::SearchTitle},
    {"m_schedahighlights", LP::Caption, LangEntry::HighlightsTitle},
    {"m_report", LP::Caption, LangEntry::ReportTitle},
    {"m_config2(0)", LP::Caption, LangEntry::MenuChooseChannels},
    {"m_config2(1)", LP::Caption, LangEntry::Preferences},
    {"m_config2(2)", LP::Caption, LangEntry::MenuDownloadChannels},
    {"m_help1(1)", LP::Caption, LangEntry::MenuFaq},
    {"m_help1(2)", LP::Caption, LangEntry::MenuTip},
    {"m_help1(4)", LP::Caption, LangEntry::MenuWebPage},
    {"m_help1(5)", LP::Caption, LangEntry::MenuForum},
    {"m_help1(7)", LP::Caption, LangEntry::MenuContact},
    {"m_help1(13)", LP::Caption, LangEntry::MenuAbout},
    {"m_contact(0)", LP::Caption, LangEntry::MailSupport},
    {"m_contact(1)", LP::Caption, LangEntry::MailInformation},
    {"m_contact(2)", LP::Caption, LangEntry::MailBugReport},
    {"m_contact(3)", LP::Caption, LangEntry::MailChannelRequest},
    {"m_contact(4)", LP::Caption, LangEntry::PrintItem},
};
} // namespace

// Creates the widgets before the connections that use them: menus and toolbars, then the centre,
// then the status bar and the timers. No channels, texts or stored geometry are read here;
// showMainWindow calls MDIForm_Load for that once the window is registered.
FrmMain::FrmMain(Hooks hooks)
    : QMainWindow(nullptr)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(Version::productText());
    setWindowIcon(MainIcons::windowIcon());
    setMinimumSize(Twips::toPixels(kMinWidthTwips), Twips::toPixels(kMinHeightTwips));
    resize(Twips::toPixels(11655), Twips::toPixels(10140));
    // Without tracking, a widget gets move events only while a mouse button is held, and the hover
    // effects need them without one.
    setMouseTracking(true);

    buildMenus();
    buildToolbars();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("MDIClient"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildNavigationBar());
    row->addWidget(buildTreePanel());
    row->addWidget(buildLogoPanel());
    MDIArea = new QMdiArea(central);
    MDIArea->setObjectName(QStringLiteral("MDIArea"));
    MDIArea->setBackground(QColor(120, 134, 156));
    MDIArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The pointer's moves over a scroll area arrive at its viewport, so tracking and the filter
    // are set there, and eventFilter compares with viewport() instead of MDIArea.
    MDIArea->viewport()->setMouseTracking(true);
    MDIArea->viewport()->installEventFilter(this);
    // Only the MDI area has a stretch factor, so it takes the width that a hidden side panel gives
    // up.
    row->addWidget(MDIArea, 1);
    column->addLayout(row, 1);
    column->addWidget(buildBottomBar());
    setCentralWidget(central);
    if (ActivationFilter *filter = ActivationFilter::install())
        connect(MDIArea, &QMdiArea::subWindowActivated, filter,
                &ActivationFilter::mdiSubWindowActivated);

    StatusBar1 = new MainStatusBar(this);
    StatusBar1->setMouseTracking(true);
    StatusBar1->installEventFilter(this);
    setStatusBar(StatusBar1);
    // From here messages sent through Status reach this bar; the destructor withdraws it again.
    Status::setMainSink(StatusBar1);

    // The four timers of the window. The reminder check, the hint hiding and the notice blink
    // tick here; the hover-card delay counts ticks of about 16 ms (the old 1 ms timer's real
    // rate), so the card opens about one second after the pointer entered a grid cell.
    m_reminders = new ReminderLoop(
        Database::path(DbFile::Programmi), QStringLiteral("TimerProg"),
        [this](const DueReminder &due) { return announceReminder(due); },
        [](const DbError &failure) {
            Status::error(3, failure.text(), QStringLiteral("VERIFICA_PROMEMORIA"));
        },
        this);
    TimerProg = m_reminders->timer();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    Timer_POP2 = new QTimer(this);
    Timer_POP2->setObjectName(QStringLiteral("Timer_POP2"));
    Timer_POP2->setInterval(16);
    connect(Timer_POP2, &QTimer::timeout, this, &FrmMain::Timer_POP2_Timer);
    connect(Timer1, &QTimer::timeout, this, &FrmMain::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &FrmMain::Timer2_Timer);
    connect(StatusBar1, &MainStatusBar::panelClicked, this, &FrmMain::StatusBar1_PanelClick);
    // A new choice of channels (the channel selection's apply) shows in the tree at once.
    connect(ListingsChanges::instance(), &ListingsChanges::channelsChanged, this,
            &FrmMain::LOAD_TV);
    // Timer_POP2 is not started with these two: it waits for startHoverDelay or
    // setHoverTimerEnabled.
    Timer1->start();
    Timer2->start();

    // The index is captured by value, so each button keeps its own number after the loop has
    // ended.
    for (int i = 0; i < int(CmdClose.size()); ++i)
        connect(CmdClose[size_t(i)], &QToolButton::clicked, this, [this, i] { CmdClose_Click(i); });
    connectCommands();
    // The back buttons have the indexes 0 and 3 and the forward buttons 1 and 2: one numbering
    // spread over two arrays.
    for (QToolButton *button : {CmdGiornoSx[0], CmdGiornoSx[3]})
        connect(button, &QToolButton::clicked, this, &FrmMain::CmdGiornoSx_Click);
    for (QToolButton *button : {CmdGiornoDx[1], CmdGiornoDx[2]})
        connect(button, &QToolButton::clicked, this, &FrmMain::CmdGiornoDx_Click);
}

// Withdraws the pointers to this window that other code could still follow. Each cast picks the
// interface under which showMainWindow registered the window, since the pointer's type tells
// release which view is meant. A new interface needs a line here as well as there.
FrmMain::~FrmMain()
{
    // Another sink may have taken over in the meantime, so only this window's own bar is
    // withdrawn.
    if (Status::mainSink() == StatusBar1)
        Status::setMainSink(nullptr);
    Views::release(static_cast<DateView *>(this));
    Views::release(static_cast<ChannelPanelView *>(this));
    Views::release(static_cast<HoverDelayView *>(this));
    Views::release(static_cast<NoticeView *>(this));
    Views::release(static_cast<WindowAreaView *>(this));
    // Aiuto is null until createHelp has run. Members are destroyed after this body, so the help
    // object still exists while it is being withdrawn.
    if (Aiuto)
        Views::release(Aiuto.get());
    WindowRegistry::forget(this);
}

// Registers the window under its five interfaces before loading it, so that code called by the
// load can already find it through Views. It is shown last: setSplashText yields to the event loop
// during the load and relies on the window not being on the screen yet.
FrmMain *FrmMain::showMainWindow(Hooks hooks)
{
    auto *window = new FrmMain(std::move(hooks));
    qCDebug(lcStartup, "main window built");
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    WindowRegistry::adopt(window);
    Views::setDate(window);
    Views::setChannelPanel(window);
    Views::setHoverDelay(window);
    Views::setNotice(window);
    Views::setWindowArea(window);
    window->MDIForm_Load();
    qCDebug(lcStartup, "main window loaded");
    window->show();
    qCDebug(lcStartup, "main window shown");
    return window;
}

// ---------------------------------------------------------------------------------------------
// Load and close

void FrmMain::MDIForm_Load()
{
    const QString where = QStringLiteral("MDIForm_Load");
    // Binds the panel, the mark and the method's name that the steps of the load share, so that
    // each step runs in a guarded call of its own.
    const auto step = [&where](auto &&body) {
        guarded(1, kMarkerLoad, where, body);
    };

    // The date comes first because the labels and the day card read it from the calendar.
    step([this] { MonthView1->setSelectedDate(Clock::today()); });
    step([this] { applyStoredGeometry(); });
    step([this] { APPLICA_LINGUA(); });
    step([this] { createHelp(); });
    step([this] { refreshDateLabels(); });

    setSplashText(QStringLiteral("Caricamento TV"));
    step([this] { LOAD_TV(); });
    qCDebug(lcStartup, "channel tree");

    setSplashText(QStringLiteral("Analisi Monitor"));
    step([this] {
        StatusBar1->clearPanelPicture();
        if (m_hooks.watchListSearch && m_hooks.watchListSearch()) {
            // Timer2_Timer hands this state to Notice::step at each tick. Timer2 already runs
            // since the constructor, so the start below only begins its 500 ms anew.
            m_statoAvviso = 1;
            Timer2->start();
        }
    });

    qCDebug(lcStartup, "watch list");
    step([this] {
        if (m_hooks.showTipAtStartup)
            m_hooks.showTipAtStartup();
    });

    if (Global::Config.Pulisci) {
        setSplashText(QStringLiteral("Clean Obsolete Listings"));
        // Once the pages of the listings have been checked (the check begins when the window is
        // on the screen), on a thread of its own: a delete of many old days takes seconds. The
        // views follow the clean-up when it ends.
        const QDate today = Clock::today();
        // The hook is copied and the date fixed now, because the job runs later and on another
        // thread, where it must not reach into the window. Without a hook ListingsCleanup does the
        // work.
        std::function<bool(const QDate &, DbError *)> deleteOld = m_hooks.deleteOldListings;
        if (!deleteOld)
            deleteOld = &ListingsCleanup::deleteOld;
        DatabaseCheck::cleanUpAfterListingsCheck(
            this,
            [today, deleteOld = std::move(deleteOld)] {
                DbError error;
                deleteOld(today, &error);
                return error;
            },
            [where](const DbError &error) {
                if (error.isError())
                    Status::error(1, kMarkerLoad, where + QStringLiteral(": ") + error.text());
            });
    }

    if (Global::Config.griglia) {
        if (Global::AvvioInCorso) {
            // View 3 is the day grid in SMISTAMENTO_VISUALIZZAZIONI, so the first change of date
            // after the start reloads the grid and not the day card.
            m_vistaAttiva = 3;
            setSplashText(QStringLiteral("Costruzione Griglia"));
        }
        DayGridView *grid = Views::dayGrid();
        if (grid) {
            step([grid] { grid->show(); });
            step([grid] { grid->bringToFront(); });
        } else {
            Status::error(1, kMarkerLoad, where + QStringLiteral(": no day grid"));
        }
        Picture3->hide();
    } else {
        if (CardsView *cards = Views::cards())
            step([cards] { cards->showDayCardWindow(); });
        else
            Status::error(1, kMarkerLoad, where + QStringLiteral(": no day-card window"));
        Picture3->show();
    }
    qCDebug(lcStartup, "first view");

    // hoverButtonDown reads this button: while it is up, the ticks of Timer_POP2 unload the hover
    // card instead of counting towards a new one.
    if (!Global::Config.PopUp)
        m_tool.popup->setChecked(false);

    // The view menu's marks start as the panels stand once the first view took its room.
    m_menu_visu[0]->setChecked(!Picture2->isHidden());
    // Tested with isHidden because the window itself is not shown yet: isVisible would be false
    // for each child, whatever its own state.
    m_menu_visu[1]->setChecked(!Picture3->isHidden());

    // From here setSplashText does nothing, so the flag falls only after the last step that names
    // itself.
    Global::AvvioInCorso = false;
    WindowRegistry::unload<FrmInizio>();
}

// The window owns the help object and Views gets only the bare pointer, which the destructor
// withdraws before the object is freed.
void FrmMain::createHelp()
{
    Aiuto = std::make_unique<cHtmlHelp>();
    Aiuto->hWnd = this;
    Aiuto->HelpFile = AppPaths::path(cHtmlHelp::ProgramHelp);
    Views::setHelp(Aiuto.get());
}

void FrmMain::setSplashText(const QString &text)
{
    // The steps of the load are named only while it finishes the start-up: the splash is up.
    if (!Global::AvvioInCorso)
        return;
    Progress::step(text);
    // The splash paints the step. Safe to yield: the window is not on the screen yet, so no
    // command of it can be clicked, a later start's request waits for the start-up's end, and a
    // close ends the process once (closeEvent).
    yieldToUi();
}

// Reads back what storeGeometry wrote, from twips to pixels. keepOnScreen comes last because it
// has to judge the final position and size, for example after a screen was removed.
void FrmMain::applyStoredGeometry()
{
    const ConfigRecord &config = Global::Config;
    move(Twips::toPixels(config.Left), Twips::toPixels(config.Top));
    // The minimum size holds the window at 11355 x 8320 twips at least, unless the screen is
    // smaller than that.
    resize(Twips::toPixels(config.Width), Twips::toPixels(config.Heigth));
    WindowPlacement::keepOnScreen(this);
}

// Puts the geometry into Global::Config only; MDIForm_QueryUnload saves the configuration
// afterwards. The position includes the window's frame and the size does not, which is the pair
// that move and resize take back in applyStoredGeometry.
void FrmMain::storeGeometry()
{
    QPoint position = pos();
    QSize size = this->size();
    if (isMinimized() || Twips::fromPixels(size.height()) < kCollapsedTwips
        || Twips::fromPixels(size.width()) < kCollapsedTwips) {
        // A window closed while minimised is stored as the maximised window it would become.
        const QScreen *screen = this->screen();
        const QRect available = screen ? screen->availableGeometry() : geometry();
        // The frame is taken off because resize expects a size without it: 1920 x 1040 available
        // with a frame of 16 x 39 is stored as 1904 x 1001, converted to twips.
        const QSize frame = frameGeometry().size() - geometry().size();
        position = available.topLeft();
        size = available.size() - frame;
        // Called after the measuring, since it changes the window whose frame was just measured.
        showMaximized();
    }
    Global::Config.Top = Twips::fromPixels(position.y());
    Global::Config.Left = Twips::fromPixels(position.x());
    Global::Config.Width = Twips::fromPixels(size.width());
    Global::Config.Heigth = Twips::fromPixels(size.height());
}

void FrmMain::MDIForm_QueryUnload()
{
    // Nothing here stops the end of the process; a failure is only logged.
    const QString where = QStringLiteral("MDIForm_QueryUnload");
    // Must run before the save, which would otherwise write the geometry of the previous session.
    // Each of the two steps is wrapped separately, so a failure in this one does not skip the
    // save.
    QString failure = quietly(where, [this] { storeGeometry(); });
    if (!failure.isEmpty())
        qCWarning(lcMainWindow).noquote() << failure;
    failure = quietly(where, [this] {
        QString error;
        // A hook replaces the normal save. Both give their reason in error, and the user sees it
        // in a box before the process ends.
        const bool saved = m_hooks.saveConfiguration ? m_hooks.saveConfiguration(&error)
                                                     : Global::SALVA_CONFIGURAZIONE(&error);
        if (!saved)
            msgBox(error);
    });
    if (!failure.isEmpty())
        qCWarning(lcMainWindow).noquote() << failure;
    // Reached whether or not the steps above worked, and with the same exit code.
    ProcessEnd::terminate(0);
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    // The close ends the process at once. A second request (the process is ending, or a job
    // that yields let another close through) changes nothing.
    event->accept();
    if (m_closing || ProcessEnd::terminating())
        return;
    // Set before the work starts: the box for a failed save runs an event loop of its own, in
    // which a second close can arrive.
    m_closing = true;
    MDIForm_QueryUnload();
}

// ---------------------------------------------------------------------------------------------
// Texts, dates and views

void FrmMain::APPLICA_LINGUA()
{
    LanguageTexts::apply(this, kMainWindowTexts);
}

// The calendar itself holds the current date. The labels are copies, renewed by refreshDateLabels.
QDate FrmMain::currentDate() const
{
    return MonthView1->selectedDate();
}

// Moves the calendar and the labels but refreshes no view; a caller that wants one calls
// SMISTAMENTO_VISUALIZZAZIONI afterwards, as stepDate does.
void FrmMain::setCurrentDate(const QDate &date)
{
    MonthView1->setSelectedDate(date);
    // Another window moving the calendar (the grid's logo, the card's locate) leaves no label
    // on the old date.
    refreshDateLabels();
}

void FrmMain::setDateLabel(int index, const QString &text)
{
    QLabel *label = LabDATA[size_t(index)];
    // For label 2 the caller passes the weekday's number while the label shows its name, so
    // comparing the two would say nothing. Labels 0 and 1 return early on an unchanged date, but
    // label 2 goes on regardless, and so each refreshDateLabels stops the hover-card delay.
    if (label->text() == text && index != 2)
        return;
    // Every change of a date label stops the hover-card delay; the weekday label shows the
    // name of the current date's weekday.
    Timer_POP2->stop();
    label->setText(index == 2 ? weekdayName(currentDate()) : text);
}

void FrmMain::refreshDateLabels()
{
    const QString shortDate = QLocale().toString(currentDate(), QLocale::ShortFormat);
    setDateLabel(0, shortDate);
    setDateLabel(1, shortDate);
    setDateLabel(2, QString::number(weekdayNumber(currentDate())));
}

// The sign of days also picks the name under which a failure is reported. The date is set before
// the view is refreshed because the view's date comes from the calendar. addDays carries over
// month ends: 31 January plus 1 is 1 February.
void FrmMain::stepDate(int days)
{
    const QString where
        = days > 0 ? QStringLiteral("CmdGiornoDx_Click") : QStringLiteral("CmdGiornoSx_Click");
    guarded(1, kMarkerStar, where, [this, days] { setCurrentDate(currentDate().addDays(days)); });
    guarded(1, kMarkerStar, where, [this] { SMISTAMENTO_VISUALIZZAZIONI(); });
}

void FrmMain::CmdGiornoDx_Click()
{
    stepDate(1);
}

void FrmMain::CmdGiornoSx_Click()
{
    stepDate(-1);
}

// The calendar has already moved when this runs, so only the labels and the view have to follow.
// calendarKeyPressed uses it too, for dates chosen with the keyboard.
void FrmMain::MonthView1_DateClick()
{
    const QString where = QStringLiteral("MonthView1_DateClick");
    guarded(1, kMarkerStar, where, [this] { refreshDateLabels(); });
    guarded(1, kMarkerStar, where, [this] { SMISTAMENTO_VISUALIZZAZIONI(); });
}

// Lets the calendar handle the key first and then compares the dates. An arrow that moves from 10
// to 11 May refreshes the view; a key that leaves the date alone does not, except Return and
// Enter, which ask for a refresh of the same date.
void FrmMain::calendarKeyPressed(QEvent *event)
{
    const QDate before = currentDate();
    const int key = static_cast<QKeyEvent *>(event)->key();
    {
        // sendEvent passes through eventFilter again. The flag makes that second pass let the key
        // through to the calendar; without it the key would come back here endlessly. The block
        // ends the flag before the view is refreshed.
        const QScopedValueRollback<bool> handling(m_calendarKey, true);
        QCoreApplication::sendEvent(m_calendarDays, event);
    }
    // Handled here, the key goes no further.
    event->accept();
    if (currentDate() != before || key == Qt::Key_Return || key == Qt::Key_Enter)
        MonthView1_DateClick();
}

// Choosing a node makes the day card the active view, even when the report or the grid was active
// before. View 1 has no case of its own in SMISTAMENTO_VISUALIZZAZIONI: it falls under the
// default.
void FrmMain::TreeView1_NodeClick()
{
    m_vistaAttiva = 1;
    SMISTAMENTO_VISUALIZZAZIONI();
}

// Refreshes one view by number: 2 is the report, 3 the day grid, and any other value the day card.
// It changes neither the date nor m_vistaAttiva, so callers set these first.
void FrmMain::SMISTAMENTO_VISUALIZZAZIONI()
{
    const QString where = QStringLiteral("SMISTAMENTO_VISUALIZZAZIONI");
    // A view that is not there is the old "object not set": "*" in panel 3, and nothing else.
    // Any other failure of the view leaves no mark.
    const QString failure = quietly(where, [this, &where] {
        switch (m_vistaAttiva) {
        case 2:
            if (CardsView *cards = Views::cards())
                cards->showReport();
            else
                Status::error(3, kMarkerStar, where + QStringLiteral(": no report window"));
            break;
        case 3:
            if (DayGridView *grid = Views::dayGrid())
                grid->RICARICA_GRIGLIA();
            else
                Status::error(3, kMarkerStar, where + QStringLiteral(": no day grid"));
            break;
        default:
            VISUALIZZA_PALINSESTO_HTML();
            break;
        }
    });
    if (!failure.isEmpty())
        qCWarning(lcMainWindow).noquote() << failure;
}

void FrmMain::showChannelPanel()
{
    Picture3->show();
}

void FrmMain::hideChannelPanel()
{
    Picture3->hide();
}

void FrmMain::VISUALIZZA_PALINSESTO_HTML()
{
    CardsView *cards = Views::cards();
    if (!cards) {
        Status::error(1, QStringLiteral("N"),
                      QStringLiteral("VISUALIZZA_PALINSESTO_HTML: no day card"));
        return;
    }
    // With the root or nothing selected, the channel is an empty string and is passed on as such.
    cards->showDayCard(selectedChannel(), currentDate());
}

// ---------------------------------------------------------------------------------------------
// Channel tree and categories

void FrmMain::LOAD_TV()
{
    // The channel chosen stays chosen when the new tree still lists it.
    const QString chosen = selectedChannel();
    // Clearing deletes the items and the selection with them, which is why the chosen channel was
    // read before.
    TreeView1->clear();
    auto *root = new QTreeWidgetItem(TreeView1, {QString::fromUtf16(ChannelTree::RootText)});
    root->setData(0, Qt::UserRole, QString::fromUtf16(ChannelTree::RootKey));
    root->setIcon(0, MainIcons::forKey(QString::fromUtf16(ChannelTree::RootImage)));
    TreeView1->scrollToItem(root);
    root->setExpanded(true);

    std::vector<ChannelTree::Node> nodes;
    DbError error;
    // A failed read leaves the tree with its root alone, since the old nodes are already gone.
    if (!ChannelTree::load(m_filtroTV, &nodes, &error)) {
        Status::error(3, kMarkerStar, QStringLiteral("LOAD_TV: ") + error.text());
        return;
    }
    // The root's key is in the set from the start, so a channel with that same key counts as a
    // duplicate too.
    QSet<QString> keys{QString::fromUtf16(ChannelTree::RootKey)};
    for (const ChannelTree::Node &node : nodes) {
        // Node keys are unique: a second node with a key already in the tree ends the build.
        if (keys.contains(node.key)) {
            Status::error(3, kMarkerStar,
                          QStringLiteral("LOAD_TV: key already in the tree: ") + node.key);
            // The nodes added so far stay: from the keys A, B, A, C the tree shows A and B.
            return;
        }
        keys.insert(node.key);
        auto *item = new QTreeWidgetItem(root, {node.text});
        item->setData(0, Qt::UserRole, node.key);
        item->setIcon(0, MainIcons::forKey(node.image));
        if (!chosen.isEmpty() && node.key == chosen)
            TreeView1->setCurrentItem(item);
    }
}

// Selects the first item whose text is exactly the given name, and the walk starts at the root.
// Without a match the selection stays as it was.
void FrmMain::SEARCH_TV_TREE(const QString &channel)
{
    QTreeWidgetItemIterator it(TreeView1);
    for (; *it; ++it) {
        if ((*it)->text(0) == channel) {
            TreeView1->setCurrentItem(*it);
            return;
        }
    }
}

QString FrmMain::selectedChannel() const
{
    // The root's key names no channel.
    const QTreeWidgetItem *item = TreeView1->currentItem();
    return item && item->parent() ? item->data(0, Qt::UserRole).toString() : QString();
}

void FrmMain::ImgFrecce_Click()
{
    menu1->popup(QCursor::pos());
}

void FrmMain::m_menuv_Click(int index)
{
    const QString where = QStringLiteral("m_menuv_Click");
    guarded(1, kMarkerStar, where, [this] { HighLabel1->hide(); });
    // Must be set before LOAD_TV, which reads the filter from this member. The menu's index is the
    // category itself, with 0 for all of them.
    m_filtroTV = qint16(index);
    guarded(1, kMarkerStar, where, [this, index] {
        // The category entries must follow one another in LangEntry in the order of the menu:
        // index 3 gives CategorySatellite + 2. An entry inserted among them would shift the
        // titles.
        const LangEntry entry = index == 0 ? LangEntry::CategoryAll
                                           : LangEntry(int(LangEntry::CategorySatellite) + index - 1);
        LabTitoloBar[3]->setText(Global::lang(entry));
    });
    guarded(1, kMarkerStar, where, [this] { LOAD_TV(); });
}

// ---------------------------------------------------------------------------------------------
// Clean-up

namespace {

/** Asks, deletes, and confirms only a delete that worked; a failure leaves "-" in panel 1. */
void cleanUpOnRequest(const QString &where, bool (*remove)(DbError *))
{
    // Tested before the question, so nobody is asked to confirm a delete that cannot start now.
    if (!DatabaseCheck::listingsReadyForChange())
        return;
    if (msgBox(Global::lang(LangEntry::CleanUpQuestion), MsgButtons::OkCancel,
               Global::lang(LangEntry::CleanUpTitle), MsgIcon::Question)
        != MsgAnswer::Ok)
        return;
    DbError error;
    if (!remove(&error)) {
        Status::error(1, kMarkerLoad, where + QStringLiteral(": ") + error.text());
        return;
    }
    msgBox(QStringLiteral("Pulizia Database Completata"));
}

} // namespace

void FrmMain::m_puliscidb_Click()
{
    cleanUpOnRequest(QStringLiteral("m_puliscidb_Click"), &ListingsCleanup::deleteAll);
}

void FrmMain::m_vecchi_Click()
{
    // cleanUpOnRequest takes a plain function pointer, so this lambda can capture nothing. It
    // reads the date when it is called, after the user has answered; a question left open past
    // midnight uses the new day.
    cleanUpOnRequest(QStringLiteral("m_vecchi_Click"), [](DbError *error) {
        return ListingsCleanup::deleteOld(Clock::today(), error);
    });
}

// ---------------------------------------------------------------------------------------------
// Panels, timers, pointer

void FrmMain::CmdClose_Click(int index)
{
    guarded(1, kMarkerStar, QStringLiteral("CmdClose_Click"), [this, index] {
        switch (index) {
        case 0:
            Picture3->hide();
            break;
        case 1:
            Picture4->hide();
            break;
        case 2:
            // Hiding Picture2 also hides its scrolling frame, through the HideToParent event in
            // eventFilter. This is the one panel here whose state is noted in the configuration.
            Picture2->hide();
            Global::Config.NavBar = false;
            break;
        default:
            break;
        }
    });
}

// Lays the tree out by hand whenever the panel changes size: its top stays where it is, it reaches
// the panel's right edge, and 20 twips stay free below it.
void FrmMain::Picture3_Resize()
{
    const int left = Twips::toPixels(50);
    const int top = TreeView1->y();
    TreeView1->setGeometry(left, top, Picture3->width() - left,
                           Picture3->height() - Twips::toPixels(20) - top);
}

void FrmMain::Picture4_Resize()
{
    VScrollTV->resize(VScrollTV->width(), Picture4->height() - Twips::toPixels(990));
}

// Begins the count anew for a cell just entered, unlike setHoverTimerEnabled, which keeps the
// ticks already counted.
void FrmMain::startHoverDelay()
{
    m_contaHover = 0;
    Timer_POP2->start();
}

// Pauses or resumes the delay without touching m_contaHover: stopped at tick 40 and enabled again,
// it needs 21 more ticks to open the card.
void FrmMain::setHoverTimerEnabled(bool enabled)
{
    if (enabled)
        Timer_POP2->start();
    else
        Timer_POP2->stop();
}

bool FrmMain::hoverTimerEnabled() const
{
    return Timer_POP2->isActive();
}

bool FrmMain::hoverButtonDown() const
{
    return m_tool.popup->isChecked();
}

void FrmMain::acknowledgeNotice()
{
    if (!Notice::acknowledges(m_statoAvviso, Timer2->isActive()))
        return;
    // Only the timer stops; m_statoAvviso keeps its value. The flag below is reset along with the
    // panel, so that it still tells what the panel shows.
    Timer2->stop();
    m_noticeShown = false;
    StatusBar1->clearPanelPicture();
    StatusBar1->setPanelText(2, QString());
}

void FrmMain::StatusBar1_PanelClick(int)
{
    // Tested here as well because acknowledgeNotice does not tell whether it did anything: without
    // this, a click on the bar would open the watch list even with no notice to acknowledge. The
    // number of the panel clicked plays no part.
    if (!Notice::acknowledges(m_statoAvviso, Timer2->isActive()))
        return;
    acknowledgeNotice();
    if (m_hooks.showWatchList)
        m_hooks.showWatchList();
}

// Each tick performs one half of the blink. m_noticeShown tells Notice::step which half the panel
// is in, so it has to change together with the panel's text.
void FrmMain::Timer2_Timer()
{
    switch (Notice::step(m_statoAvviso, m_noticeShown)) {
    case Notice::Blink::Nothing:
        return;
    case Notice::Blink::Hide:
        StatusBar1->clearPanelPicture();
        StatusBar1->setPanelText(2, QString());
        m_noticeShown = false;
        return;
    case Notice::Blink::Show:
        // Without its picture the notice still blinks, as text alone.
        if (m_noticePicture.isNull())
            m_noticePicture.load(AppPaths::path(u"\\htmlcards\\smile2.ico"));
        // A picture once loaded is kept for the later ticks; as long as loading fails, each Show
        // tries again.
        if (!m_noticePicture.isNull())
            StatusBar1->setPanelPicture(m_noticePicture);
        StatusBar1->setPanelText(2, QStringLiteral("Trovato Programma TV !"));
        m_noticeShown = true;
        return;
    }
}

// Runs freely every 5 seconds and is not restarted when a box appears: one shown 4 seconds after
// the last tick goes after 1 second. The raised icon stays up until lowerRaisedIcon moves it.
void FrmMain::Timer1_Timer()
{
    HighLabel1->hide();
    lblHighlight->hide();
}

// Makes the check at once, apart from the loop's own timer. Reminders that are due come back
// through announceReminder.
void FrmMain::VERIFICA_PROMEMORIA()
{
    m_reminders->check();
}

bool FrmMain::announceReminder(const DueReminder &due)
{
    // The box waits for the user in a loop of its own: the window may be gone when it returns.
    QPointer<FrmMain> self(this);
    // The card comes before the box, because msgBox returns only when the user has answered.
    if (ProgrammeCardView *card = Views::programmeCard())
        card->showCard(due.key);
    msgBox(due.message());
    // QPointer turns null when the window is destroyed. The answer tells the reminder loop whether
    // the window still exists, and no member may be touched after the box.
    return !self.isNull();
}

void FrmMain::Timer_POP2_Timer()
{
    if (hoverButtonDown()) {
        // The count passes 60 at the 61st tick, so the card opens after about 61 x 16 = 976 ms.
        // The cell is asked for at that moment, not when the delay began. Stopping the timer
        // afterwards keeps the card from being opened again and again.
        if (++m_contaHover > 60) {
            if (DayGridView *grid = Views::dayGrid())
                grid->showHoverCard(grid->hoverCell());
            m_contaHover = 0;
            Timer_POP2->stop();
        }
    } else if (ProgrammeCardView *card = Views::programmeCard()) {
        card->unloadHoverCard();
    }
}

// Stops the delay so that no card opens for a cell the pointer has already left. The category box
// stays when the caller passes false, as the status bar and two of the toolbars do.
void FrmMain::pointerLeftGrid(bool hideCategoryBox)
{
    Timer_POP2->stop();
    if (hideCategoryBox)
        HighLabel1->hide();
}

// Moves over the bar's background arrive here, which means the pointer is on no icon, so a raised
// one goes back.
void FrmMain::Picture2_MouseMove()
{
    Timer_POP2->stop();
    lowerRaisedIcon(QStringLiteral("Picture2_MouseMove"));
}

void FrmMain::lowerRaisedIcon(const QString &where)
{
    guarded(1, kMarkerStar, where, [this] { lblHighlight->hide(); });
    // Undoes the rise by one pixel: an icon raised from (10, 50) to (9, 49) returns to (10, 50).
    // With kNoIcon the range check fails and nothing moves.
    guarded(1, kMarkerStar, where, [this] {
        if (m_iconaEvidenziata >= 0 && m_iconaEvidenziata < int(ImgIcone.size()))
            ImgIcone[size_t(m_iconaEvidenziata)]->move(ImgIcone[size_t(m_iconaEvidenziata)]->pos()
                                                       + QPoint(1, 1));
    });
    // Forgetting the icon keeps the next move from lowering it again, which would push it a pixel
    // further each time.
    m_iconaEvidenziata = kNoIcon;
}

void FrmMain::ImgIcone_MouseMove(int index)
{
    // Move events keep coming while the pointer crosses the icon; without this test it would climb
    // a pixel with each of them.
    if (m_iconaEvidenziata == index)
        return;
    // Moving straight from one icon to another puts the first back before the second rises.
    if (m_iconaEvidenziata != kNoIcon)
        lowerRaisedIcon(QStringLiteral("ImgIcone_MouseMove"));
    guarded(1, kMarkerStar, QStringLiteral("ImgIcone_MouseMove"), [this, index] {
        QLabel *icon = ImgIcone[size_t(index)];
        // The highlight is placed from the icon's resting position, so this comes before the rise.
        // Lowering it puts it behind its siblings, so that it does not cover the icon.
        lblHighlight->move(icon->x() - Twips::toPixels(220), icon->y() - Twips::toPixels(40));
        lblHighlight->show();
        lblHighlight->lower();
        // The icon rises by a pixel (the old window moved it by one twip, which no screen shows).
        icon->move(icon->pos() - QPoint(1, 1));
    });
    m_iconaEvidenziata = index;
}

// The box is hidden again by the next tick of Timer1, by choosing a category, or by moving the
// pointer over one of the parts that eventFilter handles for it.
void FrmMain::ImgFrecce_MouseMove()
{
    guarded(1, kMarkerStar, QStringLiteral("ImgFrecce_MouseMove"), [this] { HighLabel1->show(); });
}

void FrmMain::fillWindowList()
{
    m_Windows->clear();
    const QList<QMdiSubWindow *> windows = MDIArea->subWindowList();
    QMdiSubWindow *active = MDIArea->activeSubWindow();
    int number = 1;
    for (QMdiSubWindow *sub : windows) {
        // Hidden windows get no entry and use up no number: of three windows with the second
        // hidden, the others are listed as 1 and 2.
        if (!sub->isVisible())
            continue;
        // The ampersand makes the number the entry's shortcut key. The title is filled in last, so
        // a percent sign followed by a digit in it is not taken for a placeholder.
        QAction *action
            = m_Windows->addAction(QStringLiteral("&%1 %2").arg(number++).arg(sub->windowTitle()));
        action->setCheckable(true);
        action->setChecked(sub == active);
        // The sub-window is the connection's context: when it is destroyed the connection goes
        // too, and an entry still in the menu cannot reach a deleted window.
        connect(action, &QAction::triggered, sub,
                [this, sub] { MDIArea->setActiveSubWindow(sub); });
    }
}

// One filter serves all the watched parts. Returning true ends the event here; whatever is not
// swallowed goes on to the base class and then to its target.
bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == Picture3)
            Picture3_Resize();
        else if (watched == Picture4)
            Picture4_Resize();
        break;
    case QEvent::KeyPress:
        if (watched == m_calendarDays && !m_calendarKey) {
            calendarKeyPressed(event);
            return true;
        }
        break;
    // These two report an explicit show or hide of the bar itself, even while the main window is
    // not on the screen, so the frame follows during the load as well.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // The navigation bar's scrolling frame comes and goes with it.
        if (watched == Picture2 && NavScroll)
            NavScroll->setVisible(event->type() == QEvent::ShowToParent);
        break;
    case QEvent::MouseMove: {
        // The captions under the icons take the pointer's moves: they neither raise nor lower.
        if (std::find(LabIcone.begin(), LabIcone.end(), watched) != LabIcone.end())
            return true;
        if (watched == Picture2) {
            Picture2_MouseMove();
        } else if (watched == Picture1 || watched == StatusBar1 || watched == Toolbar2
                   || watched == Toolbar3) {
            // These parts end the hover-card delay but leave the category box open, while Toolbar1
            // below does the reverse.
            pointerLeftGrid(false);
        } else if (watched == Toolbar1) {
            HighLabel1->hide();
        } else if (watched == Picture3 || watched == TreeView1->viewport()
                   || watched == MDIArea->viewport()
                   || std::find(LabTitoloBar.begin(), LabTitoloBar.end(), watched)
                          != LabTitoloBar.end()) {
            pointerLeftGrid(true);
            // The tree and the MDI area still need their own move events, so only those of the
            // panel and the title labels are swallowed.
            if (watched != TreeView1->viewport() && watched != MDIArea->viewport())
                return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
