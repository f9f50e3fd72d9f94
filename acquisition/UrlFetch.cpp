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
#include "transfercontrol/ProxyAddress.h"
#include "transfercontrol/Transfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

namespace {

/** Waits for a transfer to end; one during which nothing happens for the stall time-out is
 *  cancelled. */
void waitFor(Fetchbay::Transfer *transfer)
{
    EventWait wait(Acquisition::TransferTimeoutMs);
    QObject::connect(transfer, &Fetchbay::Transfer::progress, &wait, &EventWait::progress);
    QObject::connect(transfer, &Fetchbay::Transfer::finished, &wait, &EventWait::wake);
    if (!wait.run([transfer] { return !transfer->isRunning(); }))
        transfer->abort();
    if (!transfer->succeeded()) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("fetch of %1 failed: %2")
                   .arg(transfer->request().url.toDisplayString(), transfer->errorString());
    }
}

} // namespace

/** A file fetch from its start to its end. */
struct UrlFetch::Copy
{
    QString url;
    QString fileName;
    qint64 maxBytes = 0;
    /** Refused or with nothing to do before any transfer: `early` is its result. */
    bool decided = false;
    Result early = Result::Done;
    bool throughProxy = false;
    std::unique_ptr<Fetchbay::Transfer> transfer;
    qint64 seen = 0; ///< bytes counted so far
    std::function<void(QByteArrayView)> onBody; ///< directly only
    SmallFile small = SmallFile::ToDisk;
};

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
    // Before the first whole second of the run the speed keeps its text.
    std::optional<qint64> seconds;
    if (m_startMs) {
        if (const qint64 ms = Clock::msecsSinceEpoch() - *m_startMs; ms >= 0)
            seconds = ms / 1000;
    }
    m_view->showBytes(Acquisition::BytesFile, Acquisition::BytesTotali, seconds);
}

void UrlFetch::CopyURLToFile(const QString &URL, const QString &FileName)
{
    startCopy(URL, FileName);
    finishCopy();
}

void UrlFetch::startCopy(const QString &URL, const QString &FileName,
                         std::function<void(QByteArrayView)> onBody, SmallFile small)
{
    if (!Acquisition::settings().UsaProxy)
        DownloadFallito = false;
    begin(URL, FileName, Acquisition::FileLimitBytes, std::move(onBody), small);
}

void UrlFetch::finishCopy()
{
    if (end() == Result::Failed)
        DownloadFallito = true;
}

bool UrlFetch::SCARICA_PAGINA_WEB(const QString &URL, const QString &FileName)
{
    begin(URL, FileName, Acquisition::PageLimitBytes);
    return end() == Result::Done;
}

void UrlFetch::begin(const QString &url, const QString &fileName, qint64 maxBytes,
                     std::function<void(QByteArrayView)> onBody, SmallFile small)
{
    Q_ASSERT(!m_copy);
    m_httpStatus = 0;
    m_bodyWatched = false;
    m_body.reset();
    m_unwritten.clear();
    m_url = url;
    // The speed's seconds come from the epoch's milliseconds: the difference of two local times
    // (QDateTime::msecsTo) converts both to the epoch, some 5 us each time, and the speed is
    // shown for every piece of every file. The start itself is converted once per run: the C
    // library looks the time zone file up again with every conversion, a call to the system
    // on the way of every file.
    const QDateTime &start = Acquisition::InizioDownload;
    if (!m_view || !start.isValid()) {
        m_startMs.reset();
    } else if (!m_startMs || start.timeSpec() != Qt::LocalTime || start.date() != m_startDate
               || start.time() != m_startTime) {
        m_startMs = start.toMSecsSinceEpoch();
        m_startDate = start.date();
        m_startTime = start.time();
    }
    auto copy = std::make_unique<Copy>();
    copy->url = url;
    copy->fileName = fileName;
    copy->maxBytes = maxBytes;
    copy->onBody = std::move(onBody);
    copy->small = small;
    const auto decide = [&copy](Result result) {
        copy->decided = true;
        copy->early = result;
    };
    if (url.isEmpty() || fileName.isEmpty()) {
        decide(Result::NothingToDo);
    } else if (m_fetching) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("fetch of %1 refused: another fetch is running").arg(url);
        decide(Result::Failed);
    } else if (Acquisition::Closing) {
        decide(Result::Failed);
    } else if (!Server::isWebAddress(url)) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("fetch of %1 refused: not an http or https address").arg(url);
        decide(Result::Failed);
    } else {
        m_fetching = true;
        copy->throughProxy = Acquisition::settings().UsaProxy;
        if (!copy->throughProxy)
            startDirect(*copy);
    }
    m_copy = std::move(copy);
}

