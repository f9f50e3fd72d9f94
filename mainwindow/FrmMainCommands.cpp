#include "mainwindow/FrmMain.h"

#include "app/Global.h"
#include "app/MakerLinks.h"
#include "app/ui/FrmAbout.h"
#include "app/ui/SettingsWindows.h"
#include "app/ui/frmTip.h"
#include "mainwindow/FrmMainParts.h"
#include "platform/Launcher.h"
#include "platform/Logging.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolBar>

#include <functional>

// The main window's commands: which action runs which command, and the commands themselves.

using FrmMainParts::quietly;

namespace {

/** What an action does when its command fails or the window it needs is not there. */
enum class Failure {
    Panel1, ///< "*" into panel 1 of the status bar
    Panel3, ///< "*" into panel 3
    Log,    ///< the log only
};

/** Runs a command; a failure, or a window that is not there, is reported as `failure` says. */
template<typename Command> void runCommand(const QString &where, Failure failure, Command &&command)
{
    bool done = false;
    QString text = quietly(where, [&] { done = command(); });
    if (!done && text.isEmpty())
        text = where + QStringLiteral(": la finestra del comando non c'è");
    if (text.isEmpty())
        return;
    switch (failure) {
    case Failure::Panel1:
        Status::error(1, QStringLiteral("*"), text);
        break;
    case Failure::Panel3:
        Status::error(3, QStringLiteral("*"), text);
        break;
    case Failure::Log:
        qCWarning(lcMainWindow).noquote() << text;
        break;
    }
}

/** Connects `action` to `command` (a member of FrmMain, or a callable taking it) with its
 *  failure policy. */
template<typename Command>
void onTriggered(FrmMain *window, QAction *action, Failure failure, Command command)
{
    QObject::connect(action, &QAction::triggered, window, [window, action, failure, command] {
        runCommand(action->objectName(), failure,
                   [window, &command] { return std::invoke(command, *window); });
    });
}

/** Runs a hook of the window; false when it is not set (the window it shows is not there). */
bool runHook(const std::function<void()> &hook)
{
    if (!hook)
        return false;
    hook();
    return true;
}

/** The support mail about `topic`, as a command. */
auto mail(const char *topic)
{
    return [topic](FrmMain &w) {
        return w.mailSupport(QString::fromLatin1(topic));
    };
}

} // namespace

void FrmMain::connectCommands()
{
    using F = Failure;
    const auto on = [this](QAction *action, Failure failure, auto command) {
        onTriggered(this, action, failure, command);
    };
    // Menu "Database". The two clean-ups report their own failures.
    connect(m_vecchi, &QAction::triggered, this, &FrmMain::m_vecchi_Click);
    connect(m_puliscidb, &QAction::triggered, this, &FrmMain::m_puliscidb_Click);
    on(m_elaboradati, F::Log, &FrmMain::reprocessListings);
    on(m_exit, F::Log, &FrmMain::exitProgram);
    // Menu "Visualizza".
    on(m_menu_visu[0], F::Log, &FrmMain::toggleNavigationBar);
    on(m_menu_visu[1], F::Log, &FrmMain::toggleChannelPanel);
    // Menu "Schede".
    on(m_menu1[0], F::Panel1, &FrmMain::showDayCardWindow);
    on(m_menu1[1], F::Panel1, &FrmMain::showDayGrid);
    on(m_menu1[2], F::Panel1, &FrmMain::showSearch);
    on(m_schedahighlights, F::Log, &FrmMain::showHighlights);
    on(m_report, F::Log, &FrmMain::showReportWindow);
    on(m_mytv, F::Log, &FrmMain::showMyTv);
    // Menu "Configura".
    on(m_config2[0], F::Log, &FrmMain::showChannelSelection);
    on(m_config2[1], F::Log, &FrmMain::showPreferences);
    on(m_config2[2], F::Log, &FrmMain::downloadChannelFiles);
    // Menu "Help" and its "Contattaci".
    on(m_help1[0], F::Panel1, &FrmMain::showHelpContents);
    on(m_help1[1], F::Panel1, &FrmMain::showQuestions);
    on(m_help1[2], F::Panel1, &FrmMain::showTipOfTheDay);
    on(m_help1[4], F::Panel1, &FrmMain::openProductPage);
    on(m_help1[5], F::Panel1, &FrmMain::openForumPage);
    on(m_help1[12], F::Panel1, &FrmMain::openProductPage);
    on(m_help1[13], F::Panel1, &FrmMain::showAbout);
    on(m_contact[0], F::Log, mail("Supporto Tecnico"));
    on(m_contact[1], F::Log, mail("Informazioni"));
    on(m_contact[2], F::Log, mail("Bug Report"));
    on(m_contact[3], F::Log, mail("Richiesta Palinsesti"));
    on(m_contact[4], F::Log, mail("Stampa"));
    // The channel panel's toolbar.
    on(m_tool.manager, F::Log, &FrmMain::showChannelSelection);
    // The second toolbar; its "Stampa" has no command.
    on(m_tool.lista, F::Panel3, &FrmMain::showDayCardWindow);
    on(m_tool.griglia, F::Panel3, &FrmMain::showDayGrid);
    on(m_tool.high, F::Panel3, &FrmMain::showHighlights);
    on(m_tool.scarica, F::Panel3, &FrmMain::toolbarDownload);
    on(m_tool.mytv, F::Panel3, &FrmMain::showMyTv);
    on(m_tool.help, F::Panel3, &FrmMain::showHelpContents);
    on(m_tool.exit, F::Panel3, &FrmMain::exitProgram);
    // The third toolbar.
    on(m_tool.popup, F::Panel3, &FrmMain::keepHoverChoice);
    on(m_tool.cerca, F::Panel3, &FrmMain::showSearch);
    on(m_tool.monitor, F::Panel3, &FrmMain::showWatchList);
    on(m_tool.report, F::Panel3, &FrmMain::showReportWindow);
    on(m_tool.traytv, F::Panel3, &FrmMain::startTrayProgram);
    // The icon bar.
    on(m_icona[0], F::Panel1, &FrmMain::showDayCardWindow);
    on(m_icona[1], F::Panel1, &FrmMain::popUpConfigureMenu);
    on(m_icona[2], F::Panel1, &FrmMain::download);
    on(m_icona[3], F::Panel1, &FrmMain::showWatchList);
    on(m_icona[4], F::Panel1, &FrmMain::showHelpContents);
    on(m_icona[5], F::Panel1, &FrmMain::showDayGrid);
    on(m_icona[6], F::Panel1, &FrmMain::showSearch);
    on(m_icona[7], F::Panel1, &FrmMain::showMyTv);
    on(m_icona[8], F::Panel1, &FrmMain::showFavourites);
}

