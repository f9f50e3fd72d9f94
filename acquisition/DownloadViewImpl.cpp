#include "acquisition/DownloadViewImpl.h"

#include "acquisition/DownloadService.h"
#include "acquisition/FrmDownload.h"
#include "acquisition/FrmElaboraD.h"
#include "app/LangEntry.h"
#include "platform/StatusSink.h"
#include "platform/ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QPointer>

#include <optional>

namespace {

using Job = DownloadService::Job;

/** Shows the download window in front and starts the request; false (the window only comes to
 *  the front) while a download runs or when the window cannot be made. */
bool showAndStart(const QList<Job> &jobs)
{
    QPointer<FrmDownload> window = WindowRegistry::get<FrmDownload>();
    if (!window)
        return false;
    window->showInFront();
    return window->start(jobs);
}

/** What the other windows do when the service reports; `context` ends it. */
void follow(QObject *context)
{
    DownloadService *service = DownloadService::instance();
    // The download window may lie under other windows, or be closed while the request ends: the
    // main window's status bar says that a download runs. How the one before ended goes.
    QObject::connect(service, &DownloadService::started, context, [] {
        Status::setDownloadEnd(QString());
        Status::setActivity(Global::lang(LangEntry::DownloadRunning));
    });
    QObject::connect(service, &DownloadService::finished, context,
                     [] { Status::setActivity(QString()); });
    QObject::connect(service, &DownloadService::postImportStarted, context,
                     [] { FrmElaboraD::showForProcessing(); });
    QObject::connect(service, &DownloadService::postImportEnded, context,
                     [] { WindowRegistry::unload<FrmElaboraD>(); });
    QObject::connect(service, &DownloadService::walkEnded, context,
                     [](DownloadCycle::End end, bool nothingNew, const QString &missing) {
                         // The download window's end may go by quickly: the main window keeps it,
                         // with what did not come, until the user's next step. It takes the panel
                         // alone: beside the activity neither text fits, and what follows shows
                         // in windows of their own.
                         Status::setActivity(QString());
                         const QString text = nothingNew ? FrmDownload::nothingNewText()
                                                         : DownloadCycle::endText(end);
                         Status::setDownloadEnd(missing.isEmpty() ? text : text + u' ' + missing);
                     });
    QObject::connect(service, &DownloadService::highlightPageArrived, context, [] {
        if (CardsView *cards = Views::cards())
            cards->showHighlightNews();
    });
    QObject::connect(
        service, &DownloadService::listSynchronised, context,
        [](FileListSync::Kind kind, FileListSync::Outcome outcome) {
            // New channel files are announced as a change of the channels by the walk itself.
            if (kind == FileListSync::Kind::ChannelFiles)
                return;
            const bool completed = outcome == FileListSync::Outcome::Completed;
            if (CardsView *cards = Views::cards()) {
                cards->highlightDownloadEnded(completed);
                if (completed)
                    cards->CARICA_HIGHLIGHTS();
            }
            // A walk that ended leaves nothing to read in the download window: it goes. A
            // failure stays on screen with its label.
            if (completed)
                WindowRegistry::unload<FrmDownload>();
        });
}

} // namespace

DownloadViewImpl::DownloadViewImpl()
    : m_followers(std::make_unique<QObject>())
{
    follow(m_followers.get());
}

DownloadViewImpl::~DownloadViewImpl() = default;

void DownloadViewImpl::downloadSchedules()
{
    showAndStart({Job::Schedules});
}

void DownloadViewImpl::downloadHighlights()
{
    showAndStart({Job::Highlights});
}

void DownloadViewImpl::downloadChannelFiles()
{
    showAndStart({Job::ChannelFiles});
}

bool DownloadViewImpl::download()
{
    return showAndStart({Job::Schedules, Job::Highlights});
}

bool DownloadViewImpl::isRunning() const
{
    return DownloadService::instance()->isRunning();
}

namespace Acquisition {

void registerViews()
{
    static DownloadViewImpl view;
    Views::setDownload(&view);
}

int runUnattended()
{
    std::optional<DownloadViewImpl> own;
    DownloadView *view = Views::download();
    if (!view)
        view = &own.emplace();
    DownloadService *service = DownloadService::instance();
    // The window thread's own loop runs the window while the worker downloads; the end of the
    // request ends it.
    QObject ending;
    QObject::connect(service, &DownloadService::finished, &ending, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    view->downloadSchedules();
    if (!service->isRunning())
        return 1;
    QCoreApplication::exec();
    return service->lastEnd() == DownloadCycle::End::Completed ? 0 : 1;
}

} // namespace Acquisition