UrlFetch::Result UrlFetch::end()
{
    const std::unique_ptr<Copy> copy = std::move(m_copy);
    if (!copy)
        return Result::NothingToDo;
    if (copy->decided)
        return copy->early;
    const bool done = copy->throughProxy
                          ? copyThroughProxy(copy->url, copy->fileName, copy->maxBytes)
                          : finishDirect(*copy);
    m_bodyWatched = done && !copy->throughProxy && copy->onBody;
    m_fetching = false;
    return done ? Result::Done : Result::Failed;
}

void UrlFetch::startDirect(Copy &copy)
{
    QFile::remove(copy.fileName);
    Acquisition::BytesFile = 0;
    Fetchbay::TransferRequest request;
    request.url = QUrl(copy.url.trimmed());
    request.sink = Fetchbay::BodySink::File;
    request.fileName = copy.fileName;
    // Files of the download road are read once, at once, and fetched again after a crash:
    // syncing each one to the disk would double the time of a download.
    request.syncToDisk = false;
    request.stallTimeoutMs = Acquisition::TransferTimeoutMs;
    request.deadlineMs = Acquisition::TransferDeadlineMs;
    request.maxBytes = copy.maxBytes;
    request.onBody = copy.onBody;
    if (copy.small == SmallFile::InMemory)
        request.memoryUpToBytes = Acquisition::MemoryFileBytes;
    copy.transfer.reset(session()->start(request));
    // The counters follow the bytes also while the caller does other work meanwhile.
    QObject::connect(copy.transfer.get(), &Fetchbay::Transfer::progress, copy.transfer.get(),
                     [this, &copy](qint64 received, qint64, int) {
                         if (received > copy.seen) {
                             addBytes(received - copy.seen);
                             copy.seen = received;
                         }
                     });
}

bool UrlFetch::finishDirect(Copy &copy)
{
    Fetchbay::Transfer *transfer = copy.transfer.get();
    waitFor(transfer);
    m_httpStatus = transfer->httpStatus();
    if (transfer->targetNotWritten())
        m_unwritten = copy.fileName;
    const bool done = transfer->succeeded();
    if (done && transfer->bodyInMemory())
        m_body = transfer->body();
    if (!done) {
        // A failed fetch leaves an empty file, never a part of a body.
        QFile empty(copy.fileName);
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
    if (result.targetNotWritten)
        m_unwritten = fileName;
    Acquisition::BytesFile = result.bytes;
    Acquisition::BytesTotali += Acquisition::BytesFile;
    showBytes();
    return result.succeeded();
}

QString UrlFetch::failureCause() const
{
    if (!m_unwritten.isEmpty()) {
        const QString file = QDir::toNativeSeparators(m_unwritten);
        const QStorageInfo disk(QFileInfo(m_unwritten).absolutePath());
        // A few KB left is a full disk for a download: no day file fits.
        if (disk.isValid() && disk.bytesAvailable() < 64 * 1024)
            return QStringLiteral("Spazio su disco esaurito: %1").arg(file);
        return QStringLiteral("Impossibile scrivere il file: %1").arg(file);
    }
    // Where the proxy of the fetch, and the credentials given to it, came from: the preferences
    // (UsaProxy with a proxy name, or a user name of their own), or an environment variable.
    const ConfigRecord &config = Acquisition::settings();
    bool throughProxy = true;
    bool credentials = config.UsaProxy && !config.ProxyUser.isEmpty();
    QString variable;
    if (!config.UsaProxy || config.ProxyName.trimmed().isEmpty()) {
        const QUrl url(m_url.trimmed());
        const auto proxy = Fetchbay::environmentProxyFor(url);
        throughProxy = proxy.has_value();
        if (proxy && !credentials) {
            credentials = !proxy->user.isEmpty();
            variable = Fetchbay::environmentProxyVariable(url);
        }
    }
    // A proxy that is given wrong credentials may answer 401 instead of asking again (407).
    if (m_httpStatus == 407 || (m_httpStatus == 401 && throughProxy && credentials)) {
        return QStringLiteral("Il proxy ha rifiutato il nome utente o la password (%1): %2")
            .arg(m_httpStatus)
            .arg(variable.isEmpty()
                     ? QStringLiteral("controlla le impostazioni del proxy nelle preferenze.")
                     : QStringLiteral("controlla la variabile d'ambiente %1.").arg(variable));
    }
    return {};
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
    ReentryGuard guard(m_fetching);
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
    const std::unique_ptr<Fetchbay::Transfer> transfer(session()->start(request));
    waitFor(transfer.get());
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
