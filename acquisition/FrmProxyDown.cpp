/*
 * Fetches files over the network for one thread at a time, turning Downloader's signals into a
 * result the caller can wait for. StartDownload() configures DownCTL and marks the service busy;
 * the error and completion handlers both pass through ended(), which keeps the result and clears
 * the mark; waitWhileBusy() runs an event loop until then. Progress signals feed the display
 * fields along the way. INIZIALIZZA() uses a second Downloader, so its probe leaves the busy mark
 * and the kept result alone. The service is per thread and has to be unloaded on the thread that
 * created it.
 */
#include "acquisition/FrmProxyDown.h"

#include "acquisition/AcquisitionState.h"
#include "acquisition/EventWait.h"
#include "acquisition/FetchLabels.h"
#include "app/Global.h"
#include "app/Server.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/WindowThread.h"
#include "transfercontrol/Downloader.h"
#include "transfercontrol/ProxyAddress.h"

#include <QCoreApplication>
#include <QFile>

namespace {

/** Each thread that fetches through the proxy has its own service (its transfers live there). */
thread_local FrmProxyDown *t_instance = nullptr;
// One flag for the process, unlike t_instance: the post routine stays registered after an
// unload(), so a service created again later must not add it twice.
bool s_postRoutineAdded = false;

/** The number shown before the reason when INIZIALIZZA cannot read its page. */
constexpr int InitReadError = 35761;

/** Whole seconds for the control, never less than the milliseconds asked for. */
qint32 seconds(int milliseconds)
{
    // Rounds up, so 1500 ms becomes 2 s, and 0 becomes 1 s rather than a zero time-out.
    return qint32(qMax(1, (milliseconds + 999) / 1000));
}

} // namespace

FrmProxyDown *FrmProxyDown::instance()
{
    if (!t_instance) {
        t_instance = new FrmProxyDown();
        if (!s_postRoutineAdded && WindowThread::isCurrent()) {
            // Qt's network objects must go before the application object does (a worker unloads
            // its own service before it ends).
            qAddPostRoutine(&FrmProxyDown::unload);
            s_postRoutineAdded = true;
        }
        // Runs after t_instance is set, so a call of instance() made during loading would find
        // this service instead of creating another.
        t_instance->Form_Load();
    }
    return t_instance;
}

FrmProxyDown *FrmProxyDown::ifLoaded()
{
    return t_instance;
}

// Does nothing on a thread without a service. The pointer is cleared only after the unload steps,
// so handlers that run while the transfer is being cancelled still find this service through
// instance() and don't create a second one.
void FrmProxyDown::unload()
{
    FrmProxyDown *service = t_instance;
    if (!service)
        return;
    service->Form_QueryUnload();
    service->Form_Unload();
    t_instance = nullptr;
    delete service;
}

// These connections are made before those of any wait. Qt calls slots in the order they were
// connected, so ended() has cleared m_busy by the time a wait is woken and tests it.
FrmProxyDown::FrmProxyDown()
    : DownCTL(new Downloader(this))
{
    connect(DownCTL, &Downloader::AsyncReadComplete, this,
            &FrmProxyDown::DownCTL_AsyncReadComplete);
    connect(DownCTL, &Downloader::AsyncReadProgress, this,
            &FrmProxyDown::DownCTL_AsyncReadProgress);
    connect(DownCTL, &Downloader::DownloadError, this, &FrmProxyDown::DownCTL_DownloadError);
    connect(DownCTL, &Downloader::DownloadComplete, this, &FrmProxyDown::DownCTL_DownloadComplete);
    connect(DownCTL, &Downloader::StateChanged, this, &FrmProxyDown::DownCTL_StateChanged);
}

FrmProxyDown::~FrmProxyDown()
{
    if (t_instance == this)
        t_instance = nullptr;
}

QString FrmProxyDown::effectiveProxy(const QString &proxyName, const QString &proxyPort)
{
    if (proxyName.trimmed().isEmpty())
        return {};
    // The separate port field counts only from 1 to 65535: "3128" replaces the default, while "",
    // "abc" or "70000" leave it. A port within proxyName still wins, since this one is just the
    // parser's fallback.
    quint16 fallback = Fetchbay::DefaultProxyPort;
    bool ok = false;
    const uint port = proxyPort.trimmed().toUInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        fallback = quint16(port);
    const auto proxy = Fetchbay::parseProxy(proxyName, fallback);
    if (!proxy)
        return proxyName.trimmed(); // the transfer reports it as a proxy it cannot use
    // A host that itself contains colons (IPv6) is put in brackets, so that the colon before the
    // port stays distinguishable.
    const QString host = proxy->host.contains(u':') ? u'[' + proxy->host + u']' : proxy->host;
    const QString scheme
        = proxy->kind == Fetchbay::ProxyAddress::Socks5 ? QStringLiteral("socks5://") : QString();
    return scheme + host + u':' + QString::number(proxy->port);
}

