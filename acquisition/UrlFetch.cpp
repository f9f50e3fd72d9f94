#include "acquisition/UrlFetch.h"

#include "acquisition/AcquisitionState.h"
#include "acquisition/EventWait.h"
#include "acquisition/FetchLabels.h"
#include "acquisition/FetchView.h"
#include "acquisition/FrmProxyDown.h"
#include "app/Global.h"
#include "app/Server.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/VbTextReader.h"
#include "platform/Win1252.h"
#include "platform/Yield.h"
#include "transfercontrol/Downloader.h"
#include "transfercontrol/Transfer.h"

#include <QFile>
#include <QUrl>

namespace {

/** Runs one transfer of the direct path to its end; `onBytes` hears of every chunk. */
template<class OnBytes>
std::unique_ptr<Fetchbay::Transfer>
runDirect(Fetchbay::Session *session, const Fetchbay::TransferRequest &request, OnBytes onBytes)
{
    std::unique_ptr<Fetchbay::Transfer> transfer(session->start(request));
    EventWait wait(Acquisition::TransferTimeoutMs);
    qint64 seen = 0;
    QObject::connect(transfer.get(), &Fetchbay::Transfer::progress, &wait,
                     [&](qint64 received, qint64, int) {
                         if (received > seen) {
                             onBytes(received - seen);
                             seen = received;
                         }
                         wait.progress();
                     });
    QObject::connect(transfer.get(), &Fetchbay::Transfer::finished, &wait, &EventWait::wake);
    Fetchbay::Transfer *raw = transfer.get();
    if (!wait.run([raw] { return !raw->isRunning(); }))
        raw->abort();
    if (!raw->succeeded()) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("fetch of %1 failed: %2")
                   .arg(request.url.toDisplayString(), raw->errorString());
    }
    return transfer;
}

} // namespace

UrlFetch::UrlFetch(FetchView *view)
    : m_view(view)
{}

UrlFetch::~UrlFetch() = default;

Fetchbay::Session *UrlFetch::session()
{
    if (!m_session)
        m_session = std::make_unique<Fetchbay::Session>();
    return m_session.get();
}

void UrlFetch::addBytes(qint64 count)
{
    Acquisition::BytesFile += count;
    Acquisition::BytesTotali += count;
    showBytes();
}

void UrlFetch::showBytes()
{
    if (!m_view)
        return;
    m_view->showFileBytes(FetchLabels::kiloBytesText(Acquisition::BytesFile));
    m_view->showTotalBytes(FetchLabels::kiloBytesText(Acquisition::BytesTotali));
    // Before the first whole second of the run the speed keeps its text.
    if (const auto seconds
        = FetchLabels::elapsedSeconds(Acquisition::InizioDownload, Clock::now())) {
        if (const auto speed = FetchLabels::speedText(Acquisition::BytesTotali, *seconds))
            m_view->showSpeed(*speed);
    }
}

void UrlFetch::CopyURLToFile(const QString &URL, const QString &FileName)
{
    if (!Acquisition::settings().UsaProxy)
        DownloadFallito = false;
    if (copy(URL, FileName, Acquisition::FileLimitBytes) == Result::Failed)
        DownloadFallito = true;
}

bool UrlFetch::SCARICA_PAGINA_WEB(const QString &URL, const QString &FileName)
{
    return copy(URL, FileName, Acquisition::PageLimitBytes) == Result::Done;
}

UrlFetch::Result UrlFetch::copy(const QString &url, const QString &fileName, qint64 maxBytes)
{
    m_httpStatus = 0;
    if (url.isEmpty() || fileName.isEmpty())
        return Result::NothingToDo;
    ReentryGuard guard(Acquisition::FetchInCorso);
    if (!guard.entered()) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("fetch of %1 refused: another fetch is running").arg(url);
        return Result::Failed;
    }
    if (Acquisition::Closing)
        return Result::Failed;
    if (!Server::isWebAddress(url)) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("fetch of %1 refused: not an http or https address").arg(url);
        return Result::Failed;
    }
    const bool done = Acquisition::settings().UsaProxy ? copyThroughProxy(url, fileName, maxBytes)
                                              : copyDirect(url, fileName, maxBytes);
    return done ? Result::Done : Result::Failed;
}

