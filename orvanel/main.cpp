#include "acquisition/DownloadViewImpl.h"
#include "acquisition/FrmElaboraD.h"
#include "app/Database.h"
#include "app/DatabaseCheck.h"
#include "app/Global.h"
#include "app/Language.h"
#include "app/StartProcedure.h"
#include "app/Version.h"
#include "app/ui/ProgressWindows.h"
#include "app/ui/SplashMessage.h"
#include "app/ui/SplashWindows.h"
#include "app/ui/frmTip.h"
#include "mainwindow/FrmMain.h"
#include "orvanel/ProgramWindows.h"
#include "platform/Logging.h"
#include "platform/ProcessEnd.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QTimer>

namespace {

/** The main window comes forward, out of the task bar when it was minimised. */
void raiseMainWindow()
{
    WindowAreaView *main = Views::windowArea();
    QWidget *window = main ? main->window() : nullptr;
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

/** Runs `command` from the event loop once the main window's load is over: a later start may
 *  hand its request over while the load still runs. */
void afterStartUp(const std::function<void()> &command)
{
    QTimer::singleShot(Global::AvvioInCorso ? 100 : 0, qApp, [command] {
        if (Global::AvvioInCorso)
            afterStartUp(command);
        else
            command();
    });
}

/** What a later start asks of this copy. The copy of an unattended download only downloads: a
 *  later start joins its download, whose window comes forward. */
RunningGuide::Answer answerLaterStart(RunningGuide::Request request, bool unattended)
{
    using RunningGuide::Answer;
    DownloadView *download = Views::download();
    const bool running = download && download->isRunning();
    if (unattended) {
        if (running)
            download->download(); // only brings its window forward
        return request == RunningGuide::Request::Download ? Answer::Joined : Answer::Shown;
    }
    if (request == RunningGuide::Request::Show) {
        afterStartUp(raiseMainWindow);
        return Answer::Shown;
    }
    if (running) {
        download->download();
        return Answer::Joined;
    }
    afterStartUp([] {
        if (DownloadView *view = Views::download())
            view->download();
    });
    return Answer::Started;
}

} // namespace

int main(int argc, char *argv[])
{
    qCDebug(lcStartup, "main");
    Logging::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanel"));
    QApplication::setOrganizationName(QStringLiteral("Orvanel"));
    QApplication::setApplicationVersion(Version::text());
    qCDebug(lcStartup, "application");
    Dialogs::install();
    ActivationFilter::install();
    ProgressWindows::installForRun();
    ProcessEnd::addCleanup([] { Database::endAll(); });
    registerProgramWindows();

    const QStringList arguments = QApplication::arguments().mid(1);
    const bool unattended = StartProcedure::isUnattended(arguments);
    StartRoads roads;
    roads.showSplash = [] {
        WindowRegistry::get<FrmInizio>()->showCentred();
    };
    roads.closeSplash = [] { WindowRegistry::unload<FrmInizio>(); };
    roads.startMessage = [](const QString &text) {
        msgBoxAboveSplash(text, MsgButtons::Ok, MsgIcon::Critical);
    };
    roads.loadLanguage = [unattended] {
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
    roads.showMainWindow = [hooks] {
        FrmMain::showMainWindow(hooks);
        // Every page of the listings, away from the window thread: it takes a while on a big
        // file. A damaged one is refused and named in a message.
        DatabaseCheck::startQuickCheck(qApp);
    };
    roads.laterStart = [unattended](RunningGuide::Request request) {
        return answerLaterStart(request, unattended);
    };

    StartProcedure start(std::move(roads));
    ProcessEnd::addCleanup([&start] { start.releaseInstanceLock(); });
    if (start.Main(arguments) != StartProcedure::Outcome::Interactive)
        return 0;
    return QApplication::exec();
}