void FrmProxyDown::StartDownload(const QString &FileName, const QString &URL)
{
    DownloadFileName = FileName;
    lblBYTES.clear();
    if (Downloader::GetProtocol(URL).toInt() == Downloader::icFTP)
        FtpMode = true;
    DownCTL->setURL(URL);
    const ConfigRecord &config = Acquisition::settings();
    if (config.UsaProxy) {
        DownCTL->setProxy(effectiveProxy(config.ProxyName, config.ProxyPort));
        DownCTL->setUserName(config.ProxyUser);
        DownCTL->setPassword(config.ProxyPass);
    } else {
        // Emptied explicitly because DownCTL is reused: otherwise the proxy and credentials of an
        // earlier transfer would still apply after UsaProxy is switched off.
        DownCTL->setProxy(QString());
        DownCTL->setUserName(QString());
        DownCTL->setPassword(QString());
    }
    DownCTL->setRequestTimeout(seconds(Acquisition::TransferTimeoutMs));
    DownCTL->setTransferTimeLimit(seconds(Acquisition::TransferDeadlineMs));
    DownCTL->setTargetFile(DownloadFileName);
    // Set before the transfer starts: should DownloadFile() report its end during the call,
    // ended() clears the mark, and setting it afterwards would leave a wait with nothing to wake
    // it.
    m_busy = true;
    m_result = {};
    DownCTL->DownloadFile();
}

Fetchbay::TransferResult FrmProxyDown::waitWhileBusy()
{
    if (!m_busy)
        return m_result;
    EventWait wait(Acquisition::TransferTimeoutMs);
    connect(DownCTL, &Downloader::AsyncReadProgress, &wait, &EventWait::progress);
    connect(DownCTL, &Downloader::DownloadComplete, &wait, &EventWait::wake);
    connect(DownCTL, &Downloader::DownloadError, &wait, &EventWait::wake);
    if (!wait.run([this] { return !m_busy; })) {
        // Stalled: cancelling ends the transfer with its error at once.
        DownCTL->CancelAsyncRead(Downloader::DownloadReadName);
        if (m_busy) // nothing was running that could report
            DownCTL_DownloadError(Downloader::ErrorNotConnected);
        // Written after the cancel, whose error has just gone through ended() and filled m_result.
        // Only outcome and error are replaced; the other fields keep what the transfer reported.
        m_result.outcome = Fetchbay::Outcome::TimedOut;
        m_result.error
            = QStringLiteral("nothing received for %1 ms").arg(Acquisition::TransferTimeoutMs);
    }
    return m_result;
}

Fetchbay::TransferResult FrmProxyDown::download(const QString &FileName, const QString &URL,
                                                qint64 maxBytes)
{
    // Tested before DownCTL is touched, so a refused call changes neither the size limit nor the
    // kept result of the running transfer.
    if (m_busy) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("proxy fetch of %1 refused: another transfer is running").arg(URL);
        Fetchbay::TransferResult refused;
        refused.outcome = Fetchbay::Outcome::Failed;
        refused.error = QStringLiteral("another transfer is running");
        return refused;
    }
    DownCTL->setMaxFileSize(maxBytes);
    StartDownload(FileName, URL);
    return waitWhileBusy();
}

// Both ways a transfer can end meet here. The result is stored along with clearing the mark, so
// whoever finds m_busy false reads the result of the transfer that just ended.
void FrmProxyDown::ended(const Fetchbay::TransferResult &result)
{
    m_result = result;
    m_busy = false;
}

QString FrmProxyDown::Progress(qint64 Value, qint64 MaxValue, const QString &Header, qint32 &Colour,
                               qint64 Delta)
{
    Q_UNUSED(Delta)
    chkPrg.visible = true;
    if (Colour == 0)
        Colour = 16777215;
    lblHeader = Header.isEmpty() ? QStringLiteral("Busy Processing...Please wait") : Header;
    lblBYTES = QString::number(Value);
    lblTime = FetchLabels::sizeText(Value);

    int width = 0;
    // The first call with a known percentage only starts the clock; later ones extrapolate. At 25
    // percent after 10000 ms the total is 40000 ms and 30000 ms remain. At 0 percent the division
    // is skipped and lblTime keeps the size text set above.
    if (const auto percent = FetchLabels::percent(Value, MaxValue)) {
        chkPrg.caption = FetchLabels::percentCaption(*percent);
        if (TimingStarted) {
            if (*percent > 0) {
                ElapsedTime = StartTime.msecsTo(Clock::now());
                TotalTime = qint64(double(ElapsedTime) * (100.0 / *percent));
                RemainingTime = TotalTime - ElapsedTime;
                lblTime = FetchLabels::remainingText(RemainingTime);
            }
        } else {
            TimingStarted = true;
            StartTime = Clock::now();
        }
        width = *percent;
    }
    if (FtpMode) {
        // The size of an FTP transfer was never known: the bar cycles instead.
        ++FtpCounter;
        if (FtpCounter > 1000)
            FtpCounter = 0;
        // Maps the counter's 0 to 1000 onto a width of 0 to 100, so the bar advances one step per
        // ten calls (250 gives 25) and replaces any percentage computed above.
        width = FtpCounter / 10;
    }
    chkPrg.width = width;
    return {};
}