bool UrlFetch::copyDirect(const QString &url, const QString &fileName, qint64 maxBytes)
{
    QFile::remove(fileName);
    Acquisition::BytesFile = 0;
    Fetchbay::TransferRequest request;
    request.url = QUrl(url.trimmed());
    request.sink = Fetchbay::BodySink::File;
    request.fileName = fileName;
    // Files of the download road are read once, at once, and fetched again after a crash:
    // syncing each one to the disk would double the time of a download.
    request.syncToDisk = false;
    request.stallTimeoutMs = Acquisition::TransferTimeoutMs;
    request.deadlineMs = Acquisition::TransferDeadlineMs;
    request.maxBytes = maxBytes;
    const auto transfer = runDirect(session(), request, [this](qint64 count) { addBytes(count); });
    m_httpStatus = transfer->httpStatus();
    const bool done = transfer->succeeded();
    if (!done) {
        // A failed fetch leaves an empty file, never a part of a body.
        QFile empty(fileName);
        if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            empty.close();
    }
    showBytes();
    return done;
}

Fetchbay::TransferResult UrlFetch::transfersThroughProxy(FrmProxyDown *proxy, const QString &target,
                                                         const QString &url, qint64 maxBytes)
{
    // The throw-away fetch opens the proxy's connection to the maker's server; its outcome
    // does not matter.
    proxy->download(target, Server::url(u"/trash.txt"), maxBytes);
    QFile::remove(target);
    const Fetchbay::TransferResult result = proxy->download(target, url, maxBytes);
    if (!result.succeeded())
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("fetch of %1 through the proxy failed: %2").arg(url, result.error);
    return result;
}

bool UrlFetch::copyThroughProxy(const QString &url, const QString &fileName, qint64 maxBytes)
{
    FrmProxyDown *proxy = FrmProxyDown::instance();
    proxy->TxtURL = url;
    proxy->TxtFile = fileName;
    const Fetchbay::TransferResult result = transfersThroughProxy(proxy, fileName, url, maxBytes);
    m_httpStatus = result.httpStatus;
    Acquisition::BytesFile = result.bytes;
    Acquisition::BytesTotali += Acquisition::BytesFile;
    showBytes();
    return result.succeeded();
}

void UrlFetch::abort()
{
    if (m_session)
        m_session->abortAll();
    if (FrmProxyDown *proxy = FrmProxyDown::ifLoaded(); proxy && proxy->isBusy())
        proxy->DownCTL->Cancel();
}

void UrlFetch::SCARICA_TESTO_WEB(const QString &URL)
{
    TestoWeb.clear();
    if (!Server::isWebAddress(URL)) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("text fetch of %1 refused: not an http or https address").arg(URL);
        return;
    }
    ReentryGuard guard(Acquisition::FetchInCorso);
    if (!guard.entered()) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("text fetch of %1 refused: another fetch is running").arg(URL);
        return;
    }
    if (Acquisition::Closing)
        return;
    if (Acquisition::settings().UsaProxy)
        textThroughProxy(URL);
    else
        textDirect(URL);
}

void UrlFetch::textDirect(const QString &url)
{
    Fetchbay::TransferRequest request;
    request.url = QUrl(url.trimmed());
    request.sink = Fetchbay::BodySink::Memory;
    request.stallTimeoutMs = Acquisition::TransferTimeoutMs;
    request.deadlineMs = Acquisition::TransferDeadlineMs;
    request.maxBytes = Acquisition::FileLimitBytes;
    const auto transfer = runDirect(session(), request, [](qint64) {});
    // A text cut short is no text: the version check would read a wrong number from it.
    if (transfer->succeeded())
        TestoWeb = Win1252::decode(transfer->body());
}

void UrlFetch::textThroughProxy(const QString &url)
{
    FrmProxyDown *proxy = FrmProxyDown::instance();
    proxy->TxtURL = url;
    proxy->TxtFile.clear();
    const QString scratch = AppPaths::path(u"\\TempDir\\trash.txt");
    if (!transfersThroughProxy(proxy, scratch, url, Acquisition::FileLimitBytes).succeeded()) {
        // A text that did not arrive whole is no text (the file a failure left is not read).
        QFile::remove(scratch);
        return;
    }

    Acquisition::InterrompiTesto = false;
    VbTextReader reader;
    if (!reader.open(scratch))
        return;
    while (!reader.atEnd()) {
        TestoWeb += reader.lineInput();
        if (Acquisition::InterrompiTesto)
            break;
        if (m_view)
            m_view->betweenSteps();
    }
    QFile::remove(scratch);
}
