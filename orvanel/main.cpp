#include "acquisition/DownloadService.h"
#include "acquisition/DownloadViewImpl.h"
#include "acquisition/FrmElaboraD.h"
#include "app/Database.h"
#include "app/DatabaseCheck.h"
#include "app/Language.h"
#include "app/StartProcedure.h"
#include "app/Version.h"
#include "app/ui/ProgressWindows.h"
#include "app/ui/SplashMessage.h"
#include "app/ui/SplashWindows.h"
#include "app/ui/ThemeIcons.h"
#include "app/ui/frmTip.h"
#include "mainwindow/FrmMain.h"
#include "orvanel/ProgramWindows.h"
#include "platform/Logging.h"
#include "platform/ProcessEnd.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

/** What a later start asks of this copy. The copy of an unattended download only downloads: a
 *  later start joins its download, whose window comes forward. What the guide does for it waits
 *  for the end of its own start-up: a later start may hand its request over while the main
 *  window still loads. A later "Download" learns how the download it started or joined ended
 *  (tellLaterStartsTheEnd()). */
RunningGuide::Answer answerLaterStart(RunningGuide::Request request, bool unattended,
                                      StartProcedure &start)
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
        start.afterStartUp(raiseMainWindow);
        return Answer::Shown;
    }
    if (running) {
        download->download();
        return Answer::Joined;
    }
    start.afterStartUp([&start] {
        DownloadView *view = Views::download();
        if (view)
            view->download();
        // No download runs (its window could not be made): the later start is not kept waiting.
        if (!view || !view->isRunning())
            start.downloadEnded(false);
    });
    return Answer::Started;
}

/** Each request of the download service that ends tells the later starts that wait for it how
 *  it ended: complete only when its walk over the channels ended "Importazione Completata.". */
void tellLaterStartsTheEnd(StartProcedure &start)
{
    DownloadService *service = DownloadService::instance();
    auto walk = std::make_shared<std::optional<DownloadCycle::End>>();
    QObject::connect(service, &DownloadService::walkEnded, &start,
                     [walk](DownloadCycle::End end) { *walk = end; });
    QObject::connect(service, &DownloadService::finished, &start, [walk, &start] {
        start.downloadEnded(std::exchange(*walk, std::nullopt) == DownloadCycle::End::Completed);
    });
}

/** Deletes a thread once it has ended. */
struct JoinThread
{
    void operator()(QThread *thread) const
    {
        thread->wait();
        delete thread;
    }
};

/** Reads the font configuration and the list of fonts, finds the fonts the interface's font
 *  falls back on, and looks up the image format plugins, on a thread of its own: each takes a
 *  while, the splash's first text needs the fonts and the main window's first icon the formats.
 *  Meanwhile the start takes its lock and checks its files. */
std::unique_ptr<QThread, JoinThread> readFontsOnTheSide()
{
    std::unique_ptr<QThread, JoinThread> fonts(QThread::create([] {
        QFontDatabase::families();
        QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Orvanel"));
        QImageReader::supportedImageFormats();
    }));
    fonts->setObjectName(QStringLiteral("orvanel-fonts"));
    fonts->start();
    return fonts;
}

/**
 * Lets the window thread's heap grow in pages of 2 MiB while the program starts. The start
 * writes tens of megabytes of new heap (its windows, the grid's cells), and each 4 KiB page
 * written for the first time costs a page fault, which is dear (most so in a virtual machine):
 * a thousand of them made about a tenth of the start. The heap is made to grow now by a reserve
 * that the kernel may back with huge pages (where transparent huge pages are allowed on
 * request), one fault for 2 MiB. The reserve is address space only: memory is taken when a
 * page is first written, as before. giveBackHeapAsBefore() ends it.
 */
void growHeapInHugePages()
{
    constexpr size_t kReserve = size_t(64) << 20;
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    // The heap grows by the reserve beyond what it needs, and a trim keeps the reserve; blocks
    // up to 16 MiB come from the heap (the grid's biggest ones too) rather than from mappings
    // of their own, which would take their pages one fault at a time.
    if (!mallopt(M_TOP_PAD, int(kReserve)) || !mallopt(M_MMAP_THRESHOLD, 16 << 20))
        return;
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    // Small blocks until the heap has grown: the free room at its top is only a few pages. A
    // heap that never grows this way (a sanitizer's own allocator) is left alone.
    std::vector<void *> blocks;
    while (reinterpret_cast<uintptr_t>(sbrk(0)) == before && blocks.size() < 64)
        blocks.push_back(std::malloc(32 * 1024));
    for (void *block : blocks)
        std::free(block);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t start = (before + kHugePage - 1) & ~(kHugePage - 1);
    if (after > start)
        madvise(reinterpret_cast<void *>(start), after - start, MADV_HUGEPAGE);
}