// ---------------------------------------------------------------------------------------------
// Windows

bool FrmMain::showDayCardWindow()
{
    Picture3->show();
    CardsView *cards = Views::cards();
    if (!cards)
        return false;
    cards->showDayCardWindow();
    return true;
}

bool FrmMain::showDayGrid()
{
    DayGridView *grid = Views::dayGrid();
    if (grid) {
        grid->show();
        grid->bringToFront();
    }
    Picture3->hide();
    return grid != nullptr;
}

namespace {

/** Runs `open` on the card windows; false when there are none. */
bool withCards(void (CardsView::*open)())
{
    CardsView *cards = Views::cards();
    if (!cards)
        return false;
    (cards->*open)();
    return true;
}

} // namespace

bool FrmMain::showSearch()
{
    return withCards(&CardsView::showSearch);
}

bool FrmMain::showReportWindow()
{
    return withCards(&CardsView::showReportWindow);
}

bool FrmMain::showMyTv()
{
    return withCards(&CardsView::showMyTv);
}

bool FrmMain::showHighlights()
{
    return withCards(&CardsView::showHighlights);
}

bool FrmMain::showWatchList()
{
    WatchListsView *lists = Views::watchLists();
    if (lists)
        lists->showWatchList();
    return lists != nullptr;
}

bool FrmMain::showFavourites()
{
    WatchListsView *lists = Views::watchLists();
    if (lists)
        lists->showFavourites();
    return lists != nullptr;
}

bool FrmMain::showChannelSelection()
{
    SettingsWindows::showChannelSelection();
    return true;
}

bool FrmMain::showPreferences()
{
    SettingsWindows::showPreferences();
    return true;
}

bool FrmMain::showTipOfTheDay()
{
    frmTip::showTip();
    return true;
}

bool FrmMain::showAbout()
{
    FrmAbout::showAbout();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Downloads

bool FrmMain::download()
{
    DownloadView *downloads = Views::download();
    if (!downloads)
        return false;
    downloads->download();
    return true;
}

bool FrmMain::toolbarDownload()
{
    DownloadView *downloads = Views::download();
    if (!downloads)
        return false;
    // An open grid builds itself anew from the new listings; as the active view it takes the
    // room of the channel panel.
    if (downloads->download() && m_vistaAttiva == 3)
        Picture3->hide();
    return true;
}

bool FrmMain::downloadChannelFiles()
{
    DownloadView *downloads = Views::download();
    if (!downloads)
        return false;
    downloads->downloadChannelFiles();
    return true;
}

bool FrmMain::reprocessListings()
{
    return runHook(m_hooks.reprocessListings);
}

// ---------------------------------------------------------------------------------------------
// Help, pages, mail

bool FrmMain::showHelpContents()
{
    return Aiuto && Aiuto->DisplayTOC();
}

bool FrmMain::showQuestions()
{
    return Aiuto && Aiuto->HelpContext(1000, {});
}

bool FrmMain::openProductPage()
{
    // The browser reports its own failures; the command asks nothing more of it.
    Launcher::openUrl(MakerLinks::productPage());
    return true;
}

bool FrmMain::openForumPage()
{
    Launcher::openUrl(MakerLinks::forumPage());
    return true;
}

bool FrmMain::mailSupport(const QString &topic)
{
    Launcher::openUrl(MakerLinks::supportMail(topic));
    return true;
}

// ---------------------------------------------------------------------------------------------
// The program, its panels and its settings

bool FrmMain::exitProgram()
{
    close();
    return true;
}

bool FrmMain::startTrayProgram()
{
    // Every press starts one more; the tray program itself keeps to one instance.
    Launcher::startProgram(Global::AppPath + QStringLiteral("/OrvanelMonitor"));
    return true;
}

bool FrmMain::popUpConfigureMenu()
{
    m_config1->popup(QCursor::pos());
    return true;
}

bool FrmMain::keepHoverChoice()
{
    Global::Config.PopUp = hoverButtonDown();
    return true;
}

bool FrmMain::toggleNavigationBar()
{
    const bool show = Picture2->isHidden();
    Picture2->setVisible(show);
    m_menu_visu[0]->setChecked(show);
    Global::Config.NavBar = show;
    return true;
}

bool FrmMain::toggleChannelPanel()
{
    const bool show = Picture3->isHidden();
    Picture3->setVisible(show);
    m_menu_visu[1]->setChecked(show);
    return true;
}