void FrmProxyDown::INIZIALIZZA()
{
    // Created once and reused by later runs; as a child of the service it is deleted with it.
    if (!Inet1)
        Inet1 = new Downloader(this);
    Inet1->setURL(Server::url(u"/"));
    Inet1->setProxy(txtProxy[0]);
    Inet1->setUserName(Acquisition::settings().ProxyUser);
    Inet1->setPassword(Acquisition::settings().ProxyPass);
    Inet1->setRequestTimeout(seconds(Acquisition::TransferTimeoutMs));
    Inet1->setTransferTimeLimit(seconds(Acquisition::TransferDeadlineMs));
    lblHeader = QStringLiteral("Refreshing Proxy Connection");

    bool ended = false;
    QString failure;
    {
        // The lambdas capture locals by reference and are connected with the wait as context, so
        // leaving this block disconnects them before those locals go away.
        EventWait wait(Acquisition::TransferTimeoutMs);
        connect(Inet1, &Downloader::AsyncReadProgress, &wait, &EventWait::progress);
        connect(Inet1, &Downloader::DownloadComplete, &wait, [&] {
            ended = true;
            wait.wake();
        });
        connect(Inet1, &Downloader::DownloadError, &wait, [&](const QString &error) {
            ended = true;
            failure = error;
            wait.wake();
        });
        // The page only shows that the proxy answers: it is read and dropped.
        Inet1->AsyncRead(Inet1->URL(), Downloader::vbAsyncTypeFile, QStringLiteral("INIZIALIZZA"),
                         Downloader::vbAsyncReadForceUpdate);
        // The cancel happens while the wait still exists, so the error it raises is caught in
        // failure and shown below.
        if (!wait.run([&] { return ended; }))
            Inet1->CancelAsyncRead(QStringLiteral("INIZIALIZZA"));
    }
    if (!failure.isEmpty())
        msgBox(QString::number(InitReadError) + failure);
    lblHeader = QStringLiteral("Connected");
}

void FrmProxyDown::Command1_Click()
{
    INIZIALIZZA();
}

// Returns while the transfer is still running. The old file goes first, so a leftover copy can't
// be taken for the new download.
void FrmProxyDown::Command2_Click()
{
    QFile::remove(TxtFile);
    Label2.clear();
    Label3.clear();
    StartDownload(TxtFile, TxtURL);
}

void FrmProxyDown::Form_Load()
{
    Label3 = QStringLiteral("Activated");
}

void FrmProxyDown::Form_QueryUnload()
{
    Timer1 = false;
}

void FrmProxyDown::Form_Unload()
{
    // Label2 is decided before Cancel(): a transfer still running then reports its error through
    // DownCTL_DownloadError(), which writes Label2 again.
    if (DownloadCompleted) {
        Label2 = QStringLiteral("Completed");
    } else if (!DownloadErrorText.isEmpty()) {
        Label2 = QStringLiteral("Error : ") + DownloadErrorText;
    } else {
        Label2 = QStringLiteral("Stopped");
    }
    Timer1 = false;
    DownCTL->Cancel();
}

void FrmProxyDown::DownCTL_AsyncReadComplete(const AsyncProperty &)
{
    msgBox(QStringLiteral("async read complete"));
}

void FrmProxyDown::DownCTL_AsyncReadProgress(const AsyncProperty &AsyncProp)
{
    qint32 colour = 0;
    Progress(AsyncProp.BytesRead, AsyncProp.BytesMax, FetchLabels::stageText(AsyncProp.StatusCode),
             colour, AsyncProp.BytesRead - LastBytesRead);
    LastBytesRead = AsyncProp.BytesRead;
}

void FrmProxyDown::DownCTL_DownloadError(const QString &sError)
{
    Label2 = QStringLiteral("Error : ") + sError;
    DownloadErrorText = sError;
    // An error can arrive without a read having ended, as when waitWhileBusy() calls this
    // directly. LastResult() may then still say success or Running, so a Failed result carrying
    // sError takes its place and the waiting caller never sees an error as a success.
    Fetchbay::TransferResult result = DownCTL->LastResult();
    if (result.succeeded() || result.outcome == Fetchbay::Outcome::Running)
        result = {Fetchbay::Outcome::Failed, 0, sError, 0}; // not the end of a read
    ended(result);
}

void FrmProxyDown::DownCTL_DownloadComplete()
{
    DownloadCompleted = true;
    ended(DownCTL->LastResult());
}

void FrmProxyDown::DownCTL_StateChanged(qint16 State)
{
    // A state without a text leaves the previous header standing.
    if (const auto text = FetchLabels::stateText(State))
        lblHeader = *text;
}
