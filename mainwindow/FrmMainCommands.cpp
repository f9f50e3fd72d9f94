#include "mainwindow/FrmMain.h"

#include "app/Global.h"
#include "app/MakerLinks.h"
#include "app/ui/FrmAbout.h"
#include "app/ui/SettingsWindows.h"
#include "app/ui/frmTip.h"
#include "mainwindow/FrmMainParts.h"
#include "platform/Launcher.h"
#include "platform/Logging.h"
#include "platform/Yield.h"
#include "platform/ui/ClickableLabel.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolBar>

// The main window's commands: which control runs which command, and the commands themselves.

using FrmMainParts::indexed;
using FrmMainParts::quietly;

namespace {

/** What a command's caller does when the command fails or the window it needs is not there. */
enum class Failure {
    Panel1, ///< "*" into panel 1 of the status bar
    Panel3, ///< "*" into panel 3
    Log,    ///< the log only
};

struct Command
{
    /** A menu item's or an icon's object name, or a toolbar button's key. */
    const char *control;
    Failure failure;
    bool (*run)(FrmMain &);
};

template<bool (FrmMain::*command)()> bool call(FrmMain &window)
{
    return (window.*command)();
}

/** Every command of the menus, the three toolbars and the icon bar. A control that is not here
 *  (the second toolbar's "Stampa", separators, spacers, a key no command has) does nothing. */
constexpr Command kCommands[] = {
    // Menu "Database". The two clean-ups report their own failures.
    {"m_vecchi", Failure::Log, [](FrmMain &w) { return w.m_vecchi_Click(), true; }},
    {"m_puliscidb", Failure::Log, [](FrmMain &w) { return w.m_puliscidb_Click(), true; }},
    {"m_elaboradati", Failure::Log, call<&FrmMain::reprocessListings>},
    {"m_exit", Failure::Log, call<&FrmMain::exitProgram>},
    // Menu "Visualizza".
    {"m_menu_visu(0)", Failure::Log, call<&FrmMain::toggleNavigationBar>},
    {"m_menu_visu(1)", Failure::Log, call<&FrmMain::toggleChannelPanel>},
    // Menu "Schede".
    {"m_menu1(0)", Failure::Panel1, call<&FrmMain::showDayCardWindow>},
    {"m_menu1(1)", Failure::Panel1, call<&FrmMain::showDayGrid>},
    {"m_menu1(2)", Failure::Panel1, call<&FrmMain::showSearch>},
    {"m_schedahighlights", Failure::Log, call<&FrmMain::showHighlights>},
    {"m_report", Failure::Log, call<&FrmMain::showReportWindow>},
    {"m_mytv", Failure::Log, call<&FrmMain::showMyTv>},
    // Menu "Configura".
    {"m_config2(0)", Failure::Log, call<&FrmMain::showChannelSelection>},
    {"m_config2(1)", Failure::Log, call<&FrmMain::showPreferences>},
    {"m_config2(2)", Failure::Log, call<&FrmMain::downloadChannelFiles>},
    // Menu "Help" and its "Contattaci".
    {"m_help1(0)", Failure::Panel1, call<&FrmMain::showHelpContents>},
    {"m_help1(1)", Failure::Panel1, call<&FrmMain::showQuestions>},
    {"m_help1(2)", Failure::Panel1, call<&FrmMain::showTipOfTheDay>},
    {"m_help1(4)", Failure::Panel1, call<&FrmMain::openProductPage>},
    {"m_help1(5)", Failure::Panel1, call<&FrmMain::openForumPage>},
    {"m_help1(12)", Failure::Panel1, call<&FrmMain::openProductPage>},
    {"m_help1(13)", Failure::Panel1, call<&FrmMain::showAbout>},
    {"m_contact(0)", Failure::Log,
     [](FrmMain &w) { return w.mailSupport(QStringLiteral("Supporto Tecnico")); }},
    {"m_contact(1)", Failure::Log,
     [](FrmMain &w) { return w.mailSupport(QStringLiteral("Informazioni")); }},
    {"m_contact(2)", Failure::Log,
     [](FrmMain &w) { return w.mailSupport(QStringLiteral("Bug Report")); }},
    {"m_contact(3)", Failure::Log,
     [](FrmMain &w) { return w.mailSupport(QStringLiteral("Richiesta Palinsesti")); }},
    {"m_contact(4)", Failure::Log, [](FrmMain &w) { return w.mailSupport(QStringLiteral("Stampa")); }},
    // The channel panel's toolbar.
    {"manager", Failure::Log, call<&FrmMain::showChannelSelection>},
    // The second toolbar.
    {"lista", Failure::Panel3, call<&FrmMain::showDayCardWindow>},
    {"griglia", Failure::Panel3, call<&FrmMain::showDayGrid>},
    {"high", Failure::Panel3, call<&FrmMain::showHighlights>},
    {"scarica", Failure::Panel3, call<&FrmMain::toolbarDownload>},
    {"mytv", Failure::Panel3, call<&FrmMain::showMyTv>},
    {"help", Failure::Panel3, call<&FrmMain::showHelpContents>},
    {"exit", Failure::Panel3, call<&FrmMain::exitProgram>},
    // The third toolbar.
    {"popup", Failure::Panel3, call<&FrmMain::keepHoverChoice>},
    {"cerca", Failure::Panel3, call<&FrmMain::showSearch>},
    {"monitor", Failure::Panel3,
     [](FrmMain &w) {
         const bool shown = w.showWatchList();
         yieldToUi();
         return shown;
     }},
    {"report", Failure::Panel3, call<&FrmMain::showReportWindow>},
    {"traytv", Failure::Panel3, call<&FrmMain::startTrayProgram>},
    // The icon bar.
    {"ImgIcone(0)", Failure::Panel1, call<&FrmMain::showDayCardWindow>},
    {"ImgIcone(1)", Failure::Panel1, call<&FrmMain::popUpConfigureMenu>},
    {"ImgIcone(2)", Failure::Panel1, call<&FrmMain::download>},
    {"ImgIcone(3)", Failure::Panel1, call<&FrmMain::showWatchList>},
    {"ImgIcone(4)", Failure::Panel1, call<&FrmMain::showHelpContents>},
    {"ImgIcone(5)", Failure::Panel1, call<&FrmMain::showDayGrid>},
    {"ImgIcone(6)", Failure::Panel1, call<&FrmMain::showSearch>},
    {"ImgIcone(7)", Failure::Panel1, call<&FrmMain::showMyTv>},
    {"ImgIcone(8)", Failure::Panel1, call<&FrmMain::showFavourites>},
};

const Command *findCommand(const QString &control)
{
    for (const Command &command : kCommands) {
        if (control == QLatin1String(command.control))
            return &command;
    }
    return nullptr;
}

/** Runs a hook of the window; false when it is not set (the window it shows is not there). */
bool runHook(const std::function<void()> &hook)
{
    if (!hook)
        return false;
    hook();
    return true;
}

} // namespace