/**
 * From now on the heap keeps at most the usual 128 KiB free at its top again: memory freed at
 * the heap's top after the start goes back to the system. Blocks up to 16 MiB keep coming from
 * the heap: any of these settings turns off the allocator's own adjusting of its thresholds for
 * the rest of the run, and left to itself it would have raised the threshold to the program's
 * big blocks (day files, pictures, the grid's cells) after the first of them was freed, which
 * is where this leaves it. A smaller threshold would map and unmap each big block, one fault a
 * page, on every download and grid rebuild.
 */
void giveBackHeapAsBefore()
{
    mallopt(M_TOP_PAD, 128 * 1024);
}

/** Runs `job` once, when `window` has been exposed for the first time and painted (an expose
 *  paints it at once), or after `latestMs` when it is not exposed by then (started minimised). */
void afterFirstExpose(QWidget *window, int latestMs, std::function<void()> job)
{
    class FirstExpose : public QObject
    {
    public:
        FirstExpose(QWindow *window, std::function<void()> then)
            : QObject(window)
            , m_then(std::move(then))
        {
            window->installEventFilter(this);
        }

        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (!m_done && event->type() == QEvent::Expose
                && static_cast<QWindow *>(watched)->isExposed()) {
                m_done = true;
                // After the paint of this expose.
                QTimer::singleShot(0, qApp, m_then);
                deleteLater();
            }
            return false;
        }

    private:
        std::function<void()> m_then;
        bool m_done = false;
    };

    auto pending = std::make_shared<std::function<void()>>(std::move(job));
    const auto once = [pending] {
        if (!*pending)
            return;
        const std::function<void()> run = std::exchange(*pending, nullptr);
        run();
    };
    QTimer::singleShot(latestMs, qApp, once);
    if (QWindow *handle = window ? window->windowHandle() : nullptr)
        new FirstExpose(handle, once);
}

} // namespace

int main(int argc, char *argv[])
{
    growHeapInHugePages();
    qCDebug(lcStartup, "main");
    Logging::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanel"));
    QApplication::setOrganizationName(QStringLiteral("Orvanel"));
    QApplication::setApplicationVersion(Version::text());
    // Before a start message looks up its icon, or the toolbars get drawn pictures.
    ThemeIcons::useInstalledTheme();
    qCDebug(lcStartup, "application");
    // The thread reads the application's font database: it ends before the application does,
    // however the process ends (a second start hands over and ends within a few milliseconds).
    const auto fonts = readFontsOnTheSide();
    ProcessEnd::addCleanup([thread = fonts.get()] { thread->wait(); });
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
    // The start hands a later start's request to its own answer: made once the roads are set.
    std::optional<StartProcedure> start;
    // The download window alone: the main window is never created in this mode.
    roads.unattendedDownload = [&start] {
        giveBackHeapAsBefore();
        const int status = Acquisition::runUnattended();
        // Also a later start that came after the download's end, or while none could run.
        start->downloadEnded(status == StartStatus::Completed);
        return status;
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
        FrmMain *window = FrmMain::showMainWindow(hooks);
        // Every page of the listings, away from the window thread: it takes a while on a big
        // file. A damaged one is refused and named in a message. It starts once the window is
        // on the screen, not while the window thread paints it.
        afterFirstExpose(window, 2000, [] {
            giveBackHeapAsBefore();
            DatabaseCheck::startQuickCheck(qApp);
        });
    };
    roads.laterStart = [unattended, &start](RunningGuide::Request request) {
        return answerLaterStart(request, unattended, *start);
    };

    start.emplace(std::move(roads));
    tellLaterStartsTheEnd(*start);
    ProcessEnd::addCleanup([&start] { start->releaseInstanceLock(); });
    if (start->Main(arguments) != StartProcedure::Outcome::Interactive)
        return 0;
    return QApplication::exec();
}
