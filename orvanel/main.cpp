#include "acquisition/DownloadViewImpl.h"
#include "acquisition/FrmElaboraD.h"
#include "app/Database.h"
#include "app/Language.h"
#include "app/StartProcedure.h"
#include "app/ui/frmTip.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/ProgressWindows.h"
#include "app/ui/SplashMessage.h"
#include "app/ui/SplashWindows.h"
#include "app/Version.h"
#include "cards/CardsViewImpl.h"
#include "daygrid/DayGrid.h"
#include "mainwindow/FrmMain.h"
#include "platform/Logging.h"
#include "platform/ProcessEnd.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/ProgrammeCard.h"
#include "programmecard/WatchLists.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Logging::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanel"));
    QApplication::setOrganizationName(QStringLiteral("Orvanel"));
    QApplication::setApplicationVersion(Version::text());
    Dialogs::install();
    ActivationFilter::install();
    ProgressWindows::installForRun();
    ProcessEnd::addCleanup([] { Database::endAll(); });
    Cards::registerViews();
    registerDayGrid();
    registerProgrammeCard();
    registerWatchLists();
    Acquisition::registerViews();
    HelpWindow::registerViewer();

    const QStringList arguments = QApplication::arguments().mid(1);
    StartRoads roads;
    roads.showSplash = [] {
        WindowRegistry::get<FrmInizio>()->showCentred();
    };
    roads.closeSplash = [] { WindowRegistry::unload<FrmInizio>(); };
    roads.loadLanguage = [unattended = StartProcedure::isUnattended(arguments)] {
        const QString failure = Language::loadAtStart(unattended);
        if (!failure.isEmpty())
            msgBoxAboveSplash(failure, MsgButtons::Ok, MsgIcon::Exclamation);
    };
    // The download window alone: the main window is never created in this mode.
    roads.unattendedDownload = [] {
        Acquisition::runUnattended();
    };
    FrmMain::Hooks hooks;
    hooks.watchListSearch = [] {
        return Views::watchLists()->searchWatchList();
    };
    hooks.showWatchList = [] {
        Views::watchLists()->showWatchList();
    };
    hooks.showTipAtStartup = [] {
        frmTip::showTipAtStartup();
    };
    hooks.reprocessListings = [] { FrmElaboraD::run(); };
    roads.showMainWindow = [hooks] { FrmMain::showMainWindow(hooks); };

    StartProcedure start(std::move(roads));
    ProcessEnd::addCleanup([&start] { start.releaseInstanceLock(); });
    if (start.Main(arguments) != StartProcedure::Outcome::Interactive)
        return 0;
    return QApplication::exec();
}