void FrmMain::connectCommands()
{
    for (const Command &command : kCommands) {
        const QString control = QLatin1String(command.control);
        if (auto *action = findChild<QAction *>(control)) {
            connect(action, &QAction::triggered, this, [this, control] { runCommand(control); });
        } else if (auto *icon = findChild<ClickableLabel *>(control)) {
            connect(icon, &ClickableLabel::clicked, this, [this, control] { runCommand(control); });
        } else {
            qCWarning(lcMainWindow, "comando senza controllo: %s", command.control);
        }
    }
}

bool FrmMain::runCommand(const QString &control)
{
    const Command *command = findCommand(control);
    if (!command)
        return false;
    bool done = false;
    QString failure = quietly(control, [this, command, &done] { done = command->run(*this); });
    if (!done && failure.isEmpty())
        failure = control + QStringLiteral(": la finestra del comando non c'è");
    if (failure.isEmpty())
        return true;
    switch (command->failure) {
    case Failure::Panel1:
        Status::error(1, QStringLiteral("*"), failure);
        break;
    case Failure::Panel3:
        Status::error(3, QStringLiteral("*"), failure);
        break;
    case Failure::Log:
        qCWarning(lcMainWindow).noquote() << failure;
        break;
    }
    return true;
}

void FrmMain::Toolbar2_ButtonClick(QAction *button)
{
    if (button && !button->isSeparator())
        runCommand(button->objectName());
}

void FrmMain::Toolbar3_ButtonClick(QAction *button)
{
    if (button && !button->isSeparator())
        runCommand(button->objectName());
}

void FrmMain::ImgIcone_Click(int index)
{
    runCommand(indexed("ImgIcone", index));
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
    if (downloads->download() && Global::VistaAttiva == 3)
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
    auto *configure = findChild<QMenu *>(QStringLiteral("m_config1"));
    if (!configure)
        return false;
    configure->popup(QCursor::pos());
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
    findChild<QAction *>(indexed("m_menu_visu", 0))->setChecked(show);
    Global::Config.NavBar = show;
    return true;
}

bool FrmMain::toggleChannelPanel()
{
    const bool show = Picture3->isHidden();
    Picture3->setVisible(show);
    findChild<QAction *>(indexed("m_menu_visu", 1))->setChecked(show);
    return true;
}
